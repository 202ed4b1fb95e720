// SPDX-License-Identifier: MIT
// The triangle's document: holds nothing, stores nothing.
#pragma once

#include <framework/afxwin.h>

class CVantric2Doc : public CDocument {
protected:
    CVantric2Doc();
    DECLARE_DYNCREATE(CVantric2Doc)

public:
    ~CVantric2Doc() override;
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

protected:
    DECLARE_MESSAGE_MAP()
};
