// SPDX-License-Identifier: MIT
// The cube's document: its orientation as two angles, and the scene drawn
// with them.
#pragma once

#include <framework/afxwin.h>

class CVantric4Doc : public CDocument {
protected:
    CVantric4Doc();
    DECLARE_DYNCREATE(CVantric4Doc)

public:
    // Degrees, never wrapped or limited; the view changes them while dragging.
    double m_dAngleX;
    double m_dAngleZ;

    ~CVantric4Doc() override;
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    // Clears, lights and draws the cube into the current rendering context;
    // the caller presents the picture.
    void RenderScene();

protected:
    DECLARE_MESSAGE_MAP()
};
