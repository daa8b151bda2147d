/*
 * Checks the cubic, quadratic and Bézier solvers against slow numeric methods: a sign-change scan
 * with bisection for roots, dense sampling for ranges and Simpson's rule for integrals. bezier()
 * and bezierDerivative() supply the reference curves. Random inputs come from fixed seeds, and
 * hand-picked cases cover the degenerate degrees. Root counts are asserted before roots are read,
 * because the result arrays start uninitialised.
 */
#include "engine/core/geometry/EkPolynomialSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// Roots in 0..1 found by scanning for sign changes and bisecting each.
std::vector<double> bisectionRoots(const std::function<double(double)>& f)
{
    std::vector<double> roots;
    // Cells are 5e-5 wide. Two roots inside one cell cancel each other's sign change and are
    // missed, as is a double root that touches zero between grid points.
    const int steps = 20000;
    double previous = f(0.0);
    if (previous == 0.0)
        roots.push_back(0.0);
    for (int i = 1; i <= steps; ++i) {
        double lo = double(i - 1) / steps, hi = double(i) / steps;
        const double value = f(hi);
        if (value == 0.0) {
            // A root exactly on a grid point is counted once: the next cell starts with previous
            // == 0.0 and is skipped by the test below.
            roots.push_back(hi);
        }
        else if (previous != 0.0 && (previous < 0.0) != (value < 0.0)) {
            // Sixty halvings shrink the cell far below the spacing of doubles, so the midpoint is
            // as exact as f allows.
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2.0;
                ((f(mid) < 0.0) == (previous < 0.0) ? lo : hi) = mid;
            }
            roots.push_back((lo + hi) / 2.0);
        }
        previous = value;
    }
    return roots;
}

double bezier(const double* v, double t)
{
    const double s = 1.0 - t;
    return s * s * s * v[0] + 3 * s * s * t * v[1] + 3 * s * t * t * v[2] + t * t * t * v[3];
}

double bezierDerivative(const double* v, double t)
{
    const double s = 1.0 - t;
    return 3 * s * s * (v[1] - v[0]) + 6 * s * t * (v[2] - v[1]) + 3 * t * t * (v[3] - v[2]);
}

} // namespace

TEST(EkPolynomialSolver, CubicRootsAgreeWithBisection)
{
    std::mt19937 random(7);
    // About half of the roots fall outside 0..1, which the solver has to leave out.
    std::uniform_real_distribution<double> rootDistribution(-0.5, 1.5);
    std::uniform_real_distribution<double> scale(-3.0, 3.0);
    for (int i = 0; i < 2000; ++i) {
        // Three random roots, some outside 0..1, well apart from each other.
        const double r1 = rootDistribution(random), r2 = rootDistribution(random),
                     r3 = rootDistribution(random);
        // Keeps the roots many scan cells apart, so the reference does not miss a pair.
        if (std::fabs(r1 - r2) < 0.01 || std::fabs(r2 - r3) < 0.01 || std::fabs(r1 - r3) < 0.01)
            continue;
        const double k = scale(random) + (scale(random) > 0 ? 0.5 : -0.5);
        // Expands k(t - r1)(t - r2)(t - r3). With k = 1 and the roots 0.5, 2 and -3 this gives 1,
        // 0.5, -6.5 and 3.
        const double a = k, b = -k * (r1 + r2 + r3), c = k * (r1 * r2 + r1 * r3 + r2 * r3),
                     d = -k * r1 * r2 * r3;
        double roots[3];
        const int count = EkSolveCubic(a, b, c, d, roots);
        const std::vector<double> expected =
            bisectionRoots([&](double t) { return ((a * t + b) * t + c) * t + d; });
        // Must stop the test on a mismatch, since the loop below indexes expected by count.
        ASSERT_EQ(count, int(expected.size())) << r1 << " " << r2 << " " << r3;
        for (int j = 0; j < count; ++j) {
            EXPECT_NEAR(roots[j], expected[j], 1e-7);
            if (j > 0) {
                EXPECT_LT(roots[j - 1], roots[j]);
            }
        }
    }
}

TEST(EkPolynomialSolver, DegenerateCubicsAndQuadratics)
{
    double roots[3];
    // A triple root counts once.
    ASSERT_EQ(EkSolveCubic(1, -1.5, 0.75, -0.125, roots), 1);
    EXPECT_DOUBLE_EQ(roots[0], 0.5);
    // A leading coefficient below 1e-8 leaves a quadratic whose roots are not limited to 0..1.
    ASSERT_EQ(EkSolveCubic(1e-9, 1, -1, -6, roots), 2);
    // What remains is t * t - t - 6 = (t + 2)(t - 3).
    EXPECT_DOUBLE_EQ(roots[0], -2.0);
    EXPECT_DOUBLE_EQ(roots[1], 3.0);
    ASSERT_EQ(EkSolveCubic(0, 0, 2, -8, roots), 1);
    EXPECT_DOUBLE_EQ(roots[0], 4.0);
    EXPECT_EQ(EkSolveCubic(0, 0, 0, 1, roots), 0);
    // A true cubic keeps only its roots in 0..1: (t - 0.5)(t - 2)(t + 3).
    ASSERT_EQ(EkSolveCubic(1, 0.5, -6.5, 3, roots), 1);
    EXPECT_NEAR(roots[0], 0.5, 1e-12);

    ASSERT_EQ(EkSolveQuadratic(1, -5, 6, roots), 2);
    EXPECT_DOUBLE_EQ(roots[0], 2.0);
    EXPECT_DOUBLE_EQ(roots[1], 3.0);
    ASSERT_EQ(EkSolveQuadratic(-1, 0, 0, roots), 1);
    EXPECT_EQ(roots[0], 0.0);
    EXPECT_EQ(EkSolveQuadratic(1, 0, 1, roots), 0);
    // A NaN leading coefficient is treated like zero, which leaves 2t - 1 = 0.
    ASSERT_EQ(EkSolveQuadratic(NAN, 2, -1, roots), 1);
    EXPECT_EQ(roots[0], 0.5);
    // The slope 1e-9 counts as zero too, so the far root at -1e9 is not reported.
    EXPECT_EQ(EkSolveQuadratic(0, 1e-9, 1, roots), 0);
}

TEST(EkPolynomialSolver, BezierTimeRootsAgreeWithBisection)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int i = 0; i < 2000; ++i) {
        // The control values are unordered, so the curve may turn back and reach the target up to
        // three times.
        double x[4] = {value(random), value(random), value(random), value(random)};
        const double target = value(random);
        double roots[3];
        const int count = EkCubicBezierSolveX(x[0], x[1], x[2], x[3], target, roots);
        const std::vector<double> expected =
            bisectionRoots([&](double t) { return bezier(x, t) - target; });
        ASSERT_EQ(count, int(expected.size()));
        for (int j = 0; j < count; ++j)
            EXPECT_NEAR(roots[j], expected[j], 1e-7);
    }

    // Lower degrees: a straight segment and a quadratic one.
    double roots[3];
    // Evenly spaced values make x = 3t, hence 1.5 / 3 = 0.5. In the next case x is t cubed, and
    // 0.5 cubed is 0.125.
    ASSERT_EQ(EkCubicBezierSolveX(0, 1, 2, 3, 1.5, roots), 1);
    EXPECT_DOUBLE_EQ(roots[0], 0.5);
    ASSERT_EQ(EkCubicBezierSolveX(0, 0, 0, 1, 0.125, roots), 1);
    EXPECT_NEAR(roots[0], 0.5, 1e-12);
    // A constant segment: every t when it is at x, none otherwise.
    EXPECT_EQ(EkCubicBezierSolveX(2, 2, 2, 2, 2, roots), -1);
    EXPECT_EQ(EkCubicBezierSolveX(2, 2, 2, 2, 3, roots), 0);
}

TEST(EkPolynomialSolver, RangeAgreesWithDenseSampling)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    for (int i = 0; i < 500; ++i) {
        const double v[4] = {value(random), value(random), value(random), value(random)};
        double low, high;
        EkCubicBezierRange(v[0], v[1], v[2], v[3], &low, &high);
        double sampledLow = v[0], sampledHigh = v[0];
        // The nearest sample is at most 5e-6 from an extremum. The second derivative stays within
        // 6 * 20 = 120, so sampling misses by at most about 1.5e-9, inside the 1e-8 allowed below.
        for (int k = 0; k <= 100000; ++k) {
            const double y = bezier(v, k / 100000.0);
            sampledLow = std::min(sampledLow, y);
            sampledHigh = std::max(sampledHigh, y);
        }
        EXPECT_NEAR(low, sampledLow, 1e-8);
        EXPECT_NEAR(high, sampledHigh, 1e-8);
    }
}

TEST(EkPolynomialSolver, SpeedIntegralAgreesWithSimpson)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(0.0, 4.0);
    for (int i = 0; i < 200; ++i) {
        const double p[4] = {value(random), value(random), value(random), value(random)};
        const double q[4] = {value(random), value(random), value(random), value(random)};
        // Scales the draw to 0..1, the range of the curve parameter.
        const double t = value(random) / 4.0;
        const auto integrand = [&](double s) { return bezier(q, s) * bezierDerivative(p, s); };
        // Simpson's rule needs an even number of intervals; the inner weights then alternate 4, 2,
        // ..., 4.
        const int n = 2000;
        const double h = t / n;
        double simpson = integrand(0) + integrand(t);
        for (int k = 1; k < n; ++k)
            simpson += (k % 2 ? 4.0 : 2.0) * integrand(k * h);
        simpson *= h / 3.0;
        EXPECT_NEAR(EkBezierSpeedIntegral(p, q, t), simpson, 1e-9);
        // This form returns the integral less its third argument, so it is zero where the integral
        // reaches that amount.
        EXPECT_NEAR(EkBezierSpeedIntegralOffset(p, q, 1.25, t), simpson - 1.25, 1e-9);
        EXPECT_NEAR(EkBezierSpeedIntegrand(p, q, t), integrand(t), 1e-9);
    }
}
