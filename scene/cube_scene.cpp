// SPDX-License-Identifier: MIT
#include "cube_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace scene {
namespace {

// Sets up a perspective view and draws a lit, three-coloured cube with immediate-mode OpenGL.
// SetCubeProjection comes first, with a context current, and again when the size changes: it turns
// on the lighting and depth test that DrawCube relies on but does not set. DrawCube then clears,
// places the light and walks the constant face table. It swaps no buffers, so showing the picture
// is left to the caller.
const GLfloat kLightAmbient[] = {0.1f, 0.1f, 0.1f, 0.1f};
const GLfloat kLightDiffuse[] = {0.7f, 0.7f, 0.7f, 0.7f};
// Red, green and blue are 0, so the light adds no highlights.
const GLfloat kLightSpecular[] = {0.0f, 0.0f, 0.0f, 0.1f};
const GLfloat kLightPosition[] = {5.0f, 5.0f, 5.0f, 0.0f}; // w 0: a directional light

const GLfloat kRed[] = {1.0f, 0.0f, 0.0f, 1.0f};
const GLfloat kGreen[] = {0.0f, 1.0f, 0.0f, 1.0f};
const GLfloat kBlue[] = {0.0f, 0.0f, 1.0f, 1.0f};

// A null material keeps the colour of the face before it, so the order of the rows matters.
// Lighting uses the normal given here, not the vertex order; the two Y faces wind the other way
// from the rest, so face culling would not treat all six alike.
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

void SetCubeProjection(int width, int height, double fieldOfView) {
    // 640 by 480 gives 1.33; a height of 0 would divide by zero, so 640 by 0 gives 640.
    GLdouble aspect = height == 0 ? static_cast<GLdouble>(width)
                                  : static_cast<GLdouble>(width) / static_cast<GLdouble>(height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspect, 1.0, 10.0);
    // Model-view stays the selected matrix: DrawCube pushes and turns whichever one is current.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glDrawBuffer(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
}

void DrawCube(double angleX, double angleZ) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glEnable(GL_LIGHT0);

    glPushMatrix();
    // OpenGL applies the last call to the vertices first: the Z turn, then the X turn, then the
    // move. The cube so turns about its own centre, not about the viewer.
    glTranslated(kSceneOffset[0], kSceneOffset[1], kSceneOffset[2]);
    glRotated(angleX, 1.0, 0.0, 0.0);
    glRotated(angleZ, 0.0, 0.0, 1.0);

    for (const Face& face : kFaces) {
        if (face.material != nullptr)
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, face.material);
        glBegin(GL_POLYGON);
        // One normal serves all four corners.
        glNormal3d(face.normal[0], face.normal[1], face.normal[2]);
        for (const auto& v : face.vertices)
            glVertex3d(v[0], v[1], v[2]);
        glEnd();
    }

    glPopMatrix();
}

} // namespace scene
