// How a path's elements become closed contours of classified segments.
#include "engine/text/vector/EkGraphicsPath.h"

#include "engine/text/vector/EkPathMath.h"
#include "engine/text/vector/EkPathSegment.h"

namespace {

void appendLine(EkPathContour& contour, const CEkVector2D& from, const CEkVector2D& to)
{
    SEkPathSegment segment;
    segment.type = EkPathSegmentLine;
    segment.points[0] = from;
    segment.points[1] = to;
    contour.push_back(segment);
}

// A quadratic whose control polygon is straight becomes lines through its
// turning point; one with a single vanishing edge becomes its chord.
void classifyQuad(EkPathContour& contour, const CEkVector2D& p0, const CEkVector2D& p1,
                  const CEkVector2D& p2)
{
    const CEkVector2D e0 = p1 - p0;
    const CEkVector2D e1 = p2 - p1;
    const bool degenerate0 = EkIsDegenerateEdge(e0);
    const bool degenerate1 = EkIsDegenerateEdge(e1);
    if (degenerate0 && degenerate1)
        return;
    if (degenerate0 || degenerate1) {
        appendLine(contour, p0, p2);
        return;
    }
    if (EkClassifyDirections(e0.normalized(), e1.normalized()) >= 2) {
        SEkPathSegment segment;
        segment.type = EkPathSegmentQuad;
        segment.points[0] = p0;
        segment.points[1] = p1;
        segment.points[2] = p2;
        contour.push_back(segment);
        return;
    }
    const CEkVector2D a = p0 - p1 * 2.0f + p2;
    const float t = -CEkVector2D::dotProduct(e0, a) / a.lengthSquared();
    if (t > 0.0f && t < 1.0f) {
        const CEkVector2D points[3] = {p0, p1, p2};
        const CEkVector2D turn = EkBezierPoint(points, 3, t);
        appendLine(contour, p0, turn);
        appendLine(contour, turn, p2);
    } else {
        appendLine(contour, p0, p2);
    }
}

// Whether two consecutive non-vanishing edges of the control polygon bend.
bool cubicBends(const CEkVector2D* edges)
{
    const CEkVector2D* previous = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (EkIsDegenerateEdge(edges[i]))
            continue;
        if (previous) {
            const float dot =
                CEkVector2D::dotProduct(previous->normalized(), edges[i].normalized());
            if (dot > -0.999f && dot < 0.999f)
                return true;
        }
        previous = &edges[i];
    }
    return false;
}

// A cubic with a straight control polygon becomes lines through the points
// where it stops or turns back.
void classifyCubic(EkPathContour& contour, const CEkVector2D* p)
{
    const CEkVector2D edges[3] = {p[1] - p[0], p[2] - p[1], p[3] - p[2]};
    int degenerate = 0;
    for (const CEkVector2D& edge : edges)
        degenerate += EkIsDegenerateEdge(edge) ? 1 : 0;
    if (degenerate == 3)
        return;
    if (degenerate == 2) {
        appendLine(contour, p[0], p[3]);
        return;
    }
    if (cubicBends(edges)) {
        SEkPathSegment segment;
        segment.type = EkPathSegmentCubic;
        for (int i = 0; i < 4; ++i)
            segment.points[i] = p[i];
        contour.push_back(segment);
        return;
    }
    double roots[3];
    const int count = EkCubicSpeedExtrema(p[0], p[1], p[2], p[3], roots);
    CEkVector2D from = p[0];
    for (int i = 0; i < count; ++i) {
        if (!(roots[i] > 0.0 && roots[i] < 1.0))
            continue;
        const CEkVector2D q = EkBezierPoint(p, 4, float(roots[i]));
        if (!EkPointsDiffer(q, p[0]) || !EkPointsDiffer(q, p[3]))
            continue;
        appendLine(contour, from, q);
        from = q;
    }
    appendLine(contour, from, p[3]);
}

// The drawing elements of the subpath that starts after `first`, each
// giving one segment in most cases, so that long contours grow once.
size_t drawingElementsFrom(const std::vector<uint8_t>& elements, size_t first)
{
    size_t end = first;
    while (end < elements.size() && elements[end] != EkPathElementMove)
        ++end;
    return end - first;
}

} // namespace

const std::vector<EkPathContour>& CEkGraphicsPath::contours()
{
    prepareSegments();
    return m_contours;
}

void CEkGraphicsPath::prepareSegments()
{
    if (!m_segmentsStale)
        return;
    m_segmentsStale = false;
    m_contours.clear();
    if (isEmpty())
        return;

    EkPathContour contour;
    CEkVector2D first;
    CEkVector2D current;
    auto closeContour = [&]() {
        if (EkPointsDiffer(current, first))
            appendLine(contour, current, first);
        if (!contour.empty()) {
            EkComputeContourJoins(contour);
            m_contours.push_back(std::move(contour));
            contour.clear();
        }
    };

    size_t p = 0;
    for (size_t e = 0; e < m_elements.size(); ++e) {
        switch (m_elements[e]) {
        case EkPathElementMove:
            if (e + 1 == m_elements.size())
                break;
            if (e > 0)
                closeContour();
            contour.reserve(drawingElementsFrom(m_elements, e + 1) + 1);
            first = current = m_points[p];
            p += 1;
            break;
        case EkPathElementLine:
            appendLine(contour, current, m_points[p]);
            current = m_points[p];
            p += 1;
            break;
        case EkPathElementQuad:
            classifyQuad(contour, current, m_points[p], m_points[p + 1]);
            current = m_points[p + 1];
            p += 2;
            break;
        case EkPathElementCubic: {
            const CEkVector2D cubic[4] = {current, m_points[p], m_points[p + 1], m_points[p + 2]};
            classifyCubic(contour, cubic);
            current = m_points[p + 2];
            p += 3;
            break;
        }
        }
    }
    closeContour();
}
