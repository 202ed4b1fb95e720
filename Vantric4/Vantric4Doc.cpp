// SPDX-License-Identifier: MIT
#include "Vantric4Doc.h"

#include <GL/gl.h>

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

namespace {

const GLfloat kLightAmbient[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kLightDiffuse[] = {0.7f, 0.7f, 0.7f, 0.7f};
const GLfloat kLightSpecular[] = {0.0f, 0.0f, 0.0f, 0.1f};
const GLfloat kLightPosition[] = {5.0f, 5.0f, 5.0f, 0.0f}; // w 0: a directional light

const GLfloat kRed[] = {1.0f, 0.0f, 0.0f, 1.0f};
const GLfloat kGreen[] = {0.0f, 1.0f, 0.0f, 1.0f};
const GLfloat kBlue[] = {0.0f, 0.0f, 1.0f, 1.0f};

struct Face {
    const GLfloat* material; // set before the face when not null
    GLdouble normal[3];
    GLdouble vertices[4][3];
};

// Opposite faces share a colour, so the material changes once per pair.
const Face kFaces[] = {
    {kRed, {1, 0, 0}, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}},
    {nullptr, {-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
    {kGreen, {0, 1, 0}, {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}},
    {nullptr, {0, -1, 0}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}},
    {kBlue, {0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
    {nullptr, {0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
};

// Between the near (1) and far (10) planes at any rotation: the cube reaches
// at most the square root of 3 from its centre.
const GLdouble kSceneOffset[] = {0.0, 0.0, -5.0};

} // namespace

void CVantric4Doc::RenderScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Given while the model-view matrix is the identity, so the light stays
    // fixed relative to the viewer.
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glEnable(GL_LIGHT0);

    glPushMatrix();
    glTranslated(kSceneOffset[0], kSceneOffset[1], kSceneOffset[2]);
    glRotated(m_dAngleX, 1.0, 0.0, 0.0);
    glRotated(m_dAngleZ, 0.0, 0.0, 1.0);

    for (const Face& face : kFaces) {
        if (face.material != nullptr)
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, face.material);
        glBegin(GL_POLYGON);
        glNormal3d(face.normal[0], face.normal[1], face.normal[2]);
        for (const auto& v : face.vertices)
            glVertex3d(v[0], v[1], v[2]);
        glEnd();
    }

    glPopMatrix();
}
