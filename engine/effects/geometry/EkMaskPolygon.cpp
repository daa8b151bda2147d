#include "engine/effects/geometry/EkMaskPolygon.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kDegenerateArea = 1e-5f;

// The z of the turn's cross product against the orientation.
bool isWrongTurn(float z, int32_t orientation)
{
    return orientation == 1 ? z < 0.0f : z > 0.0f;
}

// The index of the first turn against the orientation, or -1.
int32_t firstReflexTurn(const SEkMaskPolygon& polygon)
{
    const size_t n = polygon.pointCount();
    for (size_t i = 0; i + 2 < n; ++i) {
        const CEkVector2D incoming = polygon.point(i + 1) - polygon.point(i);
        const CEkVector2D outgoing = polygon.point(i + 2) - polygon.point(i + 1);
        if (isWrongTurn(CEkVector2D::crossProduct(incoming, outgoing), polygon.orientation))
            return int32_t(i);
    }
    return -1;
}

// The vertex the cut from the reflex turn at `i` runs to: the first from
// i + 3 on, wrapping once, on the inner side of the edge i -> i + 1; -1 when
// the search comes back to i.
int32_t cutPartner(const SEkMaskPolygon& polygon, int32_t i)
{
    const int32_t n = int32_t(polygon.pointCount());
    const CEkVector2D edge = polygon.point(size_t(i) + 1) - polygon.point(size_t(i));
    for (int32_t candidate = i + 3;; ++candidate) {
        if (candidate == i)
            return -1;
        if (candidate >= n)
            candidate = 0;
        const CEkVector2D toCandidate = polygon.point(size_t(candidate)) - polygon.point(size_t(i));
        if (!isWrongTurn(CEkVector2D::crossProduct(edge, toCandidate), polygon.orientation))
            return candidate;
    }
}

void appendPoints(const SEkMaskPolygon& from, int32_t first, int32_t last, SEkMaskPolygon* to)
{
    for (int32_t k = first; k <= last; ++k)
        to->points.insert(to->points.end(), from.points.begin() + 2 * k,
                          from.points.begin() + 2 * k + 2);
}

// The pieces of one split; the polygon itself, re-classified, when no piece
// comes out and at most one was dropped.
std::vector<SEkMaskPolygon> split(const SEkMaskPolygon& polygon)
{
    std::vector<SEkMaskPolygon> emitted;
    int32_t failures = 0;
    const int32_t n = int32_t(polygon.pointCount());
    const int32_t i = firstReflexTurn(polygon);
    const int32_t j = i >= 0 ? cutPartner(polygon, i) : -1;
    if (j >= 0) {
        SEkMaskPolygon pieces[2];
        if (j < i) {
            appendPoints(polygon, j, i + 1, &pieces[0]);
            appendPoints(polygon, i + 1, n - 1, &pieces[1]);
            appendPoints(polygon, 0, j, &pieces[1]);
        }
        else {
            if (j != i)
                appendPoints(polygon, i + 1, j, &pieces[0]);
            appendPoints(polygon, j, n - 1, &pieces[1]);
            appendPoints(polygon, 0, i + 1, &pieces[1]);
        }
        for (SEkMaskPolygon& piece : pieces) {
            EkClassifyMaskPolygon(&piece);
            if (piece.points.empty() || piece.orientation == -1) {
                ++failures;
                continue;
            }
            piece.intensity = polygon.intensity;
            emitted.push_back(std::move(piece));
        }
    }
    if (emitted.empty() && failures < 2) {
        SEkMaskPolygon self = polygon;
        EkClassifyMaskPolygon(&self);
        if (!self.points.empty() && self.orientation != -1)
            emitted.push_back(std::move(self));
    }
    return emitted;
}

} // namespace

int32_t EkMaskOrientation(const std::vector<float>& points)
{
    const size_t n = points.size() / 2;
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (i + 1) % n;
        sum += points[2 * i] * points[2 * next + 1] - points[2 * next] * points[2 * i + 1];
    }
    if (std::fabs(sum) <= kDegenerateArea)
        return -1;
    return sum > 0.0f ? 1 : 0;
}

bool EkMaskIsConcave(const std::vector<float>& points, int32_t orientation)
{
    SEkMaskPolygon polygon;
    polygon.points = points;
    polygon.orientation = orientation;
    return firstReflexTurn(polygon) >= 0;
}

void EkClassifyMaskPolygon(SEkMaskPolygon* polygon)
{
    polygon->orientation = EkMaskOrientation(polygon->points);
    polygon->isConcave = EkMaskIsConcave(polygon->points, polygon->orientation) ? 1 : 0;
}

std::vector<SEkMaskPolygon> EkDecomposeMaskPolygon(const SEkMaskPolygon& polygon)
{
    std::vector<SEkMaskPolygon> convex;
    std::vector<SEkMaskPolygon> work{polygon};
    while (!work.empty()) {
        std::vector<SEkMaskPolygon> next;
        for (SEkMaskPolygon& piece : work) {
            if (!piece.isConcave) {
                convex.push_back(std::move(piece));
                continue;
            }
            for (SEkMaskPolygon& part : split(piece)) {
                // A split that made nothing smaller would come back to this
                // piece for ever.
                if (part.isConcave && part.pointCount() >= piece.pointCount())
                    convex.push_back(std::move(part));
                else
                    next.push_back(std::move(part));
            }
        }
        work = std::move(next);
    }
    return convex;
}
