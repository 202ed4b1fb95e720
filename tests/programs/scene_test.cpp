// SPDX-License-Identifier: MIT
// The cube's scene as OpenGL calls: what is cleared, the light set before the
// model transform, the transform's order, the faces and the three material
// changes, and a model-view stack left as found.
#include "Vantric4Doc.h"
#include "gl_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

CVantric4Doc* new_document() {
    return static_cast<CVantric4Doc*>(RUNTIME_CLASS(CVantric4Doc)->CreateObject());
}

std::vector<std::string> render(double angleX, double angleZ) {
    CVantric4Doc* doc = new_document();
    doc->m_dAngleX = angleX;
    doc->m_dAngleZ = angleZ;
    recorder::reset();
    doc->RenderScene();
    delete doc;
    return recorder::calls();
}

} // namespace

TEST(Scene, StartsWithClearAndLightThenTransformsInsideOnePush) {
    auto calls = render(30, -725);
    const std::vector<std::string> head = {
        "glClear 0x4100",
        "glLightfv 0x4000 0x1200 0.1 0.1 0.1 0.1",
        "glLightfv 0x4000 0x1201 0.7 0.7 0.7 0.7",
        "glLightfv 0x4000 0x1202 0 0 0 0.1",
        "glLightfv 0x4000 0x1203 5 5 5 0",
        "glEnable 0x4000",
        "glPushMatrix",
        "glTranslated 0 0 -5",
        "glRotated 30 1 0 0",
        "glRotated -725 0 0 1", // angles reach the rotations unchanged
    };
    ASSERT_GE(calls.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 10), head);
    EXPECT_EQ(calls.back(), "glPopMatrix");
    EXPECT_EQ(recorder::depth(), 0) << "the model-view stack is left as found";
}

TEST(Scene, SixFacesWithAMaterialBeforeTheFirstOfEachPair) {
    auto calls = render(0, 0);
    std::vector<std::string> faces(calls.begin() + 10, calls.end() - 1);
    const char* materials[] = {"glMaterialfv 0x404 0x1602 1 0 0 1",
                               "glMaterialfv 0x404 0x1602 0 1 0 1",
                               "glMaterialfv 0x404 0x1602 0 0 1 1"};
    const char* normals[] = {"1 0 0", "-1 0 0", "0 1 0", "0 -1 0", "0 0 1", "0 0 -1"};
    const char* firstVertex[] = {"1 1 1", "-1 -1 1", "1 1 1", "-1 -1 1", "1 1 1", "-1 1 -1"};
    size_t i = 0;
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face + 1);
        if (face % 2 == 0) {
            ASSERT_EQ(faces.at(i++), materials[face / 2]);
        }
        EXPECT_EQ(faces.at(i++), "glBegin 9");
        EXPECT_EQ(faces.at(i++), std::string("glNormal3d ") + normals[face]);
        EXPECT_EQ(faces.at(i++), std::string("glVertex3d ") + firstVertex[face]);
        for (int v = 1; v < 4; ++v)
            EXPECT_EQ(faces.at(i++).rfind("glVertex3d ", 0), 0u);
        EXPECT_EQ(faces.at(i++), "glEnd");
    }
    EXPECT_EQ(i, faces.size());
}

TEST(Scene, RepeatedCallsAreIdentical) {
    EXPECT_EQ(render(12, 34), render(12, 34));
}
