/*
 * Solves polynomials up to the third degree and applies them to cubic Bezier segments given by
 * four control values. The Bezier functions first rewrite the controls as powers of t; finding t
 * for a given x then goes through the cubic solver, while the range comes from the zeros of the
 * derivative. The speed integral, its offset and its integrand share one set of six coefficients,
 * worked out afresh on each call, so they stay consistent with each other.
 */
#include "engine/core/geometry/EkPolynomialSolver.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-8;
constexpr double kSolverPi = 3.141592653589793;

// NaN fails both comparisons, so a root that could not be computed is dropped here as well.
bool inUnitRange(double t)
{
    return t >= 0.0 && t <= 1.0;
}

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
// first.
double signedCubeRoot(double v)
{
    return v < 0.0 ? -std::pow(-v, 1.0 / 3.0) : std::pow(v, 1.0 / 3.0);
}

// Both roots of a quadratic with a non-zero leading coefficient, ascending.
int quadraticRoots(double a, double b, double c, double* roots)
{
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 0;
    const double root = std::sqrt(discriminant);
    double r0 = (-b - root) / (2.0 * a);
    double r1 = (-b + root) / (2.0 * a);
    // A negative a reverses the order: -t^2 + 1 yields 1 before -1.
    if (r0 > r1)
        std::swap(r0, r1);
    roots[0] = r0;
    if (r1 == r0)
        return 1;
    roots[1] = r1;
    return 2;
}

// Adds candidates in 0..1 without repeats; sorts at the end.
struct RootSet {
    // The caller's array, not owned; EkSolveCubic can store up to three roots in it.
    double* roots;
    int count = 0;

    void add(double t)
    {
        if (!inUnitRange(t))
            return;
        // Only exactly equal roots count as repeats; two that differ by rounding are both kept.
        for (int i = 0; i < count; ++i)
            if (roots[i] == t)
                return;
        roots[count++] = t;
    }
    int finish()
    {
        std::sort(roots, roots + count);
        return count;
    }
};

struct PowerBasis {
    double c1, c2, c3;
};

// Factors of t, t^2 and t^3; the constant term is v[0] itself and is left to the caller. Controls
// 0, 0, 1, 1 give 0, 3, -2, that is 3t^2 - 2t^3.
PowerBasis powerBasis(const double* v)
{
    return {3.0 * (v[1] - v[0]), 3.0 * v[0] - 6.0 * v[1] + 3.0 * v[2],
            3.0 * v[1] - v[0] - 3.0 * v[2] + v[3]};
}

// Coefficients of t^1 .. t^6 in the integral of Q(s) P'(s) from 0 to t.
void speedIntegralCoefficients(const double* p, const double* q, double* k)
{
    // Multiplies Q by P' and integrates term by term: the factor of s^n is divided by n + 1 and
    // lands in k[n]. For k[3] the factors 3, 2 and 1 from P' become 0.75, 0.5 and 0.25.
    const PowerBasis pb = powerBasis(p);
    const PowerBasis qb = powerBasis(q);
    k[0] = q[0] * pb.c1;
    k[1] = q[0] * pb.c2 + 0.5 * pb.c1 * qb.c1;
    k[2] = q[0] * pb.c3 + 0.6666666666666666 * pb.c2 * qb.c1 + 0.3333333333333333 * pb.c1 * qb.c2;
    k[3] = 0.75 * pb.c3 * qb.c1 + 0.5 * pb.c2 * qb.c2 + 0.25 * pb.c1 * qb.c3;
    k[4] = 0.6 * pb.c3 * qb.c2 + 0.4 * pb.c2 * qb.c3;
    k[5] = 0.5 * pb.c3 * qb.c3;
}

} // namespace

int EkSolveQuadratic(double a, double b, double c, double* roots)
{
    // Written as a negation so that a NaN in a also takes the linear branch.
    if (!(std::fabs(a) >= kTiny)) {
        if (std::fabs(b) < kTiny)
            return 0;
        roots[0] = -c / b;
        return 1;
    }
    return quadraticRoots(a, b, c, roots);
}

int EkSolveCubic(double a, double b, double c, double d, double* roots)
{
    if (std::fabs(a) < kTiny) {
        if (std::fabs(b) >= kTiny)
            return quadraticRoots(b, c, d, roots);
        if (std::fabs(c) >= kTiny) {
            roots[0] = -d / c;
            return 1;
        }
        return 0;
    }

    // Cardano on the depressed cubic u^3 + p u + q with t = u - b / 3a.
    const double b1 = b / a;
    const double c1 = c / a;
    const double p = c1 - b1 * b1 / 3.0;
    const double q = 2.0 * b1 * b1 * b1 / 27.0 + d / a - c1 * b1 / 3.0;
    // The sign decides the case: positive means one real root, zero a repeated root, negative
    // three distinct ones.
    const double delta = p * p * p / 27.0 + q * q / 4.0;
    const double h = -q / 2.0;
    const double shift = -b1 / 3.0;

    RootSet set{roots};
    if (delta > 0.0) {
        const double w = std::sqrt(delta);
        set.add(signedCubeRoot(h + w) + signedCubeRoot(h - w) + shift);
    }
    else if (delta == 0.0) {
        // A triple root makes u zero, so both calls offer the same value and add keeps one: (t -
        // 0.5)^3 gives just 0.5.
        const double u = signedCubeRoot(h);
        set.add(2.0 * u + shift);
        set.add(shift - u);
    }
    else {
        // Three real roots (a NaN discriminant lands here too).
        const double r = std::sqrt(std::pow(std::fabs(p), 3.0) / 27.0);
        // Rounding can push the quotient slightly past 1, where acos would return NaN and lose all
        // three roots.
        const double phi = std::acos(std::clamp(h / r, -1.0, 1.0));
        const double m = 2.0 * std::sqrt(std::fabs(p) / 3.0);
        // For t^3 - 1.5t^2 + 0.5t, phi is pi/2, m about 0.577 and shift 0.5, so the three lines
        // give 1, 0.5 and 0 up to rounding; finish puts them in ascending order.
        set.add(m * std::cos(phi / 3.0) + shift);
        set.add(shift - m * std::cos((phi + kSolverPi) / 3.0));
        set.add(shift - m * std::cos((phi - kSolverPi) / 3.0));
    }
    return set.finish();
}

int EkCubicBezierSolveX(double x0, double x1, double x2, double x3, double x, double* roots)
{
    const double a = 3.0 * (x1 - x2) + x3 - x0;
    const double b = 3.0 * (x0 + x2) - 6.0 * x1;
    const double c = 3.0 * (x1 - x0);
    const double d = x0 - x;
    if (std::fabs(a) >= kTiny)
        return EkSolveCubic(a, b, c, d, roots);
    // The lower degrees are solved here rather than in EkSolveCubic, which would not limit their
    // roots to 0..1.
    if (std::fabs(b) >= kTiny) {
        const double discriminant = c * c - 4.0 * b * d;
        if (discriminant < 0.0)
            return 0;
        const double root = std::sqrt(discriminant);
        double r0 = (-c - root) / (2.0 * b);
        double r1 = (root - c) / (2.0 * b);
        if (r0 > r1)
            std::swap(r0, r1);
        int count = 0;
        if (inUnitRange(r0))
            roots[count++] = r0;
        if (inUnitRange(r1) && r1 != r0)
            roots[count++] = r1;
        return count;
    }
    if (std::fabs(c) >= kTiny) {
        const double t = -d / c;
        if (!inUnitRange(t))
            return 0;
        roots[0] = t;
        return 1;
    }
    // The segment is constant. The -1 is a marker, not a count, and roots is left unwritten, so
    // callers must test for it before looping.
    return d == 0.0 ? -1 : 0;
}

void EkCubicBezierRange(double a, double b, double c, double d, double* minimum, double* maximum)
{
    // e, f and g are the derivative's factors of t^2, t and 1; the curve can turn only where it is
    // zero. Controls 0, 1, 1, 0 give 0, -6, 3, so t = 0.5 and the range is 0 to 0.75.
    const double e = 3.0 * (d - a) + 9.0 * (b - c);
    const double f = 6.0 * (a + c) - 12.0 * b;
    const double g = 3.0 * (b - a);
    double candidates[2];
    int count = 0;
    if (e != 0.0) {
        const double discriminant = f * f - 4.0 * e * g;
        if (discriminant >= 0.0) {
            const double root = std::sqrt(discriminant);
            candidates[count++] = (-f - root) / (2.0 * e);
            candidates[count++] = (-f + root) / (2.0 * e);
        }
    }
    else if (f != 0.0) {
        candidates[count++] = -g / f;
    }

    double low = a;
    double high = a;
    // low never exceeds high, so a value can't pass both and the else is enough.
    const auto consider = [&](double v) {
        if (v < low)
            low = v;
        else if (v > high)
            high = v;
    };
    for (int i = 0; i < count; ++i) {
        const double t = candidates[i];
        if (!inUnitRange(t))
            continue;
        const double s = 1.0 - t;
        consider(s * s * s * a + 3.0 * s * s * t * b + 3.0 * s * t * t * c + t * t * t * d);
    }
    consider(d);
    *minimum = low;
    *maximum = high;
}

double EkBezierSpeedIntegral(const double* p, const double* q, double t)
{
    double k[6];
    speedIntegralCoefficients(p, q, k);
    double sum = 0.0;
    for (int i = 0; i < 6; ++i)
        sum += k[i] * std::pow(t, i + 1);
    return sum;
}

// Zero where the area reaches target. As target is constant, EkBezierSpeedIntegrand is the
// derivative of this function too.
double EkBezierSpeedIntegralOffset(const double* p, const double* q, double target, double t)
{
    return EkBezierSpeedIntegral(p, q, t) - target;
}

double EkBezierSpeedIntegrand(const double* p, const double* q, double t)
{
    double k[6];
    speedIntegralCoefficients(p, q, k);
    double sum = k[0];
    // Multiplying by i + 1 undoes the division made by the integration, so the sum equals Q(t)
    // P'(t).
    for (int i = 1; i < 6; ++i)
        sum += (i + 1) * k[i] * std::pow(t, i);
    return sum;
}
