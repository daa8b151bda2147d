/*
 * Computes the directions at which path segments start and end, and from them the corner data
 * between neighbours. The join pass walks a contour once, carrying each segment's end tangent over
 * to the next, and stores a corner on the segment that leaves it. Lines and curves treat a missing
 * length differently, through two separate helpers.
 */
#include "engine/text/vector/EkPathSegment.h"

#include "engine/text/vector/EkPathMath.h"

namespace {

CEkVector2D unitLineDirection(const CEkVector2D& direction)
{
    // The limit is on the squared length, so lines up to about 1e-6 long count as having no
    // direction.
    if (direction.lengthSquared() <= 1e-12f)
        return CEkVector2D(1.0f, 0.0f);
    return direction.normalized();
}

// The curve's derivative at one end, or the chord when that vanishes.
CEkVector2D curveTangent(const CEkVector2D& derivative, const SEkPathSegment& segment)
{
    // The derivative vanishes when a control point lies on its end point. If the chord is zero
    // too, there is no direction left to fall back on.
    const CEkVector2D tangent = derivative == CEkVector2D() ? segment.end() - segment.start()
                                                            : derivative;
    return tangent.normalized();
}

} // namespace

CEkVector2D EkSegmentStartTangent(const SEkPathSegment& s)
{
    switch (s.type) {
    case EkPathSegmentLine:
        return unitLineDirection(s.points[1] - s.points[0]);
    case EkPathSegmentQuad:
        return curveTangent((s.points[1] - s.points[0]) * 2.0f, s);
    // Every type other than line and quad is read as a cubic with four points.
    default:
        return curveTangent((s.points[1] - s.points[0]) * 3.0f, s);
    }
}

CEkVector2D EkSegmentEndTangent(const SEkPathSegment& s)
{
    switch (s.type) {
    case EkPathSegmentLine:
        return unitLineDirection(s.points[1] - s.points[0]);
    case EkPathSegmentQuad:
        return curveTangent((s.points[2] - s.points[1]) * 2.0f, s);
    default:
        return curveTangent((s.points[3] - s.points[2]) * 3.0f, s);
    }
}

void EkComputeContourJoins(EkPathContour& contour)
{
    if (contour.empty())
        return;
    // Starting from the last segment gives the first one its incoming direction, which closes the
    // loop.
    CEkVector2D previousEnd = EkSegmentEndTangent(contour.back());
    for (SEkPathSegment& segment : contour) {
        const CEkVector2D start = EkSegmentStartTangent(segment);
        segment.joinKind = EkClassifyDirections(previousEnd, start);
        segment.inNormal = EkPathNormal(previousEnd);
        segment.outNormal = EkPathNormal(start);
        // On a turn back the two normals cancel out, so their sum has no direction; the reversed
        // outgoing tangent stands in for it.
        if (segment.joinKind == EkPathJoinTurnBack)
            segment.miterDirection = start * -1.0f;
        else if (segment.joinKind != EkPathJoinStraight)
            segment.miterDirection = (segment.inNormal + segment.outNormal).normalized();
        // Grows with the turn: at a right angle the dot product is about 0.707 and the factor
        // about 1.098, on a turn back 0 and 4/3. Straight joins keep the miter direction and
        // factor they had.
        if (segment.joinKind != EkPathJoinStraight)
            segment.roundFactor =
                1.0f +
                (1.0f - CEkVector2D::dotProduct(segment.miterDirection, segment.inNormal)) / 3.0f;
        previousEnd = EkSegmentEndTangent(segment);
    }
}
