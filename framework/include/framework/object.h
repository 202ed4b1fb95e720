// SPDX-License-Identifier: MIT
// The root class and its runtime-class records: a static record per class
// (name, size, schema, creation function, base, link), dynamic creation
// through it, and a kind-of check that walks the bases. No C++ RTTI needed.
#pragma once

#include "platform/types.h"

#include <cstddef>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                        // 0xFFFF: no serialization schema
    CObject* (*m_pfnCreateObject)();       // null: not dynamically creatable
    CRuntimeClass* (*m_pfnGetBaseClass)(); // null only for CObject
    CRuntimeClass* m_pNextClass;

    // A new object of the class, or null (not creatable, or no memory).
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    // Slot order: runtime class, destructor, Serialize, AssertValid, Dump.
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    // Framework objects come from the framework's allocator: null instead of
    // an exception when memory runs out, so creation functions return null.
    // The tagged form records the source module and line (DEBUG_NEW).
    static void* operator new(std::size_t nSize) noexcept;
    static void* operator new(std::size_t nSize, LPCSTR lpszFileName, int nLine) noexcept;
    static void operator delete(void* p) noexcept;
    // Runs when a constructor throws after the tagged allocation.
    static void operator delete(void* p, LPCSTR lpszFileName, int nLine) noexcept;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    static CRuntimeClass* GetBaseRuntimeClass();                                                   \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

// The record is constant-initialized, so it is usable during static
// initialization in any order.
#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                            \
    constinit CRuntimeClass class_name::class##class_name = {                                      \
        #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF,                                 \
        pfnNew,      &class_name::GetBaseRuntimeClass,     nullptr};                               \
    CRuntimeClass* class_name::GetBaseRuntimeClass() {                                             \
        return RUNTIME_CLASS(base_class_name);                                                     \
    }                                                                                              \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                           \
        return RUNTIME_CLASS(class_name);                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

// `new class_name` on purpose: a source file with `#define new DEBUG_NEW`
// tags the allocation with its own module and line.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)
