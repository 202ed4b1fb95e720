// SPDX-License-Identifier: MIT
// What the cube's pictures cannot show about its OpenGL calls: the light is
// placed before the model transform (so it stays with the viewer, not the
// cube), every glBegin has its glEnd, and the model-view stack is left as
// found. The faces, colours and turns are the pixel tests' part.
#include "Vantric4Doc.h"
#include "gl_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> render(double angleX, double angleZ) {
    auto* doc = static_cast<CVantric4Doc*>(RUNTIME_CLASS(CVantric4Doc)->CreateObject());
    doc->m_dAngleX = angleX;
    doc->m_dAngleZ = angleZ;
    recorder::reset();
    doc->RenderScene();
    delete doc;
    return recorder::calls();
}

// Index of the first call that starts with `prefix`; calls.size() if none.
size_t first(const std::vector<std::string>& calls, const std::string& prefix) {
    auto it = std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return static_cast<size_t>(it - calls.begin());
}

} // namespace

TEST(Scene, LightPlacedBeforeTheModelTransformAndEveryStackAndBeginBalanced) {
    auto calls = render(30, -725);
    size_t light = first(calls, "glLightfv 0x4000 0x1203"); // GL_LIGHT0, GL_POSITION
    ASSERT_LT(light, calls.size()) << "the light is placed";
    for (const char* transform : {"glPushMatrix", "glTranslated", "glRotated", "glBegin"})
        EXPECT_LT(light, first(calls, transform)) << transform;
    EXPECT_EQ(recorder::depth(), 0) << "the model-view stack is left as found";
    int open = 0;
    for (const std::string& c : calls) {
        if (c.rfind("glBegin", 0) == 0) {
            EXPECT_EQ(open++, 0) << "glBegin inside glBegin";
        } else if (c == "glEnd") {
            EXPECT_EQ(--open, 0) << "glEnd without glBegin";
        }
    }
    EXPECT_EQ(open, 0);
}
