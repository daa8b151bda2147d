/*
 * Halves quadratic and cubic curves into line segments, and derives the tolerance and point budget
 * that steer the halving. The two Within functions measure how far the control points lie off the
 * chord, turn that into a budget and start the recursion. Each level passes half its budget to
 * each half, so the output size is bounded before anything is written, and the recursion ends even
 * when NaN coordinates fail every distance test. The budget takes plain lengths, the recursion a
 * squared tolerance.
 */
#include "engine/text/vector/EkPathFlattening.h"

#include "engine/core/geometry/EkMatrix4x4.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPixelTolerance = 0.25f;
constexpr float kSmallestUnitSize = 1e-5f;
constexpr float kSmallestTolerance = 1e-4f;

CEkPointF midpoint(const CEkPointF& a, const CEkPointF& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

float lengthSquared(float x, float y)
{
    return x * x + y * y;
}

int32_t appendPoint(const CEkPointF& p, float* out)
{
    out[0] = p.x;
    out[1] = p.y;
    return 1;
}

} // namespace

float EkDistanceToSegmentSquared(const CEkPointF& p, const CEkPointF& a, const CEkPointF& b)
{
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float projection = wx * vx + wy * vy;
    // The projection is not divided by the chord length: zero or less means p lies before a. A
    // chord of zero length also ends here, so it never reaches the division below.
    if (projection <= 0.0f)
        return lengthSquared(wx, wy);
    const float chordSquared = lengthSquared(vx, vy);
    if (chordSquared < projection)
        return lengthSquared(p.x - b.x, p.y - b.y);
    // The cross product squared over the chord squared is the squared distance to the line. For a
    // (0, 0), b (4, 0), p (1, 3): 12 * 12 / 16 = 9.
    const float cross = wy * vx - wx * vy;
    const float distance = cross * cross / chordSquared;
    // The square can overflow for huge coordinates; the distance to a then serves instead.
    return std::isinf(distance) ? lengthSquared(wx, wy) : distance;
}

float EkFlatteningTolerance(const CEkMatrix4x4& mvp, int32_t viewportWidth, int32_t viewportHeight)
{
    const CEkPointF origin = mvp.map(CEkPointF(0.0f, 0.0f));
    const CEkPointF unitX = mvp.map(CEkPointF(1.0f, 0.0f));
    // Mapped coordinates span -1 to 1 over the viewport, hence the half. In a viewport 800 wide, a
    // unit that maps to 0.0025 covers one pixel, which gives a tolerance of 0.25.
    const float pixelsPerUnit =
        std::sqrt(lengthSquared((unitX.x - origin.x) * float(viewportWidth) * 0.5f,
                                (unitX.y - origin.y) * float(viewportHeight) * 0.5f));
    // A matrix that maps to NaN tells nothing about scale: take it as collapsed.
    const float tolerance =
        kPixelTolerance / (pixelsPerUnit > kSmallestUnitSize ? pixelsPerUnit : kSmallestUnitSize);
    // The floor takes effect above 2500 pixels per unit and keeps the tolerance from shrinking
    // towards zero.
    return std::max(tolerance, kSmallestTolerance);
}

int32_t EkFlattenPointBudget(float distance, float tolerance)
{
    if (std::isinf(distance))
        return kEkMaxFlattenPoints;
    if (distance <= tolerance)
        return 1;
    // Halving a quadratic brings its control point four times closer to the chord while doubling
    // the pieces, so the pieces needed grow with the square root of the ratio.
    const double steps = std::sqrt(double(distance) / double(tolerance));
    // Also a NaN distance (from NaN coordinates): its points carry no shape.
    if (!(steps < 2147483648.0))
        return kEkMaxFlattenPoints;
    const int32_t needed = int32_t(std::ceil(steps));
    if (needed == 0)
        return 1;
    int32_t budget = 2;
    // Ends at the first power of two above the need, or at the cap. Distance 4 with tolerance 0.25
    // needs 4 and gets 8.
    while (budget <= needed && budget < kEkMaxFlattenPoints)
        budget *= 2;
    return budget;
}

int32_t EkFlattenQuad(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                      float toleranceSquared, int32_t budget, float* out)
{
    if (budget < 2 || EkDistanceToSegmentSquared(p1, p0, p2) < toleranceSquared)
        return appendPoint(p2, out);
    const CEkPointF q0 = midpoint(p0, p1), q1 = midpoint(p1, p2), r = midpoint(q0, q1);
    // r lies on the curve and ends the first half, so the second starts from it without a gap. The
    // second half writes right behind the points the first actually produced, two floats each.
    const int32_t first = EkFlattenQuad(p0, q0, r, toleranceSquared, budget / 2, out);
    return first + EkFlattenQuad(r, q1, p2, toleranceSquared, budget / 2, out + 2 * first);
}

int32_t EkFlattenCubic(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                       const CEkPointF& p3, float toleranceSquared, int32_t budget, float* out)
{
    // Both control points must be close to the chord, since either alone can bend the curve away
    // from it.
    if (budget < 2 || (EkDistanceToSegmentSquared(p1, p0, p3) < toleranceSquared &&
                       EkDistanceToSegmentSquared(p2, p0, p3) < toleranceSquared))
        return appendPoint(p3, out);
    const CEkPointF q0 = midpoint(p0, p1), q1 = midpoint(p1, p2), q2 = midpoint(p2, p3);
    const CEkPointF r0 = midpoint(q0, q1), r1 = midpoint(q1, q2), s = midpoint(r0, r1);
    const int32_t first = EkFlattenCubic(p0, q0, r0, s, toleranceSquared, budget / 2, out);
    return first + EkFlattenCubic(s, r1, q2, p3, toleranceSquared, budget / 2, out + 2 * first);
}

int32_t EkFlattenQuadWithin(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                            float tolerance, float* out)
{
    const float offChord = std::sqrt(EkDistanceToSegmentSquared(p1, p0, p2));
    return EkFlattenQuad(p0, p1, p2, tolerance * tolerance,
                         EkFlattenPointBudget(offChord, tolerance), out);
}

int32_t EkFlattenCubicWithin(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2,
                             const CEkPointF& p3, float tolerance, float* out)
{
    const float offChord = std::sqrt(
        std::max(EkDistanceToSegmentSquared(p1, p0, p3), EkDistanceToSegmentSquared(p2, p0, p3)));
    return EkFlattenCubic(p0, p1, p2, p3, tolerance * tolerance,
                          EkFlattenPointBudget(offChord, tolerance), out);
}
