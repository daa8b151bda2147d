/*
 * Builds indexed triangles for a line by walking its points once and carrying the last
 * cross-section (centre, two edges, two fringes) from step to step in m_last. Each segment adds a
 * new section and stitches it to m_last; a join then replaces the sides of m_last so that the next
 * segment leaves in its own direction. Round joins and caps are fans about the section's centre
 * vertex. The normal in use always belongs to the segment being drawn, so directions must be
 * computed before sections are appended. Before each further point the mesh is split if its 16-bit
 * indices could run out.
 */
#include "engine/text/lines/EkLineMeshBuilder.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Arcs advance by 30 degrees. Six steps summed in single precision may end just short of half a
// turn, which yields one more point, and the vertex limit below allows for it.
constexpr float kArcStep = float(kPi / 6.0);
constexpr float kHalfTurn = float(kPi);
// The most vertices one point can add: a segment's cross-section (5) and a
// join whose arc reaches half a turn (2 + 2 x 7), or a cap (2 x 6).
constexpr size_t kMaxVerticesPerPoint = 24;

// The direction's angle in [0, 2 pi).
double angleOf(const CEkVector3D& direction)
{
    // atan2 gives -pi to pi; adding a full turn before fmod brings negative angles into range, so
    // -90 degrees becomes 270.
    return std::fmod(std::atan2(double(direction.y()), double(direction.x())) + 2.0 * kPi,
                     2.0 * kPi);
}

} // namespace

void EkArcPoints(SEkLinePoint2D centre, SEkLinePoint2D start, float total, float step,
                 std::vector<SEkLinePoint2D>* points)
{
    const float dx = start.x - centre.x, dy = start.y - centre.y;
    const auto rotated = [&](float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        return SEkLinePoint2D{dx * c - dy * s + centre.x, dx * s + dy * c + centre.y};
    };
    points->clear();
    // step must be positive, since the loop ends only by the angle growing past total. With total
    // 45 degrees and step 30 the points lie at 0, 30 and 45; with total 0 only the start point is
    // written.
    const float signedStep = total < 0.0f ? -step : step;
    for (float angle = 0.0f; std::fabs(angle) < std::fabs(total); angle += signedStep)
        points->push_back(rotated(angle));
    points->push_back(rotated(total));
}

CEkLineMeshBuilder::CEkLineMeshBuilder(float sceneWidth, float sceneHeight, int32_t capStyle,
                                       int32_t joinStyle)
    : m_sceneWidth(sceneWidth), m_sceneHeight(sceneHeight), m_roundCaps(capStyle == EkLineCapRound),
      m_roundJoins(joinStyle == EkLineJoinRound)
{
}

void CEkLineMeshBuilder::build(const std::vector<SEkLineMeshPoint>& points,
                               std::vector<SEkLineMesh>* meshes)
{
    if (points.empty())
        return;
    // The point list is borrowed for the duration of this call only, and the helpers read it
    // through m_points.
    m_points = &points;
    m_mesh.vertices.clear();
    m_mesh.indices.clear();

    beginLine();
    if (m_roundCaps)
        startCap();
    for (size_t i = 1; i < points.size(); ++i) {
        // The check comes before the point's vertices are made, because a segment and its join
        // must land in the same mesh as the section they start from.
        splitIfFull(meshes);
        addSegment(i);
        if (i + 1 < points.size())
            addJoin(i);
        else if (m_roundCaps)
            endCap();
    }
    emitMesh(meshes);
    m_points = nullptr;
}

void CEkLineMeshBuilder::emitMesh(std::vector<SEkLineMesh>* meshes) const
{
    // The working mesh keeps its storage for the next line; the kept one
    // gets exactly what it needs.
    meshes->push_back(m_mesh);
}

void CEkLineMeshBuilder::computeDirection(size_t i)
{
    const std::vector<SEkLineMeshPoint>& points = *m_points;
    if (i + 1 < points.size()) {
        m_direction = CEkVector3D(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y,
                                  points[i + 1].z - points[i].z);
        m_direction.normalize();
    }
    else {
        // No segment leaves the last point. This direction is used only for a line of a single
        // point, which still needs a normal for its one section.
        m_direction = CEkVector3D(0.0f, 1.0f, 0.0f);
    }
    m_normal = CEkVector3D::normal(CEkVector3D(0.0f, 0.0f, 1.0f), m_direction);
}

CEkLineMeshBuilder::SVertexRef CEkLineMeshBuilder::appendVertex(const SEkLineMeshPoint& point,
                                                                SEkLinePoint2D at,
                                                                SEkLinePoint2D offset,
                                                                SEkLinePoint2D normal)
{
    // Scene units (y down) to clip space (y up).
    const float w = m_sceneWidth, h = m_sceneHeight;
    // In a scene of 200 x 100, the point (50, 25) becomes (-0.5, 0.5). Offsets and normals are
    // directions, so they are scaled and flipped in y but not shifted: (0, 1) becomes (0, -0.02).
    m_mesh.vertices.push_back(
        SEkLineVertex{{at.x / w * 2.0f - 1.0f, (1.0f - at.y / h) * 2.0f - 1.0f},
                      {offset.x / w * 2.0f, -offset.y / h * 2.0f},
                      {normal.x / w * 2.0f, -normal.y / h * 2.0f},
                      {point.red, point.green, point.blue, point.alpha}});
    return SVertexRef{uint32_t(m_mesh.vertices.size() - 1), at};
}

CEkLineMeshBuilder::SVertexRef CEkLineMeshBuilder::appendSide(const SEkLineMeshPoint& point,
                                                              float s, bool fringe)
{
    const SEkLinePoint2D normal{s * m_normal.x(), s * m_normal.y()};
    // Edge and fringe vertices share this position and differ only in their offset, so the fringe
    // has no area until the vertex program pushes it out.
    const SEkLinePoint2D at{point.x + point.width * normal.x, point.y + point.width * normal.y};
    return appendVertex(point, at, fringe ? normal : SEkLinePoint2D{}, normal);
}

void CEkLineMeshBuilder::appendTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    // The narrowing loses nothing as long as splitIfFull() keeps the mesh within 65536 vertices.
    m_mesh.indices.push_back(uint16_t(a));
    m_mesh.indices.push_back(uint16_t(b));
    m_mesh.indices.push_back(uint16_t(c));
}

void CEkLineMeshBuilder::appendSection(const SEkLineMeshPoint& point, SCrossSection* section)
{
    // The centre has neither offset nor normal, so it stays put when the width gain changes.
    section->centre = appendVertex(point, {point.x, point.y}, {}, {}).index;
    section->edgePlus = appendSide(point, 1.0f, false);
    section->edgeMinus = appendSide(point, -1.0f, false);
    section->fringePlus = appendSide(point, 1.0f, true);
    section->fringeMinus = appendSide(point, -1.0f, true);
}

void CEkLineMeshBuilder::beginLine()
{
    computeDirection(0);
    appendSection((*m_points)[0], &m_last);
}

void CEkLineMeshBuilder::appendArc(const SEkLineMeshPoint& point, SVertexRef* edge,
                                   SVertexRef* fringe, float total, bool withLast)
{
    EkArcPoints(SEkLinePoint2D{point.x, point.y}, edge->at, total, kArcStep, &m_arc);
    const size_t end = withLast ? m_arc.size() : m_arc.size() - 1;
    // Point 0 is the edge vertex that already exists, so new vertices start at point 1.
    for (size_t k = 1; k < end; ++k) {
        const CEkVector3D outwards =
            CEkVector3D(m_arc[k].x - point.x, m_arc[k].y - point.y, 0.0f).normalized();
        const SEkLinePoint2D u{outwards.x(), outwards.y()};
        const SVertexRef arcEdge = appendVertex(point, m_arc[k], {}, u);
        const SVertexRef arcFringe = appendVertex(point, m_arc[k], u, u);
        // One triangle fills the wedge from the centre to the edge, and the next two fill the
        // fringe strip outside it.
        appendTriangle(m_last.centre, arcEdge.index, edge->index);
        appendTriangle(arcEdge.index, edge->index, arcFringe.index);
        appendTriangle(edge->index, arcFringe.index, fringe->index);
        *edge = arcEdge;
        *fringe = arcFringe;
    }
}

void CEkLineMeshBuilder::startCap()
{
    // Half a turn around the back of the line, from its + edge to its - edge.
    SVertexRef edge = m_last.edgePlus, fringe = m_last.fringePlus;
    // The arc works on copies of the pair, so m_last still names the + edge from which the first
    // segment starts.
    appendArc((*m_points)[0], &edge, &fringe, kHalfTurn, false);
    appendTriangle(m_last.centre, edge.index, m_last.edgeMinus.index);
    appendTriangle(m_last.edgeMinus.index, edge.index, m_last.fringeMinus.index);
    appendTriangle(edge.index, m_last.fringeMinus.index, fringe.index);
}

void CEkLineMeshBuilder::endCap()
{
    // Half a turn around the front, from the - edge back to the + edge.
    SVertexRef edge = m_last.edgeMinus, fringe = m_last.fringeMinus;
    appendArc(m_points->back(), &edge, &fringe, kHalfTurn, false);
    appendTriangle(m_last.centre, edge.index, m_last.edgePlus.index);
    appendTriangle(edge.index, m_last.edgePlus.index, fringe.index);
    appendTriangle(m_last.edgePlus.index, fringe.index, m_last.fringePlus.index);
}

void CEkLineMeshBuilder::addSegment(size_t i)
{
    SCrossSection next;
    // The section uses the normal of the segment arriving at point i, set by beginLine() or by the
    // join at the point before.
    appendSection((*m_points)[i], &next);
    const uint32_t c0 = m_last.centre, e0p = m_last.edgePlus.index, e0m = m_last.edgeMinus.index,
                   f0p = m_last.fringePlus.index, f0m = m_last.fringeMinus.index;
    const uint32_t c1 = next.centre, e1p = next.edgePlus.index, e1m = next.edgeMinus.index,
                   f1p = next.fringePlus.index, f1m = next.fringeMinus.index;
    // Each side takes four triangles, two for the half band and two for its fringe. Neighbouring
    // triangles wind in opposite directions, so drawing them relies on back faces not being
    // culled.
    appendTriangle(c0, c1, e0p);
    appendTriangle(c1, e0p, e1p);
    appendTriangle(e0p, e1p, f0p);
    appendTriangle(e1p, f0p, f1p);
    appendTriangle(c0, c1, e0m);
    appendTriangle(c1, e0m, e1m);
    appendTriangle(e0m, e1m, f0m);
    appendTriangle(e1m, f0m, f1m);
    m_last = next;
}

void CEkLineMeshBuilder::addJoin(size_t i)
{
    const SEkLineMeshPoint& point = (*m_points)[i];
    // The arriving angle has to be read before computeDirection() overwrites m_direction with the
    // leaving one.
    const double arriving = angleOf(m_direction);
    computeDirection(i);
    double turn = angleOf(m_direction) - arriving;
    // The difference is brought into (-pi, pi], the shorter way round: arriving at 350 degrees and
    // leaving at 10 gives -340, which becomes 20. A full reversal counts as a positive turn.
    if (turn > kPi)
        turn -= 2.0 * kPi;
    else if (turn <= -kPi)
        turn += 2.0 * kPi;
    const float theta = float(turn);
    // The inner side takes the leaving segment's edge; the outer side is
    // rounded by an arc, or else keeps the arriving edge, which the next
    // segment then starts from: a bevel.
    if (theta > 0.0f) {
        // These vertices already use the leaving segment's normal. A positive turn bends towards
        // the + side, which makes that side the inner one. The centre vertex is shared by both
        // segments, and a turn of exactly zero adds nothing.
        const SVertexRef innerEdge = appendSide(point, 1.0f, false);
        const SVertexRef innerFringe = appendSide(point, 1.0f, true);
        // The arc turns the arriving outer edge onto the leaving one. Its last point is kept,
        // unlike in a cap, because the next segment starts there. A turn of 45 degrees adds pairs
        // at 30 and 45.
        if (m_roundJoins)
            appendArc(point, &m_last.edgeMinus, &m_last.fringeMinus, theta, true);
        m_last.edgePlus = innerEdge;
        m_last.fringePlus = innerFringe;
    }
    else if (theta < 0.0f) {
        const SVertexRef innerEdge = appendSide(point, -1.0f, false);
        const SVertexRef innerFringe = appendSide(point, -1.0f, true);
        if (m_roundJoins)
            appendArc(point, &m_last.edgePlus, &m_last.fringePlus, theta, true);
        m_last.edgeMinus = innerEdge;
        m_last.fringeMinus = innerFringe;
    }
}

void CEkLineMeshBuilder::splitIfFull(std::vector<SEkLineMesh>* meshes)
{
    // Up to 65512 vertices another 24 still fit, which makes the highest possible index 65535.
    if (m_mesh.vertices.size() + kMaxVerticesPerPoint <= size_t(EkMaxLineMeshVertices))
        return;
    emitMesh(meshes);
    // The next mesh starts from a copy of the cross-section this one ends
    // with, so the pieces meet without a gap.
    uint32_t* const section[5] = {&m_last.centre, &m_last.edgePlus.index, &m_last.edgeMinus.index,
                                  &m_last.fringePlus.index, &m_last.fringeMinus.index};
    SEkLineVertex copies[5];
    for (uint32_t k = 0; k < 5; ++k) {
        // emitMesh() copied the mesh, so the old vertices can still be read here. They go through
        // a local array because assign() below overwrites them. Only the indices in m_last change;
        // the scene positions that arcs start from stay valid.
        copies[k] = m_mesh.vertices[*section[k]];
        *section[k] = k;
    }
    m_mesh.vertices.assign(copies, copies + 5);
    m_mesh.indices.clear();
}
