#include "engine/face/tracker/EkFaceEyeSnap.h"

#include <gtest/gtest.h>

namespace {

void put(float* points, int i, float x, float y)
{
    points[2 * i] = x;
    points[2 * i + 1] = y;
}

// A 106-point record whose two eyes are 40 wide (52-55, 58-61) with lids
// `opening` apart (upper 53, 54, 72 / 59, 60, 75 against lower 57, 56, 73 /
// 63, 62, 76).
XSFaceInfo faceWithEyes(float opening)
{
    XSFaceInfo face;
    for (int base : {0, 100}) {
        const int offset = base == 0 ? 0 : 6;
        put(face.landmarks, 52 + offset, float(base), 0);
        put(face.landmarks, 55 + offset, float(base) + 40, 0);
        put(face.landmarks, 53 + offset, float(base) + 10, -opening / 2);
        put(face.landmarks, 57 + offset, float(base) + 10, opening / 2);
        put(face.landmarks, 54 + offset, float(base) + 30, -opening / 2);
        put(face.landmarks, 56 + offset, float(base) + 30, opening / 2);
    }
    put(face.landmarks, 72, 20, -opening / 2);
    put(face.landmarks, 73, 20, opening / 2);
    put(face.landmarks, 75, 120, -opening / 2);
    put(face.landmarks, 76, 120, opening / 2);
    return face;
}

bool equalPoints(const float* points, int i, int j)
{
    return points[2 * i] == points[2 * j] && points[2 * i + 1] == points[2 * j + 1];
}

} // namespace

TEST(EkFaceEyeSnap, NearlyClosedEyesCloseInsideThePoseWindowOnly)
{
    // Opening / width: 2.8 / 40 = 0.07 is closed with the default ratio 0.05
    // (0.07 for 106 points); 3.2 / 40 = 0.08 is open.
    struct Case {
        const char* what;
        float opening, yaw;
        bool snapped;
    };
    const Case cases[] = {
        {"closed, facing", 2.8f, 0, true},
        {"open", 3.2f, 0, false},
        {"closed, turned 25 degrees", 2.8f, 25, false},
        {"closed, at the window's edge", 2.8f, -20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XSFaceInfo face = faceWithEyes(c.opening);
        face.poseAngles[0] = c.yaw;
        EkFaceSnapClosedEyes(face, 0.05f, -20, 20);
        for (auto [i, j] : {std::pair{53, 57}, {54, 56}, {72, 73}, {59, 63}, {60, 62}, {75, 76}})
            EXPECT_EQ(equalPoints(face.landmarks, i, j), c.snapped) << i << "-" << j;
    }
    XSFaceInfo face = faceWithEyes(2.8f);
    EkFaceSnapClosedEyes(face, 0.05f, -20, 20);
    EXPECT_EQ(face.landmarks[2 * 53], 10);
    EXPECT_EQ(face.landmarks[2 * 53 + 1], 0);
}

TEST(EkFaceEyeSnap, ExtraPointsUseTheRatioItself)
{
    // First extra eye: width 11-10 = 40, lids (18, 6) and (15, 3); the ratio
    // without the 0.02 allowance: 2 / 40 = 0.05 snaps, 2.4 / 40 = 0.06 not.
    for (float opening : {2.0f, 2.4f}) {
        XSFaceInfo face = faceWithEyes(10);
        face.hasExtraLandmarks = 1;
        for (int k = 0; k < 22; ++k)
            put(face.extraLandmarks, k, float(k % 12), k < 12 ? -opening / 2 : opening / 2);
        put(face.extraLandmarks, 10, 0, 0);
        put(face.extraLandmarks, 11, 40, 0);
        // A second eye of zero width (32 and 33 at the origin), lids 10 apart.
        for (int k = 0; k < 10; ++k) {
            put(face.extraLandmarks, 22 + k, float(k), -5);
            put(face.extraLandmarks, 34 + k, float(k), 5);
        }
        EkFaceSnapClosedEyes(face, 0.05f, -20, 20);
        EXPECT_EQ(equalPoints(face.extraLandmarks, 12, 0), opening == 2.0f) << opening;
        EXPECT_EQ(equalPoints(face.extraLandmarks, 21, 9), opening == 2.0f) << opening;
        // A second eye of zero width is never called closed.
        EXPECT_FALSE(equalPoints(face.extraLandmarks, 34, 22));
        // The open 106-point eyes stay open.
        EXPECT_FALSE(equalPoints(face.landmarks, 53, 57));
    }
}
