/*
 * Approximates one side of a stroked curve segment with quadratic and line pieces appended to a
 * path. A function object built by forward or backward answers queries for an offset point and its
 * tangent; run samples its two ends, and extrude then halves the t range until a piece can be
 * emitted. Pieces come out in rising t and each begins where the last one ended. The start point
 * itself is not emitted, so the destination must already stand there before run.
 */
#include "engine/text/vector/EkOffsetCurve.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/text/vector/EkPathMath.h"
#include "engine/text/vector/EkPathSegment.h"

EkOffsetCurveFunction EkOffsetCurveFunction::forward(const SEkPathSegment& s, float halfWidth,
                                                     const CEkVector2D& endNormal)
{
    EkOffsetCurveFunction f;
    f.m_count = s.pointCount();
    for (int i = 0; i < f.m_count; ++i)
        f.m_points[i] = s.points[i];
    f.m_offset = halfWidth;
    f.m_startPoint = s.start() + s.outNormal * halfWidth;
    f.m_startTangent = EkSegmentStartTangent(s);
    f.m_endPoint = s.end() + endNormal * halfWidth;
    f.m_endTangent = EkSegmentEndTangent(s);
    return f;
}

EkOffsetCurveFunction EkOffsetCurveFunction::backward(const SEkPathSegment& s, float halfWidth,
                                                      const CEkVector2D& endNormal)
{
    EkOffsetCurveFunction f;
    f.m_count = s.pointCount();
    for (int i = 0; i < f.m_count; ++i)
        f.m_points[i] = s.points[f.m_count - 1 - i];
    // Reversing the points reverses travel, which flips the normal by itself, so m_offset stays
    // positive. Travel (1, 0) has normal (0, -1); run backwards it is (-1, 0) with normal (0, 1),
    // the other side of the stroke.
    f.m_offset = halfWidth;
    f.m_startPoint = s.end() - endNormal * halfWidth;
    f.m_startTangent = EkSegmentEndTangent(s) * -1.0f;
    f.m_endPoint = s.start() - s.outNormal * halfWidth;
    f.m_endTangent = EkSegmentStartTangent(s) * -1.0f;
    return f;
}

void EkOffsetCurveFunction::evaluate(float t, CEkVector2D* point, CEkVector2D* tangent) const
{
    // Exact comparison is enough: run passes the literals 0 and 1, and halving yields values
    // strictly between them.
    if (t == 0.0f) {
        *point = m_startPoint;
        *tangent = m_startTangent;
        return;
    }
    if (t == 1.0f) {
        *point = m_endPoint;
        *tangent = m_endTangent;
        return;
    }
    CEkVector2D d = EkBezierDerivative(m_points, m_count, t);
    // The derivative vanishes where control points coincide or at a cusp; the direction from first
    // to last point then stands in for it.
    if (d == CEkVector2D())
        d = m_points[m_count - 1] - m_points[0];
    CEkVector2D u = d.normalized();
    if (u == CEkVector2D())
        u = CEkVector2D(1.0f, 0.0f);
    *point = EkBezierPoint(m_points, m_count, t) + EkPathNormal(u) * m_offset;
    *tangent = u;
}

void CurveExtruder::run()
{
    CEkVector2D p0, d0, p1, d1;
    m_function.evaluate(0.0f, &p0, &d0);
    m_function.evaluate(1.0f, &p1, &d1);
    // Only the depth starts afresh; m_pieces keeps adding up over repeated runs.
    m_depth = 0;
    extrude(p0, d0, 0.0f, p1, d1, 1.0f);
}

void CurveExtruder::emitLine(const CEkVector2D& end)
{
    m_destination.lineTo(end);
    ++m_pieces;
}

void CurveExtruder::emitQuad(const CEkVector2D& control, const CEkVector2D& end)
{
    m_destination.quadTo(control, end);
    ++m_pieces;
}

void CurveExtruder::subdivide(const CEkVector2D& p0, const CEkVector2D& d0, float t0,
                              const CEkVector2D& q, const CEkVector2D& dq, float tm,
                              const CEkVector2D& p1, const CEkVector2D& d1, float t1)
{
    // Both halves run at the same depth, and the first must be finished before the second because
    // pieces are appended in path order.
    ++m_depth;
    extrude(p0, d0, t0, q, dq, tm);
    extrude(q, dq, tm, p1, d1, t1);
    --m_depth;
}

void CurveExtruder::extrude(const CEkVector2D& p0, const CEkVector2D& d0, float t0,
                            const CEkVector2D& p1, const CEkVector2D& d1, float t1)
{
    const CEkVector2D chord = p1 - p0;
    // A chord that is not a finite number (coordinates out of range) is
    // taken as a line at once: halving it would only give more of the same.
    if (!(chord.lengthSquared() > 1e-12f)) {
        emitLine(p1);
        return;
    }
    const CEkVector2D unitChord = chord.normalized();
    // Results below 2 mean parallel or opposite within about 2.6 degrees, so both end tangents lie
    // along the chord and a line will do.
    if (EkClassifyDirections(d0, unitChord) < 2 && EkClassifyDirections(d1, unitChord) < 2) {
        emitLine(p1);
        return;
    }

    const float tm = (t0 + t1) * 0.5f;
    CEkVector2D q, dq;
    // The middle sample serves both as the test point for this piece and as the shared end of the
    // two halves, which therefore meet exactly.
    m_function.evaluate(tm, &q, &dq);
    CEkVector2D control;
    // A control point where the end tangents cross makes the piece leave and arrive in the curve's
    // own directions. Parallel tangents have no such point, so the range is halved instead.
    if (EkIntersectTangentLines(p0, d0, p1, d1, &control)) {
        if (acceptQuad(p0, control, p1, q, dq)) {
            emitQuad(control, p1);
        } else if (m_depth < kMaxDepth) {
            subdivide(p0, d0, t0, q, dq, tm, p1, d1, t1);
        } else {
            ekWarning("CurveExtruder: recursion depth is too large(2)!");
            emitQuad(control, p1);
        }
    } else if (m_depth < kMaxDepth) {
        subdivide(p0, d0, t0, q, dq, tm, p1, d1, t1);
    } else {
        ekWarning("CurveExtruder: recursion depth is too large!");
        emitLine(p1);
    }
}

bool CurveExtruder::acceptQuad(const CEkVector2D& p0, const CEkVector2D& c, const CEkVector2D& p1,
                               const CEkVector2D& q, const CEkVector2D& dq)
{
    // This is the quadratic at its parameter 0.5; 0.25 below is the square of the 0.5 tolerance.
    const CEkVector2D middle = p0 * 0.25f + c * 0.5f + p1 * 0.25f;
    if ((middle - q).lengthSquared() < 0.25f)
        return true;
    double roots[2];
    // A piece may fit in shape yet reach its middle at another parameter, so it is also measured
    // where it crosses the curve's normal through q.
    const CEkVector2D alongNormal = q + CEkVector2D(-dq.y(), dq.x());
    if (EkIntersectQuadWithLine(p0, c, p1, alongNormal, q, roots) != 1)
        return false;
    const CEkVector2D quad[3] = {p0, c, p1};
    if ((EkBezierPoint(quad, 3, float(roots[0])) - q).lengthSquared() >= 0.25f)
        return false;
    // The angle at c must be at least 90 degrees unless c falls on an end. With p0 (0, 0), c (1,
    // 0) and p1 (1, 1) the product is 0, which just passes.
    return (c - p0).lengthSquared() <= 1e-12f || (c - p1).lengthSquared() <= 1e-12f ||
           CEkVector2D::dotProduct(c - p1, c - p0) <= 0.0f;
}
