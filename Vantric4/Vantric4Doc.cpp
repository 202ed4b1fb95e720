// SPDX-License-Identifier: MIT
#include "Vantric4Doc.h"

#include "cube_scene.h"

#ifdef _DEBUG
#define new DEBUG_NEW
static char THIS_FILE[] = "Vantric4Doc";
#endif

IMPLEMENT_DYNCREATE(CVantric4Doc, CDocument)

BEGIN_MESSAGE_MAP(CVantric4Doc, CDocument)
END_MESSAGE_MAP()

CVantric4Doc::CVantric4Doc() {
    m_dAngleX = 0.0;
    m_dAngleZ = 0.0;
}

CVantric4Doc::~CVantric4Doc() = default;

BOOL CVantric4Doc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    return TRUE;
}

void CVantric4Doc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // nothing to store
    } else {
        // nothing to load
    }
}

#ifdef _DEBUG
void CVantric4Doc::AssertValid() const {
    CDocument::AssertValid();
}

void CVantric4Doc::Dump(CDumpContext& dc) const {
    CDocument::Dump(dc);
}
#endif

// The scene's OpenGL calls are shared with the benchmark's bare program, so
// the yardstick draws exactly what this program draws.
void CVantric4Doc::RenderScene() {
    scene::DrawCube(m_dAngleX, m_dAngleZ);
}
