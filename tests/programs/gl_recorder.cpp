// SPDX-License-Identifier: MIT
// Records the OpenGL calls the cube's scene makes. Defined in the test
// executable, these take the place of libGL's entry points of the same
// names; no rendering context is needed.
#include "gl_recorder.h"

#include <sstream>

namespace {
std::vector<std::string> g_calls;
int g_depth = 0; // model-view stack depth relative to the start

std::string hex(unsigned v) {
    std::ostringstream out;
    out << "0x" << std::hex << v;
    return out.str();
}
template <class... T> void record(const char* name, const T&... args) {
    std::ostringstream out;
    out << name;
    ((out << ' ' << args), ...);
    g_calls.push_back(out.str());
}
std::string four(const GLfloat* p) {
    std::ostringstream out;
    out << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3];
    return out.str();
}
} // namespace

namespace recorder {
const std::vector<std::string>& calls() {
    return g_calls;
}
void reset() {
    g_calls.clear();
    g_depth = 0;
}
int depth() {
    return g_depth;
}
} // namespace recorder

extern "C" {
void glClear(GLbitfield mask) {
    record("glClear", hex(mask));
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* p) {
    record("glLightfv", hex(light), hex(pname), four(p));
}
void glEnable(GLenum cap) {
    record("glEnable", hex(cap));
}
void glPushMatrix() {
    ++g_depth;
    record("glPushMatrix");
}
void glPopMatrix() {
    --g_depth;
    record("glPopMatrix");
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    record("glTranslated", x, y, z);
}
void glRotated(GLdouble a, GLdouble x, GLdouble y, GLdouble z) {
    record("glRotated", a, x, y, z);
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* p) {
    record("glMaterialfv", hex(face), hex(pname), four(p));
}
void glBegin(GLenum mode) {
    record("glBegin", mode);
}
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    record("glNormal3d", x, y, z);
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    record("glVertex3d", x, y, z);
}
void glEnd() {
    record("glEnd");
}
}
