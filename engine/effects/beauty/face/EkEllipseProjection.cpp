/*
 * Flattens a tilted 3-D ellipse into the 2-D ellipse the matrix projects it to. EkProjectEllipse
 * places six rim points with localFrame, maps them through the matrix and passes their x and y to
 * EkFitConicEllipse, which builds least-squares normal equations, solves them with solveLinear and
 * reads centre, axes and angle off the conic. A refused fit has written nothing, so the projected
 * radii can then supply the axes and the angle.
 */
#include "engine/effects/beauty/face/EkEllipseProjection.h"

#include "engine/core/geometry/EkMatrix4x4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979323846f;

// Gaussian elimination with partial pivoting. A pivot that is negligible
// against the largest entry of the system counts as singular: points on one
// line leave the conic's normal equations singular only up to rounding.
template <size_t N>
bool solveLinear(std::array<std::array<double, N>, N> m, std::array<double, N> rhs,
                 std::array<double, N>& x)
{
    // Measured before elimination changes the entries, so each pivot is judged against the same
    // size: with a largest entry of 10000, a pivot of 1e-8 or less is refused.
    double scale = 0.0;
    for (const auto& row : m)
        for (double v : row)
            scale = std::max(scale, std::fabs(v));
    if (scale == 0.0)
        return false;
    for (size_t col = 0; col < N; ++col) {
        size_t pivot = col;
        for (size_t row = col + 1; row < N; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                pivot = row;
        if (std::fabs(m[pivot][col]) <= scale * 1e-12)
            return false;
        // The right-hand side moves with its row to keep each equation whole. Having the largest
        // pivot on the diagonal keeps every factor f between -1 and 1, which limits rounding
        // growth.
        std::swap(m[pivot], m[col]);
        std::swap(rhs[pivot], rhs[col]);
        for (size_t row = col + 1; row < N; ++row) {
            const double f = m[row][col] / m[col][col];
            for (size_t k = col; k < N; ++k)
                m[row][k] -= f * m[col][k];
            rhs[row] -= f * rhs[col];
        }
    }
    // Back substitution runs from the last unknown, since each row needs the x values after it; x
    // is written only here, so a refused system leaves it alone.
    for (size_t i = N; i-- > 0;) {
        double sum = rhs[i];
        for (size_t k = i + 1; k < N; ++k)
            sum -= m[i][k] * x[k];
        x[i] = sum / m[i][i];
    }
    return true;
}

CEkMatrix4x4 localFrame(const SEkEllipse3D& e)
{
    CEkMatrix4x4 frame;
    frame.translate(e.centre[0], e.centre[1], e.centre[2]);
    frame.rotate(e.pitch * kRadiansToDegrees, 1.0f, 0.0f, 0.0f);
    frame.rotate(e.yaw * kRadiansToDegrees, 0.0f, 1.0f, 0.0f);
    frame.rotate(e.roll * kRadiansToDegrees, 0.0f, 0.0f, 1.0f);
    return frame;
}

} // namespace

bool EkFitConicEllipse(SEkScreenEllipse& out, const std::vector<CEkVector2D>& points)
{
    if (points.empty())
        return false;
    // Terms xy, y^2, x, y, 1 against the fixed x^2 coefficient.
    std::array<std::array<double, 5>, 5> normal{};
    std::array<double, 5> rhs{};
    for (const CEkVector2D& p : points) {
        const double x = p.x(), y = p.y();
        const double terms[5] = {x * y, y * y, x, y, 1.0};
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j)
                normal[i][j] += terms[i] * terms[j];
            rhs[i] -= x * x * terms[i];
        }
    }
    // Dividing both sides by n leaves the solution unchanged and stops the entries growing with
    // the number of points.
    const double n = static_cast<double>(points.size());
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j)
            normal[i][j] /= n;
        rhs[i] /= n;
    }
    std::array<double, 5> c{};
    if (!solveLinear(normal, rhs, c))
        return false;
    const double a1 = c[0], a2 = c[1], a3 = c[2], a4 = c[3], a5 = c[4];

    // The centre, where the conic's gradient vanishes.
    const double det = 4.0 * a2 - a1 * a1;
    // Zero means a parabola or parallel lines, which have no single centre. A hyperbola gives a
    // negative value, passes here and is stopped by the finite check on the axes.
    if (det == 0.0)
        return false;
    const double u = (-2.0 * a2 * a3 + a1 * a4) / det;
    const double v = (a1 * a3 - 2.0 * a4) / det;

    // Recentres the conic and scales it to alpha x^2 + s a1 xy + gamma y^2 = 1. For x^2 + 4y^2 - 4
    // = 0, s is 0.25, alpha 0.25, gamma 1 and the angle 0, so l1 = 0.25, l2 = 1 and the semi-axes
    // are 2 and 1.
    const double s = 1.0 / (a2 * v * v + u * u + a1 * u * v - a5);
    const double alpha = s;
    const double gamma = s * a2;
    // Half an arctangent stays within 45 degrees of the x axis, so a belongs to the axis nearer x
    // and may be the shorter one.
    const double angle = 0.5 * std::atan(s * a1 / (alpha - gamma));
    const double c2 = std::cos(angle) * std::cos(angle);
    const double s2 = std::sin(angle) * std::sin(angle);
    const double axisDet = c2 * c2 - s2 * s2;
    // At 45 degrees alpha and gamma are equal whatever the axes, so l1 and l2 cannot be told
    // apart.
    if (std::fabs(axisDet) <= 1e-12)
        return false;
    const double l1 = (alpha * c2 - gamma * s2) / axisDet;
    const double l2 = (gamma * c2 - alpha * s2) / axisDet;
    const double a = std::sqrt(1.0 / l1);
    const double b = std::sqrt(1.0 / l2);
    // A negative l1 or l2 gives NaN and a zero one infinity; both are refused before out is
    // touched.
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    out.a = static_cast<float>(a);
    out.b = static_cast<float>(b);
    out.angle = static_cast<float>(angle);
    out.centreX = static_cast<float>(u);
    out.centreY = static_cast<float>(v);
    return true;
}

void EkProjectEllipse(SEkScreenEllipse& out, const SEkEllipse3D& ellipse, const CEkMatrix4x4& matrix)
{
    const CEkVector3D centre =
        matrix.map(CEkVector3D(ellipse.centre[0], ellipse.centre[1], ellipse.centre[2]));
    const CEkMatrix4x4 frame = localFrame(ellipse);

    static const float kAngles[6] = {0.0f, 1.0471975803375244f, 2.094395160675049f,
                                     3.1415927410125732f, 4.188790321350098f, 5.235988140106201f};
    std::vector<CEkVector2D> rim;
    rim.reserve(6);
    for (float t : kAngles) {
        const CEkVector3D local(static_cast<float>(std::cos(double(t)) * ellipse.rx),
                                static_cast<float>(std::sin(double(t)) * ellipse.ry), 0.0f);
        const CEkVector3D projected = matrix.map(frame.map(local));
        rim.emplace_back(projected.x(), projected.y());
    }
    if (EkFitConicEllipse(out, rim))
        return;

    const CEkVector3D axisA = matrix.map(frame.map(CEkVector3D(ellipse.rx, 0.0f, 0.0f))) - centre;
    const CEkVector3D axisB = matrix.map(frame.map(CEkVector3D(0.0f, ellipse.ry, 0.0f))) - centre;
    out.a = CEkVector2D(axisA.x(), axisA.y()).length();
    out.b = CEkVector2D(axisB.x(), axisB.y()).length();
    // A radius that projects onto the centre has no direction; keep the
    // angle finite so that nothing downstream sees a NaN.
    const float axisLength = axisA.length();
    float angle =
        axisLength > 0.0f ? std::acos(std::clamp(axisA.x() / axisLength, -1.0f, 1.0f)) : 0.0f;
    // acos only answers 0 to pi, so the sign comes from y: an axis along (0, -2, 0) gives pi/2,
    // turned into -pi/2.
    if (axisA.y() < 0.0f)
        angle = -angle;
    out.angle = angle;
}
