// SPDX-License-Identifier: MIT
// The document: title, path, modified flag, its views, and the hooks for a
// new or opened document. Its template owns and deletes it.
#pragma once

#include "cmd_target.h"

#include <cstdio>
#include <string>
#include <vector>

class CView;
class CFrameWnd;
class CDocTemplate;

// The direction of a serialization, and the file it reads or writes.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(std::FILE* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    std::FILE* GetFile() const { return m_pFile; }

private:
    std::FILE* m_pFile;
    UINT m_nMode;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;

    void Serialize(CArchive& ar) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    // A new, empty document: contents deleted, no path, not modified.
    virtual BOOL OnNewDocument();
    // Reads the document from a file through Serialize; a file that cannot
    // be opened for reading gives a message box naming it and FALSE.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual void DeleteContents();
    // Whether the frame may close: TRUE when there are no unsaved changes.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual BOOL SaveModified();

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const std::string& GetPathName() const { return m_strPathName; }
    // Also makes the file's name the title.
    virtual void SetPathName(LPCSTR lpszPathName);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    // Repaints every view but pSender.
    void UpdateAllViews(CView* pSender);

protected:
    DECLARE_MESSAGE_MAP()

    std::string m_strTitle;
    std::string m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;

private:
    friend class CDocTemplate;
};
