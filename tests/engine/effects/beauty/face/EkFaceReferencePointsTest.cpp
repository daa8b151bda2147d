/*
 * Checks the eye centres, eye distance and mouth centre taken from a flat list of x, y, z floats,
 * where the number of whole points selects the scheme. Because the test face is a linear ramp, the
 * mean of several points equals the ramp at their mean index, so an expected x names the indices
 * that were used.
 */
#include "engine/effects/beauty/face/EkFaceReferencePoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Point k at (k, 2k, 3k) unless set otherwise.
std::vector<float> rampFace(int count)
{
    std::vector<float> points(static_cast<size_t>(count) * 3);
    for (int k = 0; k < count; ++k) {
        points[3 * k] = float(k);
        points[3 * k + 1] = float(2 * k);
        points[3 * k + 2] = float(3 * k);
    }
    return points;
}

void expectPoint(const CEkVector3D& p, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(p.x(), x);
    EXPECT_FLOAT_EQ(p.y(), y);
    EXPECT_FLOAT_EQ(p.z(), z);
}

TEST(EkFaceReferencePoints, Scheme106TakesItsNamedPoints)
{
    const std::vector<float> face = rampFace(106);
    expectPoint(EkFaceLeftEyeCentre(face), 74, 148, 222);
    expectPoint(EkFaceRightEyeCentre(face), 77, 154, 231);
    // The eyes are at indices 74 and 77, so they differ by (3, 6, 9).
    EXPECT_FLOAT_EQ(EkFaceEyeDistance(face), float(std::sqrt(9.0 + 36.0 + 81.0)));
    // (84 + 87 + 90 + 93) / 4
    expectPoint(EkFaceMouthCentre(face), 88.5f, 177, 265.5f);
}

TEST(EkFaceReferencePoints, Scheme68AveragesEyesAndInnerLips)
{
    std::vector<float> face = rampFace(68);
    expectPoint(EkFaceLeftEyeCentre(face), 38.5f, 77, 115.5f);
    expectPoint(EkFaceRightEyeCentre(face), 44.5f, 89, 133.5f);
    EXPECT_FLOAT_EQ(EkFaceEyeDistance(face), float(std::sqrt(36.0 + 144.0 + 324.0)));
    // The inner points 49, 52, 55, 58, not the outer 48, 51, 54, 57.
    expectPoint(EkFaceMouthCentre(face), 53.5f, 107, 160.5f);
    // Moves an outer lip point far away: if it took part in the mean, x would no longer be 53.5.
    face[3 * 48] = 1000.0f;
    EXPECT_FLOAT_EQ(EkFaceMouthCentre(face).x(), 53.5f);
}

TEST(EkFaceReferencePoints, OtherCountsFallBack)
{
    // Trailing floats that make no whole point are ignored.
    std::vector<float> face = rampFace(106);
    // Now 319 floats, which still make 106 whole points.
    face.push_back(5.0f);
    EXPECT_FLOAT_EQ(EkFaceLeftEyeCentre(face).x(), 74.0f);

    const std::vector<float> five = rampFace(5);
    expectPoint(EkFaceLeftEyeCentre(five), 0, 0, 0);
    expectPoint(EkFaceRightEyeCentre(five), 0, 0, 0);
    EXPECT_EQ(EkFaceEyeDistance(five), 0.0f);
    // Two points, the first away from the origin, so that a fallback to the first point can be
    // told from a zero result.
    const std::vector<float> shifted = {4, 5, 6, 7, 8, 9};
    expectPoint(EkFaceMouthCentre(shifted), 4, 5, 6);
    expectPoint(EkFaceMouthCentre({}), 0, 0, 0);
}

} // namespace
