// SPDX-License-Identifier: MIT
// Document templates: from a resource id and three runtime classes, a
// template creates a document, a frame and its view, and owns the document.
#pragma once

#include "cmd_target.h"

#include <string>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    // Fields of the template string (resource nIDResource), split at '\n'.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    ~CDocTemplate() override;

    // Reads the template string; the application does it when the template is added.
    virtual void LoadTemplate();
    BOOL GetDocString(std::string& rString, DocStringIndex index) const;
    UINT GetResourceId() const { return m_nIDResource; }

    // A new document (null path) or the one in the file; null on failure,
    // after a message box, with everything made on the way cleaned up.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName) = 0;
    // Deletes pDocument, whose frame has gone.
    virtual void CloseDocument(CDocument* pDocument) = 0;

    virtual CDocument* CreateNewDocument();
    // The frame with its view, for pDocument; null if either could not be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDocument);
    // Title "Untitled" (or the template's file-new name).
    virtual void SetDefaultTitle(CDocument* pDocument);

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    std::string m_strDocStrings;
};

// One document and one frame at a time.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCSTR lpszPathName) override;
    void CloseDocument(CDocument* pDocument) override;

    CDocument* GetDocument() const { return m_pOnlyDoc; }
    CFrameWnd* GetFrame() const { return m_pOnlyFrame; }

protected:
    CDocument* m_pOnlyDoc = nullptr;
    CFrameWnd* m_pOnlyFrame = nullptr;
};
