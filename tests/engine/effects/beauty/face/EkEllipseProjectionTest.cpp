/*
 * Checks the fitting of an ellipse to rim points and the projection of an ellipse in space through
 * a matrix. The fit tests build rim points from known radii, angle and centre and expect these
 * back, while unusable points must make the fit return false. The projection tests compare with
 * the input under an identity matrix, with separately mapped rim points under perspective, and
 * with the bare projected axes when the ellipse is seen edge-on. Ellipse angles are in radians,
 * but the matrix class takes degrees.
 */
#include "engine/effects/beauty/face/EkEllipseProjection.h"

#include "engine/core/geometry/EkMatrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Six points at steps of 60 degrees, one more than the five that fix a conic. Each is scaled by
// the radii, turned by angle, then moved to the centre, so with angle 0 the first is (cx + a, cy).
std::vector<CEkVector2D> rimPoints(double a, double b, double angle, double cx, double cy)
{
    std::vector<CEkVector2D> points;
    for (int k = 0; k < 6; ++k) {
        const double t = k * kPi / 3.0;
        const double x = a * std::cos(t), y = b * std::sin(t);
        points.emplace_back(float(cx + x * std::cos(angle) - y * std::sin(angle)),
                            float(cy + x * std::sin(angle) + y * std::cos(angle)));
    }
    return points;
}

// Angles agree modulo pi (an ellipse is symmetric under a half turn).
double angleGap(double a, double b)
{
    // The remainder lies in [0, pi) and the shorter way round counts: 3.1 against 0 gives about
    // 0.04, not 3.1.
    double d = std::fmod(std::fabs(a - b), kPi);
    return std::min(d, kPi - d);
}

TEST(EkFitConicEllipse, AxisAlignedEllipseFitsBack)
{
    SEkScreenEllipse fit;
    ASSERT_TRUE(EkFitConicEllipse(fit, rimPoints(0.3, 0.2, 0.0, 0.1, 0.2)));
    EXPECT_NEAR(fit.a, 0.3f, 1e-5f);
    EXPECT_NEAR(fit.b, 0.2f, 1e-5f);
    EXPECT_NEAR(fit.angle, 0.0f, 1e-5f);
    EXPECT_NEAR(fit.centreX, 0.1f, 1e-5f);
    EXPECT_NEAR(fit.centreY, 0.2f, 1e-5f);
}

TEST(EkFitConicEllipse, RotatedEllipsesUpToASwap)
{
    for (double angle : {0.3, 0.7, -0.5, 1.2, 2.0}) {
        SEkScreenEllipse fit;
        ASSERT_TRUE(EkFitConicEllipse(fit, rimPoints(0.3, 0.2, angle, -0.4, 0.25))) << angle;
        EXPECT_NEAR(fit.centreX, -0.4f, 1e-4f) << angle;
        EXPECT_NEAR(fit.centreY, 0.25f, 1e-4f) << angle;
        // Swapped radii with a quarter turn describe the same ellipse, so the first radius decides
        // which of the two forms to check.
        if (std::fabs(fit.a - 0.3f) < 1e-4f) {
            EXPECT_NEAR(fit.b, 0.2f, 1e-4f) << angle;
            EXPECT_LT(angleGap(fit.angle, angle), 1e-4) << angle;
        } else {
            // a and b swapped, the angle shifted by a quarter turn.
            EXPECT_NEAR(fit.a, 0.2f, 1e-4f) << angle;
            EXPECT_NEAR(fit.b, 0.3f, 1e-4f) << angle;
            EXPECT_LT(angleGap(fit.angle, angle + kPi / 2), 1e-4) << angle;
        }
    }
}

TEST(EkFitConicEllipse, DegeneratePointsFail)
{
    SEkScreenEllipse fit;
    // A marker: the last check expects it unchanged, so a failed fit must not write to a.
    fit.a = 7.0f;
    const std::vector<CEkVector2D> line = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    EXPECT_FALSE(EkFitConicEllipse(fit, line));
    const std::vector<CEkVector2D> spot(6, CEkVector2D(0.5f, 0.5f));
    EXPECT_FALSE(EkFitConicEllipse(fit, spot));
    EXPECT_FALSE(EkFitConicEllipse(fit, {}));
    // A hyperbola's rim gives no real ellipse.
    std::vector<CEkVector2D> hyperbola;
    // Flipping the sign of y keeps x*x - y*y = 1, so these points stay on the hyperbola.
    for (float t : {-1.0f, -0.5f, 0.2f, 0.6f, 1.1f, 1.5f})
        hyperbola.emplace_back(std::cosh(t), std::sinh(t) * (t > 0.5f ? 1.0f : -1.0f));
    EXPECT_FALSE(EkFitConicEllipse(fit, hyperbola));
    EXPECT_EQ(fit.a, 7.0f);
}

TEST(EkProjectEllipse, IdentityProjectionKeepsTheEllipse)
{
    SEkEllipse3D e;
    e.rx = 0.3f;
    e.ry = 0.2f;
    e.roll = 0.4f;
    e.centre[0] = 0.1f;
    e.centre[1] = 0.2f;
    SEkScreenEllipse out;
    EkProjectEllipse(out, e, CEkMatrix4x4());
    // No swap is accepted here, unlike in the fit test: a belongs to rx and b to ry.
    EXPECT_NEAR(out.a, 0.3f, 1e-4f);
    EXPECT_NEAR(out.b, 0.2f, 1e-4f);
    EXPECT_NEAR(out.angle, 0.4f, 1e-4f);
    EXPECT_NEAR(out.centreX, 0.1f, 1e-4f);
    EXPECT_NEAR(out.centreY, 0.2f, 1e-4f);
}

TEST(EkProjectEllipse, PerspectiveMatchesProjectedRim)
{
    CEkMatrix4x4 m;
    m.perspective(64.164f, 16.0f / 9.0f, 0.1f, 100000.0f);
    m.translate(0.5f, -1.0f, -40.0f);
    // The last call applies to a point first, so the ellipse is turned about y before it is moved
    // and projected.
    m.rotate(20.0f, 0.0f, 1.0f, 0.0f);
    SEkEllipse3D e;
    e.rx = 3.0f;
    e.ry = 2.0f;
    e.roll = 0.3f;
    e.centre[0] = 1.0f;
    e.centre[1] = 2.0f;
    SEkScreenEllipse out;
    EkProjectEllipse(out, e, m);
    // Every projected rim point lies on the fitted ellipse.
    CEkMatrix4x4 frame;
    frame.translate(1.0f, 2.0f, 0.0f);
    // The roll of 0.3 radians is about 17.19 degrees. Called after translate, it turns the rim
    // about its own centre before the move.
    frame.rotate(0.3f * 180.0f / float(kPi), 0.0f, 0.0f, 1.0f);
    for (int k = 0; k < 12; ++k) {
        const double t = k * kPi / 6.0;
        const CEkVector3D p =
            m.map(frame.map(CEkVector3D(float(3 * std::cos(t)), float(2 * std::sin(t)), 0.0f)));
        const double dx = p.x() - out.centreX, dy = p.y() - out.centreY;
        // Turning the offset back by the fitted angle gives coordinates along the ellipse's own
        // axes, where the plain ellipse equation holds.
        const double u = dx * std::cos(out.angle) + dy * std::sin(out.angle);
        const double v = -dx * std::sin(out.angle) + dy * std::cos(out.angle);
        EXPECT_NEAR(u * u / (out.a * out.a) + v * v / (out.b * out.b), 1.0, 2e-3) << k;
    }
}

TEST(EkProjectEllipse, EdgeOnEllipseTakesTheProjectedAxes)
{
    // Rotated a quarter turn about y, the ellipse is a segment along z seen
    // by an orthographic camera looking down z: every rim point lies on a line.
    SEkEllipse3D e;
    e.rx = 0.3f;
    e.ry = 0.2f;
    e.yaw = float(kPi / 2);
    SEkScreenEllipse out;
    // Set beforehand because the edge-on case leaves the centre alone: further down e.centre[0] is
    // 0.5, yet centreX is still expected to be 0.
    out.centreX = 0.0f;
    out.centreY = 0.0f;
    EkProjectEllipse(out, e, CEkMatrix4x4());
    EXPECT_NEAR(out.a, 0.0f, 1e-6f);
    EXPECT_NEAR(out.b, 0.2f, 1e-6f);
    EXPECT_EQ(out.centreX, 0.0f);
    EXPECT_EQ(out.centreY, 0.0f);
    EXPECT_FALSE(std::isnan(out.angle));

    // Edge-on about x: the x radius stays, its angle is 0.
    e.yaw = 0.0f;
    e.pitch = float(kPi / 2);
    e.centre[0] = 0.5f;
    EkProjectEllipse(out, e, CEkMatrix4x4());
    EXPECT_NEAR(out.a, 0.3f, 1e-6f);
    EXPECT_NEAR(out.b, 0.0f, 1e-6f);
    EXPECT_NEAR(out.angle, 0.0f, 1e-6f);
    EXPECT_EQ(out.centreX, 0.0f);
}

} // namespace
