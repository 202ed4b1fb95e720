// SPDX-License-Identifier: MIT
// Runtime classes: records, dynamic creation, kind-of through the bases, and
// tagged allocation (null on failure, release when a constructor throws).
#include <gtest/gtest.h>

#include "framework/afxwin.h"

#include <cstring>

namespace {

#ifdef _DEBUG
// Checks runtime class records on a small chain, CPuppy to CDog to CAnimal to CObject, and the
// allocation of such objects. Objects are mostly made through their record's CreateObject, as the
// framework would make them. The allocation cases put a hook in front of the allocator, to refuse
// a request or to note its tag, and compare AfxLiveObjectCount before and after. The leak report
// looks at every live object, so each case has to delete what it creates.
static char THIS_FILE[] = "RuntimeClassTest";
// Has to come before the IMPLEMENT_DYNCREATE lines: the new in their creation functions is then
// tagged with THIS_FILE and the line. It is undone before the tests, which spell out the tag where
// they want one.
#define new DEBUG_NEW
#endif

class CAnimal : public CObject {
    // Dynamic but not creatable: the class has a record and answers kind-of questions, while its
    // creator stays null.
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
protected:
    // Protected, so code outside the class has to go through the record to get a CDog.
    CDog() : m_nLegs(4) {}
    DECLARE_DYNCREATE(CDog)

public:
    int m_nLegs;
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CPuppy : public CDog {
    DECLARE_DYNCREATE(CPuppy)
};
IMPLEMENT_DYNCREATE(CPuppy, CDog)

class CThrows : public CObject {
public:
    // Throws after the memory has been allocated, the moment at which that memory could be lost.
    CThrows() { throw 7; }
};

#undef new

TEST(RuntimeClass, RecordHoldsNameSizeSchemaCreatorBaseAndNoLink) {
    const CRuntimeClass* rc = RUNTIME_CLASS(CDog);
    EXPECT_STREQ(rc->m_lpszClassName, "CDog");
    EXPECT_EQ(rc->m_nObjectSize, static_cast<int>(sizeof(CDog)));
    EXPECT_EQ(rc->m_wSchema, 0xFFFFu);
    EXPECT_NE(rc->m_pfnCreateObject, nullptr);
    EXPECT_EQ(rc->m_pfnGetBaseClass(), RUNTIME_CLASS(CAnimal));
    EXPECT_EQ(rc->m_pNextClass, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->m_pfnCreateObject, nullptr);
    // CObject is the root; the null here is what ends a walk through the bases.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pfnGetBaseClass, nullptr);

    // The field order is part of the record's definition.
    static_assert(offsetof(CRuntimeClass, m_lpszClassName) <
                  offsetof(CRuntimeClass, m_nObjectSize));
    static_assert(offsetof(CRuntimeClass, m_nObjectSize) < offsetof(CRuntimeClass, m_wSchema));
    static_assert(offsetof(CRuntimeClass, m_wSchema) < offsetof(CRuntimeClass, m_pfnCreateObject));
    static_assert(offsetof(CRuntimeClass, m_pfnCreateObject) <
                  offsetof(CRuntimeClass, m_pfnGetBaseClass));
    static_assert(offsetof(CRuntimeClass, m_pfnGetBaseClass) <
                  offsetof(CRuntimeClass, m_pNextClass));
}

TEST(RuntimeClass, DynamicCreationRunsTheConstructorAndReportsTheClass) {
    CObject* object = RUNTIME_CLASS(CPuppy)->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), RUNTIME_CLASS(CPuppy));
    // The value 4 is set in CDog's constructor, so it shows that the base was constructed too and
    // the memory not merely reserved.
    EXPECT_EQ(static_cast<CDog*>(object)->m_nLegs, 4);
    delete object;
}

TEST(RuntimeClass, KindOfWalksTheBases) {
    CObject* puppy = RUNTIME_CLASS(CPuppy)->CreateObject();
    ASSERT_NE(puppy, nullptr);
    EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CPuppy)));
    EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(puppy->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(puppy->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    delete puppy;

    CObject* dog = RUNTIME_CLASS(CDog)->CreateObject();
    ASSERT_NE(dog, nullptr);
    EXPECT_FALSE(dog->IsKindOf(RUNTIME_CLASS(CPuppy)));
    delete dog;

    // The framework's own classes chain the same way.
    EXPECT_TRUE(RUNTIME_CLASS(CFrameWnd)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(RUNTIME_CLASS(CSingleDocTemplate)->IsDerivedFrom(RUNTIME_CLASS(CDocTemplate)));
    EXPECT_TRUE(RUNTIME_CLASS(CWinApp)->IsDerivedFrom(RUNTIME_CLASS(CWinThread)));
    EXPECT_FALSE(RUNTIME_CLASS(CView)->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
}

// Refuses every allocation while installed.
BOOL RefuseAll(std::size_t, LPCSTR, int) {
    // FALSE makes the allocation fail; Watch below returns TRUE to let it go ahead.
    return FALSE;
}

TEST(Allocation, FailedAllocationMakesTheCreationFunctionReturnNull) {
    std::size_t before = AfxLiveObjectCount();
    AFX_ALLOC_HOOK old = AfxSetAllocHook(&RefuseAll);
    CObject* object = RUNTIME_CLASS(CDog)->CreateObject();
    // Put back before any check, so that the refusal cannot reach later allocations.
    AfxSetAllocHook(old);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(AfxLiveObjectCount(), before);
}

#ifdef _DEBUG
// The tag of the last allocation the hook saw.
LPCSTR g_seenFile = nullptr;
int g_seenLine = 0;
BOOL Watch(std::size_t, LPCSTR file, int line) {
    // Keeps the pointer, not a copy; the tag is the static THIS_FILE, which outlives the test.
    g_seenFile = file;
    g_seenLine = line;
    return TRUE;
}

TEST(Allocation, CreationFunctionTagsTheAllocationWithItsModuleAndLine) {
    std::size_t before = AfxLiveObjectCount();
    AFX_ALLOC_HOOK old = AfxSetAllocHook(&Watch);
    CObject* dog = RUNTIME_CLASS(CDog)->CreateObject();
    AfxSetAllocHook(old);
    ASSERT_NE(dog, nullptr);
    EXPECT_STREQ(g_seenFile, "RuntimeClassTest");
    // The exact line is that of the macro in this file and moves with every edit, so only its
    // presence is checked.
    EXPECT_GT(g_seenLine, 0);
    EXPECT_EQ(AfxLiveObjectCount(), before + 1);
    delete dog;
    EXPECT_EQ(AfxLiveObjectCount(), before);
}

TEST(Allocation, ThrowingConstructorReleasesTheMemory) {
    std::size_t before = AfxLiveObjectCount();
    bool caught = false;
    try {
        // When the constructor throws, the language calls the operator delete that matches these
        // extra arguments. Without such a match the memory would stay allocated and the count
        // below would be one too high.
        CObject* never = new (THIS_FILE, __LINE__) CThrows;
        delete never;
    } catch (int) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(AfxLiveObjectCount(), before);
}

TEST(Allocation, LeakReportNamesModuleAndLineOfEachLiveObject) {
    CObject* puppy = new (THIS_FILE, 4242) CPuppy; // tagged with a known line
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Only reports, and returns TRUE if something is still allocated; the object stays valid and
    // is deleted afterwards.
    EXPECT_TRUE(AfxDumpMemoryLeaks(out));
    delete puppy;
    EXPECT_FALSE(AfxDumpMemoryLeaks(out)) << "nothing is left";
    std::rewind(out);
    char text[512] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    std::string report(text, n);
    // Exactly one: an object left over from an earlier test would show up here as a higher number.
    EXPECT_NE(report.find("1 framework object still allocated"), std::string::npos) << report;
    EXPECT_NE(report.find("RuntimeClassTest:4242: "), std::string::npos) << report;
}
#endif

} // namespace
