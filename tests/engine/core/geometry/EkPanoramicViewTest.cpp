#include "engine/core/geometry/EkPanoramicView.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

void expectRect(const SEkRect& r, float left, float top, float right, float bottom)
{
    EXPECT_NEAR(r.left, left, 1e-5);
    EXPECT_NEAR(r.top, top, 1e-5);
    EXPECT_NEAR(r.right, right, 1e-5);
    EXPECT_NEAR(r.bottom, bottom, 1e-5);
}

SEkPanoramicCamera camera(float theta, float phi, float fov = 1.0f, float aspect = 1.0f)
{
    SEkPanoramicCamera c;
    SEkPanoramicCamera::setFieldOfView(theta, phi, fov, aspect, &c);
    return c;
}

} // namespace

TEST(EkPanoramicView, CameraFieldsAndViewSize)
{
    const SEkPanoramicCamera wide = camera(1.0f, 2.0f, 150.0f * kPi / 180.0f, 2.0f);
    EXPECT_EQ(wide.fieldOfView, 2.0943952f);
    EXPECT_EQ(wide.verticalAngle, 2.0943952f);
    EXPECT_EQ(wide.verticalAngleCopy, 2.0943952f);
    EXPECT_FLOAT_EQ(wide.horizontalAngle, 2.0943952f * 2.0f);
    EXPECT_FLOAT_EQ(wide.horizontalSpan, 2.0943952f * 2.0f / 0.5f);
    EXPECT_EQ(wide.horizontalSpanCopy, wide.horizontalSpan);
    EXPECT_EQ(wide.polarAngle, 1.0f);
    EXPECT_EQ(wide.azimuth, 2.0f);

    SEkPanoramicCamera quarter = camera(1.0f, 0.0f, kPi / 2.0f, 1.0f);
    uint32_t width = 0, height = 0;
    quarter.viewSizeInPixels(4096, 2048, &width, &height);
    EXPECT_EQ(height, 1024u);
    EXPECT_EQ(width, uint32_t(double(quarter.horizontalSpan) / (2 * M_PI) * 4096 + 0.5));
}

TEST(EkPanoramicView, ViewRectangles)
{
    SEkRect r;
    // Looking at the horizon, half way round: the middle of the image.
    EkPanoramicViewRect(&r, camera(kPi / 2, kPi), kPi / 2, kPi / 2);
    expectRect(r, 0.375f, 0.75f, 0.625f, 0.25f);

    // Large extents see everything.
    EkPanoramicViewRect(&r, camera(kPi / 2, kPi), 0.9f * kPi, 0.1f);
    expectRect(r, 0, 1, 1, 0);
    EkPanoramicViewRect(&r, camera(kPi / 2, kPi), 0.1f, 1.8f * kPi);
    expectRect(r, 0, 1, 1, 0);

    // Looking up far enough to reach the north pole; down to the south pole.
    EkPanoramicViewRect(&r, camera(0.5f, 1.0f), 0.6f, 0.6f);
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 1.0f);
    EXPECT_EQ(r.top, 1.0f);
    EXPECT_LT(r.bottom, 1.0f);
    EkPanoramicViewRect(&r, camera(2.8f, 1.0f), 0.6f, 0.6f);
    EXPECT_EQ(r.bottom, 0.0f);
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 1.0f);

    // A view across the image's seam takes the full width.
    EkPanoramicViewRect(&r, camera(kPi / 2, 0.0f), 0.5f, 0.5f);
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 1.0f);
    EXPECT_NEAR(r.top - r.bottom, 0.5f / kPi, 1e-5);

    // The camera rectangle scales the extents, or takes the full image.
    const SEkPanoramicCamera view = camera(kPi / 2, kPi, kPi / 4, 1.0f);
    SEkRect scaled, direct;
    EkPanoramicCameraRect(&scaled, view, -0.5f, 2.0f, 0.0f);
    EkPanoramicViewRect(&direct, view, 2.0f * view.verticalAngle, 0.5f * view.horizontalSpan);
    expectRect(scaled, direct.left, direct.top, direct.right, direct.bottom);
    EkPanoramicCameraRect(&scaled, view, 0.5f, 0.5f, 1.0f);
    expectRect(scaled, 0, 1, 1, 0);
}

TEST(EkPanoramicView, ViewMatrixTurnsTheCameraTowardsItsDirection)
{
    // At the horizon, half way round, the view is (up to rounding) unturned;
    // whatever the matrix held before is replaced.
    CEkMatrix4x4 m;
    m.translate(5, 5, 5);
    EkPanoramicViewMatrix(&m, kPi / 2, kPi);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, 1e-5) << r << "," << c;

    // Looking straight up turns the view's -z axis onto +y.
    EkPanoramicViewMatrix(&m, 0.0f, kPi);
    const CEkVector3D up = m.map(CEkVector3D(0, 1, 0));
    EXPECT_NEAR(up.x(), 0.0f, 1e-6);
    EXPECT_NEAR(up.y(), 0.0f, 1e-6);
    EXPECT_NEAR(up.z(), -1.0f, 1e-6);
}
