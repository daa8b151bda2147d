/*
 * Produces the outlines of ellipses and bezier paths as flat x, y lists and thins them out.
 * Flattening writes the anchor shared by two segments twice when the first one is straight, and
 * EkDropRepeatedPoints() takes out such doubles. EkDropCollinearPoints() then suits an outline of
 * distinct points, as it measures each point against its direct neighbours.
 */
#include "engine/effects/geometry/EkMaskOutline.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/core/geometry/EkVector2D.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr int32_t kEllipsePoints = 80;
// One eightieth of a full turn in radians, so it must change together with kEllipsePoints.
constexpr float kEllipseStep = 0.07853982f;
constexpr int32_t kCurveSteps = 40;
constexpr float kTolerance = 1e-5f;
constexpr double kZeroLegSquared = 1e-12;

CEkVector2D pointAt(const std::vector<float>& points, size_t index)
{
    return CEkVector2D(points[2 * index], points[2 * index + 1]);
}

bool isParallel(float dot)
{
    // Takes the dot product of two unit vectors; -1 counts as well, so a leg that doubles back is
    // still parallel.
    return std::fabs(dot - 1.0f) <= kTolerance || std::fabs(dot + 1.0f) <= kTolerance;
}

// Whether every leg of the control polygon runs along the first leg that
// has a length.
bool isStraight(const CEkVector2D (&control)[4])
{
    bool haveFirst = false;
    CEkVector2D first;
    for (int32_t leg = 0; leg < 3; ++leg) {
        CEkVector2D direction = control[leg + 1] - control[leg];
        // A leg of length 1e-6 or less has no usable direction and is skipped. If all three are
        // that short, the segment counts as straight.
        if (double(direction.x()) * direction.x() + double(direction.y()) * direction.y() <=
            kZeroLegSquared)
            continue;
        direction.normalize();
        if (!haveFirst) {
            first = direction;
            haveFirst = true;
        }
        else if (!isParallel(CEkVector2D::dotProduct(first, direction))) {
            return false;
        }
    }
    return true;
}

void appendPoint(const CEkVector2D& point, std::vector<float>* outline)
{
    outline->push_back(point.x());
    outline->push_back(point.y());
}

} // namespace

std::vector<float> EkEllipseOutline(float centreX, float centreY, float a, float b,
                                    float angleDegrees)
{
    const float t = angleDegrees * kEkPiF / 180.0f;
    const float cosT = std::cos(t), sinT = std::sin(t);
    std::vector<float> outline;
    outline.reserve(2 * kEllipsePoints);
    for (int32_t i = 0; i < kEllipsePoints; ++i) {
        const float u = float(i) * kEllipseStep;
        const float cosU = std::cos(u), sinU = std::sin(u);
        // The point (a cos u, b sin u) is turned by t and then moved to the centre: with a = 2, b
        // = 1, 90 degrees and u = 0 it lands 2 above the centre in y.
        outline.push_back(a * cosU * cosT - b * sinU * sinT + centreX);
        outline.push_back(a * cosU * sinT + b * sinU * cosT + centreY);
    }
    return outline;
}

bool EkFlattenBezierPath(const std::vector<float>& groups, std::vector<float>* outline)
{
    outline->clear();
    if (groups.size() % 6 != 0)
        return false;
    const size_t count = groups.size() / 6;
    for (size_t k = 0; k < count; ++k) {
        // The last group wraps to the first, which closes the path.
        const size_t next = (k + 1) % count;
        // Anchor, its outgoing handle, the next group's incoming handle and anchor.
        const CEkVector2D control[4] = {pointAt(groups, 3 * k), pointAt(groups, 3 * k + 2),
                                        pointAt(groups, 3 * next + 1), pointAt(groups, 3 * next)};
        if (isStraight(control)) {
            appendPoint(control[0], outline);
            appendPoint(control[3], outline);
            continue;
        }
        // t stops at 39/40, because the end anchor is the first point of the next segment.
        for (int32_t i = 0; i < kCurveSteps; ++i) {
            const float t = float(i) / float(kCurveSteps), s = 1.0f - t;
            appendPoint(control[0] * (s * s * s) + control[1] * (3.0f * s * s * t) +
                            control[2] * (3.0f * s * t * t) + control[3] * (t * t * t),
                        outline);
        }
    }
    return true;
}

void EkDropRepeatedPoints(std::vector<float>* outline)
{
    std::vector<float> kept;
    for (size_t i = 0; i < outline->size() / 2; ++i) {
        const CEkVector2D point = pointAt(*outline, i);
        // Compares with the last point kept: A A B A becomes A B A here, and the closing test
        // below reduces it to A B.
        if (!kept.empty() && point == pointAt(kept, kept.size() / 2 - 1))
            continue;
        appendPoint(point, &kept);
    }
    if (kept.size() >= 4 && pointAt(kept, 0) == pointAt(kept, kept.size() / 2 - 1))
        kept.resize(kept.size() - 2);
    *outline = std::move(kept);
}

std::vector<float> EkDropCollinearPoints(const std::vector<float>& outline)
{
    const size_t n = outline.size() / 2;
    if (n < 3)
        return {};
    std::vector<float> kept;
    appendPoint(pointAt(outline, 0), &kept);
    for (size_t i = 1; i < n; ++i) {
        const CEkVector2D point = pointAt(outline, i);
        const CEkVector2D incoming = point - pointAt(outline, i - 1);
        const CEkVector2D outgoing = pointAt(outline, (i + 1) % n) - point;
        const float inLength = incoming.length(), outLength = outgoing.length();
        // This test must come before the division by inLength. A point with only its outgoing edge
        // too short is kept.
        if (inLength <= kTolerance)
            continue;
        if (outLength > kTolerance &&
            isParallel(CEkVector2D::dotProduct(incoming, outgoing) / (inLength * outLength)))
            continue;
        appendPoint(point, &kept);
    }
    return kept;
}
