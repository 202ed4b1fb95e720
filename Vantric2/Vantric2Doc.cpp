// SPDX-License-Identifier: MIT
#include "Vantric2Doc.h"

#ifdef _DEBUG
// Supplies an empty document so that the framework has one to create and attach to the view, which
// draws without taking any data from it.
#define new DEBUG_NEW
static char THIS_FILE[] = "Vantric2Doc";
#endif

// Lets the document template create the object through its runtime class, although the constructor
// is protected.
IMPLEMENT_DYNCREATE(CVantric2Doc, CDocument)

BEGIN_MESSAGE_MAP(CVantric2Doc, CDocument)
END_MESSAGE_MAP()

CVantric2Doc::CVantric2Doc() = default;

CVantric2Doc::~CVantric2Doc() = default;

BOOL CVantric2Doc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    return TRUE;
}

void CVantric2Doc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // nothing to store
    } else {
        // nothing to load
    }
}

#ifdef _DEBUG
void CVantric2Doc::AssertValid() const {
    CDocument::AssertValid();
}

void CVantric2Doc::Dump(CDumpContext& dc) const {
    CDocument::Dump(dc);
}
#endif
