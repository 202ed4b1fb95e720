// SPDX-License-Identifier: MIT
// Templates: the document, the frame and the view made from runtime-class
// records, and everything made on the way cleaned up when a step fails.
#include "internal.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
    m_strDocStrings = afx::LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(std::string& rString, DocStringIndex index) const {
    rString = afx::Field(m_strDocStrings, index);
    return !rString.empty();
}

namespace {

// A new object of pClass if it is derived from pBase; else null.
CObject* CreateKindOf(CRuntimeClass* pClass, const CRuntimeClass* pBase) {
    CObject* object = pClass ? pClass->CreateObject() : nullptr;
    if (object && !object->IsKindOf(pBase)) {
        ASSERT(!"a template's class is not derived from the framework class it stands for");
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace

CDocument* CDocTemplate::CreateNewDocument() {
    auto* document = static_cast<CDocument*>(CreateKindOf(m_pDocClass, RUNTIME_CLASS(CDocument)));
    if (document)
        document->m_pDocTemplate = this;
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDocument) {
    auto* frame = static_cast<CFrameWnd*>(CreateKindOf(m_pFrameClass, RUNTIME_CLASS(CFrameWnd)));
    if (!frame)
        return nullptr;
    CCreateContext context;
    context.m_pCurrentDoc = pDocument;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, static_cast<DWORD>(WS_OVERLAPPEDWINDOW), nullptr,
                          &context)) {
        delete frame; // a failed creation leaves the object to us
        return nullptr;
    }
    return frame;
}

// A single-document program's document is "Untitled" until it has a file.
void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    pDocument->SetTitle("Untitled");
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The frame takes its document with it (CloseDocument).
    if (m_pOnlyFrame && m_pOnlyFrame->m_hWnd)
        m_pOnlyFrame->DestroyWindow();
    delete m_pOnlyDoc;
}

namespace {

// A new document (null path) or the one in the file.
BOOL LoadDocument(CDocTemplate* docTemplate, CDocument* document, LPCSTR lpszPathName) {
    if (!lpszPathName) {
        docTemplate->SetDefaultTitle(document);
        return document->OnNewDocument();
    }
    if (!document->OnOpenDocument(lpszPathName))
        return FALSE;
    document->SetPathName(lpszPathName);
    return TRUE;
}

} // namespace

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName) {
    if (m_pOnlyDoc) {
        // One document at a time: the same document and frame take the new contents.
        if (!m_pOnlyDoc->SaveModified() || !LoadDocument(this, m_pOnlyDoc, lpszPathName))
            return nullptr;
        return m_pOnlyDoc;
    }

    CDocument* document = CreateNewDocument();
    if (!document) {
        AfxMessageBox("Failed to create the document.");
        return nullptr;
    }
    m_pOnlyDoc = document;
    CFrameWnd* frame = CreateNewFrame(document);
    if (!frame) {
        m_pOnlyDoc = nullptr;
        delete document;
        AfxMessageBox("Failed to create the main window.");
        return nullptr;
    }
    m_pOnlyFrame = frame;
    if (!LoadDocument(this, document, lpszPathName)) {
        frame->DestroyWindow(); // takes the view and the document with it
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    frame->OnUpdateFrameTitle(TRUE);
    return document;
}

void CSingleDocTemplate::CloseDocument(CDocument* pDocument) {
    ASSERT(pDocument == m_pOnlyDoc);
    if (pDocument != m_pOnlyDoc)
        return;
    m_pOnlyDoc = nullptr;
    m_pOnlyFrame = nullptr;
    delete pDocument;
}
