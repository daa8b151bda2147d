#pragma once

#include "engine/text/vector/EkGraphicsPath.h"

// The offset of a quadratic or cubic segment at a fixed distance, on the
// side of the normal (u.y, -u.x) of its own direction of travel u. Its ends
// are given exactly (the stroke's corner points), so that consecutive pieces
// meet without a gap.
class EkOffsetCurveFunction {
public:
    // The segment as stroked forwards, offset towards +normal by halfWidth.
    static EkOffsetCurveFunction forward(const SEkPathSegment& segment, float halfWidth,
                                         const CEkVector2D& endNormal);
    // The segment run from its end back to its start, offset towards the
    // segment's -normal by halfWidth (its own +normal, as it runs backwards).
    static EkOffsetCurveFunction backward(const SEkPathSegment& segment, float halfWidth,
                                          const CEkVector2D& endNormal);

    // The offset point and unit tangent at t in [0, 1].
    void evaluate(float t, CEkVector2D* point, CEkVector2D* tangent) const;

private:
    CEkVector2D m_points[4];
    int m_count = 0;
    float m_offset = 0.0f;
    CEkVector2D m_startPoint, m_startTangent;
    CEkVector2D m_endPoint, m_endTangent;
};

// Approximates an offset curve with quadratic pieces appended to a path:
// each piece's middle lies within 0.5 of the offset curve, or the piece is
// taken after 16 levels of halving.
class CurveExtruder {
public:
    CurveExtruder(const EkOffsetCurveFunction& function, CEkGraphicsPath& destination)
        : m_function(function), m_destination(destination)
    {
    }

    void run();
    int pieceCount() const { return m_pieces; }

    static constexpr int kMaxDepth = 16;

private:
    void extrude(const CEkVector2D& p0, const CEkVector2D& d0, float t0, const CEkVector2D& p1,
                 const CEkVector2D& d1, float t1);
    void subdivide(const CEkVector2D& p0, const CEkVector2D& d0, float t0, const CEkVector2D& q,
                   const CEkVector2D& dq, float tm, const CEkVector2D& p1, const CEkVector2D& d1,
                   float t1);
    static bool acceptQuad(const CEkVector2D& p0, const CEkVector2D& c, const CEkVector2D& p1,
                           const CEkVector2D& q, const CEkVector2D& dq);
    void emitLine(const CEkVector2D& end);
    void emitQuad(const CEkVector2D& control, const CEkVector2D& end);

    const EkOffsetCurveFunction& m_function;
    CEkGraphicsPath& m_destination;
    int m_depth = 0;
    int m_pieces = 0;
};
