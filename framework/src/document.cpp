// SPDX-License-Identifier: MIT
#include "internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
}

void CDocument::Serialize(CArchive& /*ar*/) {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    std::error_code error;
    std::FILE* file = nullptr;
    int problem = EISDIR;
    if (!std::filesystem::is_directory(lpszPathName, error)) {
        file = std::fopen(lpszPathName, "rb");
        problem = errno;
    }
    if (!file) {
        std::string text = std::string("Cannot open the document \"") + lpszPathName +
                           "\": " + std::strerror(problem) + ".";
        AfxMessageBox(text.c_str());
        return FALSE;
    }
    DeleteContents();
    CArchive archive(file, CArchive::load);
    Serialize(archive);
    std::fclose(file);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::DeleteContents() {}

BOOL CDocument::CanCloseFrame(CFrameWnd* /*pFrame*/) {
    return SaveModified();
}

// Documents here are never written to a file, so there is nothing to offer
// saving and closing never asks.
BOOL CDocument::SaveModified() {
    return TRUE;
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    for (CView* view : m_viewList)
        if (view->m_pFrame)
            view->m_pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR lpszPathName) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    SetTitle(std::filesystem::path(m_strPathName).filename().string().c_str());
}

void CDocument::AddView(CView* pView) {
    if (pView->m_pDocument == this)
        return;
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    std::erase(m_viewList, pView);
    if (pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender) {
    for (CView* view : m_viewList)
        if (view != pSender && view->m_hWnd)
            view->Invalidate(TRUE);
}

void CDocument::AssertValid() const {
    CCmdTarget::AssertValid();
    for (const CView* view : m_viewList)
        ASSERT(view->GetDocument() == this);
}

void CDocument::Dump(CDumpContext& dc) const {
    CCmdTarget::Dump(dc);
    dc << "m_strTitle = " << m_strTitle << "\n";
    dc << "m_strPathName = " << m_strPathName << "\n";
    dc << "m_bModified = " << m_bModified << "\n";
    dc << "views: " << static_cast<unsigned long>(m_viewList.size()) << "\n";
}
