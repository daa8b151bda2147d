// The outline of a stroke: for every closed contour a forward ring offset by
// +h and a backward ring offset by -h, joined at the corners.
#include "engine/text/vector/EkGraphicsPath.h"

#include "engine/text/vector/EkOffsetCurve.h"
#include "engine/text/vector/EkPathMath.h"

namespace {

// Beyond four half widths from the corner a miter turns into a bevel.
constexpr float kMiterLimit = 4.0f;

CEkVector2D alongLine(const CEkVector2D& normal)
{
    return CEkVector2D(-normal.y(), normal.x());
}

// The miter point where the offset edges through a and b meet (each edge
// perpendicular to its normal); false when they are parallel or it lies
// beyond the limit.
bool miterPoint(const CEkVector2D& a, const CEkVector2D& normalA, const CEkVector2D& b,
                const CEkVector2D& normalB, float halfWidth, CEkVector2D* point)
{
    if (!EkIntersectTangentLines(a, alongLine(normalA), b, alongLine(normalB), point))
        return false;
    const float limit = kMiterLimit * halfWidth;
    return (*point - a).lengthSquared() <= limit * limit;
}

// A round corner from the current point `from` (on the edge of normal
// normalFrom) to `to`, as one cubic through the rounded tip `tip`.
void roundJoin(CEkGraphicsPath& out, const CEkVector2D& from, const CEkVector2D& normalFrom,
               const CEkVector2D& tip, const CEkVector2D& miterDirection, const CEkVector2D& to)
{
    CEkVector2D control;
    if (!EkIntersectTangentLines(from, alongLine(normalFrom), tip, alongLine(miterDirection),
                                 &control))
        return;
    out.cubicTo(control, tip * 2.0f - control, to);
}

void offsetSegment(CEkGraphicsPath& out, const EkOffsetCurveFunction& function)
{
    CurveExtruder(function, out).run();
}

void strokeForwardSide(CEkGraphicsPath& out, const SEkPathSegment& s, const SEkPathSegment& next,
                       float h, int joinStyle)
{
    const CEkVector2D g = s.start() + s.outNormal * h;
    const CEkVector2D a = s.start() + s.inNormal * h;
    switch (s.joinKind) {
    case EkPathJoinStraight:
        break;
    case EkPathJoinClockwise:
        out.lineTo(g);
        break;
    default:
        if (joinStyle == EkStrokeJoinMiter) {
            CEkVector2D p;
            if (s.joinKind == EkPathJoinCounterClockwise &&
                miterPoint(a, s.inNormal, g, s.outNormal, h, &p))
                out.lineTo(p);
            out.lineTo(g);
        } else if (joinStyle == EkStrokeJoinRound) {
            roundJoin(out, a, s.inNormal, s.start() + s.miterDirection * (h * s.roundFactor),
                      s.miterDirection, g);
        } else {
            out.lineTo(g);
        }
        break;
    }

    if (s.type == EkPathSegmentLine)
        out.lineTo(next.start() + next.inNormal * h);
    else
        offsetSegment(out, EkOffsetCurveFunction::forward(s, h, next.inNormal));
}

void strokeBackwardSide(CEkGraphicsPath& out, const SEkPathSegment& s,
                        const SEkPathSegment& previous, float h, int joinStyle)
{
    const CEkVector2D k = s.start() - s.inNormal * h;
    const CEkVector2D b = s.start() - s.outNormal * h;
    switch (s.joinKind) {
    case EkPathJoinStraight:
        break;
    case EkPathJoinClockwise:
        if (joinStyle == EkStrokeJoinMiter) {
            CEkVector2D p;
            if (miterPoint(b, s.outNormal, k, s.inNormal, h, &p))
                out.lineTo(p);
            out.lineTo(k);
        } else if (joinStyle == EkStrokeJoinRound) {
            roundJoin(out, b, s.outNormal, s.start() - s.miterDirection * (h * s.roundFactor),
                      s.miterDirection, k);
        } else {
            out.lineTo(k);
        }
        break;
    default:
        out.lineTo(k);
        break;
    }

    if (previous.type == EkPathSegmentLine)
        out.lineTo(previous.start() - previous.outNormal * h);
    else
        offsetSegment(out, EkOffsetCurveFunction::backward(previous, h, s.inNormal));
}

} // namespace

CEkGraphicsPath* CEkGraphicsPath::stroke(float width, int joinStyle)
{
    auto* result = new CEkGraphicsPath;
    if (isEmpty() || !(width > 0.01f))
        return result;
    prepareSegments();
    const float h = width * 0.5f;
    for (const EkPathContour& contour : m_contours) {
        const size_t n = contour.size();
        result->moveTo(contour[0].start() + contour[0].inNormal * h);
        for (size_t i = 0; i < n; ++i)
            strokeForwardSide(*result, contour[i], contour[(i + 1) % n], h, joinStyle);
        result->moveTo(contour[0].start() - contour[0].outNormal * h);
        for (size_t step = 0; step < n; ++step) {
            const size_t j = (n - step) % n;
            strokeBackwardSide(*result, contour[j], contour[(j + n - 1) % n], h, joinStyle);
        }
    }
    return result;
}
