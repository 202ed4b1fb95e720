// SPDX-License-Identifier: MIT
#include "triangle_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace scene {

// Draws one triangle in a fixed 500 by 500 space stretched over the whole viewport, so a window
// that is not square distorts it. The projection must be set before DrawTriangle, which touches no
// matrix.
void SetTriangleProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 500.0, 500.0, 0.0); // top and bottom swapped: y grows downward
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DrawTriangle() {
    glClear(GL_COLOR_BUFFER_BIT);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_POLYGON);
    // A vertex takes the colour current when it is issued, so each colour precedes its corner.
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertex2f(110.0f, 350.0f);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glVertex2f(4.0f, 1.0f);
    glColor4f(0.0f, 0.6f, 1.0f, 1.0f);
    glVertex2f(450.0f, 50.0f);
    glEnd();
}

} // namespace scene
