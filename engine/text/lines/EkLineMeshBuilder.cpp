#include "engine/text/lines/EkLineMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kArcStep = float(kPi / 6.0);
constexpr float kHalfTurn = float(kPi);
// The most vertices one point can add: a segment's cross-section (5) and a
// join whose arc reaches half a turn (2 + 2 x 7), or a cap (2 x 6).
constexpr size_t kMaxVerticesPerPoint = 24;

// The direction's angle in [0, 2 pi).
double angleOf(const CEkVector3D& direction)
{
    return std::fmod(std::atan2(double(direction.y()), double(direction.x())) + 2.0 * kPi,
                     2.0 * kPi);
}

} // namespace

std::vector<SEkLinePoint2D> EkArcPoints(SEkLinePoint2D centre, SEkLinePoint2D start, float total,
                                        float step)
{
    const auto rotated = [&](float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        const float dx = start.x - centre.x, dy = start.y - centre.y;
        return SEkLinePoint2D{dx * c - dy * s + centre.x, dx * s + dy * c + centre.y};
    };
    std::vector<SEkLinePoint2D> points;
    const float signedStep = total < 0.0f ? -step : step;
    for (float angle = 0.0f; std::fabs(angle) < std::fabs(total); angle += signedStep)
        points.push_back(rotated(angle));
    points.push_back(rotated(total));
    return points;
}

CEkLineMeshBuilder::CEkLineMeshBuilder(float sceneWidth, float sceneHeight, int32_t capStyle,
                                       int32_t joinStyle)
    : m_sceneWidth(sceneWidth), m_sceneHeight(sceneHeight),
      m_roundCaps(capStyle == EkLineCapRound), m_roundJoins(joinStyle == EkLineJoinRound)
{
}

void CEkLineMeshBuilder::build(const std::vector<SEkLineMeshPoint>& points,
                               std::vector<SEkLineMesh>* meshes)
{
    if (points.empty())
        return;
    m_points = &points;
    m_vertices.clear();
    m_indices.clear();
    // A band of five vertices per point plus the caps; joins add a few more.
    m_vertices.reserve(std::min(points.size() * 5 + 32, size_t(EkMaxLineMeshVertices)));
    m_indices.reserve(std::min(points.size() * 24 + 64, size_t(EkMaxLineMeshVertices) * 6));

    beginLine();
    if (m_roundCaps)
        startCap();
    for (size_t i = 1; i < points.size(); ++i) {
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

void CEkLineMeshBuilder::computeDirection(size_t i)
{
    const std::vector<SEkLineMeshPoint>& points = *m_points;
    if (i + 1 < points.size()) {
        m_direction = CEkVector3D(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y,
                                  points[i + 1].z - points[i].z);
        m_direction.normalize();
    } else {
        m_direction = CEkVector3D(0.0f, 1.0f, 0.0f);
    }
    m_normal = CEkVector3D::normal(CEkVector3D(0.0f, 0.0f, 1.0f), m_direction);
}

uint32_t CEkLineMeshBuilder::appendVertex(const SEkLineMeshPoint& point, float x, float y,
                                          float offsetX, float offsetY, float normalX,
                                          float normalY)
{
    m_vertices.push_back(SWorkVertex{x, y, offsetX, offsetY, normalX, normalY, point.red,
                                     point.green, point.blue, point.alpha});
    return uint32_t(m_vertices.size() - 1);
}

uint32_t CEkLineMeshBuilder::appendEdge(const SEkLineMeshPoint& point, float s,
                                        const CEkVector3D& normal)
{
    const float nx = s * normal.x(), ny = s * normal.y();
    return appendVertex(point, point.x + point.width * nx, point.y + point.width * ny, 0.0f, 0.0f,
                        nx, ny);
}

uint32_t CEkLineMeshBuilder::appendFringe(const SEkLineMeshPoint& point, float s,
                                          const CEkVector3D& normal)
{
    const float nx = s * normal.x(), ny = s * normal.y();
    return appendVertex(point, point.x + point.width * nx, point.y + point.width * ny, nx, ny, nx,
                        ny);
}

void CEkLineMeshBuilder::appendTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    m_indices.push_back(uint16_t(a));
    m_indices.push_back(uint16_t(b));
    m_indices.push_back(uint16_t(c));
}

void CEkLineMeshBuilder::beginLine()
{
    const SEkLineMeshPoint& point = (*m_points)[0];
    computeDirection(0);
    m_last.centre = appendVertex(point, point.x, point.y, 0.0f, 0.0f, 0.0f, 0.0f);
    m_last.edgePlus = appendEdge(point, 1.0f, m_normal);
    m_last.edgeMinus = appendEdge(point, -1.0f, m_normal);
    m_last.fringePlus = appendFringe(point, 1.0f, m_normal);
    m_last.fringeMinus = appendFringe(point, -1.0f, m_normal);
}

void CEkLineMeshBuilder::appendArc(const SEkLineMeshPoint& point, uint32_t* edge,
                                   uint32_t* fringe, float total, bool withLast)
{
    const SEkLinePoint2D start{m_vertices[*edge].x, m_vertices[*edge].y};
    const std::vector<SEkLinePoint2D> arc =
        EkArcPoints(SEkLinePoint2D{point.x, point.y}, start, total, kArcStep);
    const size_t end = withLast ? arc.size() : arc.size() - 1;
    for (size_t k = 1; k < end; ++k) {
        const CEkVector3D outwards =
            CEkVector3D(arc[k].x - point.x, arc[k].y - point.y, 0.0f).normalized();
        const float ux = outwards.x(), uy = outwards.y();
        const uint32_t arcEdge = appendVertex(point, arc[k].x, arc[k].y, 0.0f, 0.0f, ux, uy);
        const uint32_t arcFringe = appendVertex(point, arc[k].x, arc[k].y, ux, uy, ux, uy);
        appendTriangle(m_last.centre, arcEdge, *edge);
        appendTriangle(arcEdge, *edge, arcFringe);
        appendTriangle(*edge, arcFringe, *fringe);
        *edge = arcEdge;
        *fringe = arcFringe;
    }
}

void CEkLineMeshBuilder::startCap()
{
    // Half a turn around the back of the line, from its + edge to its - edge.
    uint32_t edge = m_last.edgePlus, fringe = m_last.fringePlus;
    appendArc((*m_points)[0], &edge, &fringe, kHalfTurn, false);
    appendTriangle(m_last.centre, edge, m_last.edgeMinus);
    appendTriangle(m_last.edgeMinus, edge, m_last.fringeMinus);
    appendTriangle(edge, m_last.fringeMinus, fringe);
}

void CEkLineMeshBuilder::endCap()
{
    // Half a turn around the front, from the - edge back to the + edge.
    uint32_t edge = m_last.edgeMinus, fringe = m_last.fringeMinus;
    appendArc(m_points->back(), &edge, &fringe, kHalfTurn, false);
    appendTriangle(m_last.centre, edge, m_last.edgePlus);
    appendTriangle(edge, m_last.edgePlus, fringe);
    appendTriangle(m_last.edgePlus, fringe, m_last.fringePlus);
}

void CEkLineMeshBuilder::addSegment(size_t i)
{
    const SEkLineMeshPoint& point = (*m_points)[i];
    SCrossSection next;
    next.centre = appendVertex(point, point.x, point.y, 0.0f, 0.0f, 0.0f, 0.0f);
    next.edgePlus = appendEdge(point, 1.0f, m_normal);
    next.edgeMinus = appendEdge(point, -1.0f, m_normal);
    next.fringePlus = appendFringe(point, 1.0f, m_normal);
    next.fringeMinus = appendFringe(point, -1.0f, m_normal);
    appendTriangle(m_last.centre, next.centre, m_last.edgePlus);
    appendTriangle(next.centre, m_last.edgePlus, next.edgePlus);
    appendTriangle(m_last.edgePlus, next.edgePlus, m_last.fringePlus);
    appendTriangle(next.edgePlus, m_last.fringePlus, next.fringePlus);
    appendTriangle(m_last.centre, next.centre, m_last.edgeMinus);
    appendTriangle(next.centre, m_last.edgeMinus, next.edgeMinus);
    appendTriangle(m_last.edgeMinus, next.edgeMinus, m_last.fringeMinus);
    appendTriangle(next.edgeMinus, m_last.fringeMinus, next.fringeMinus);
    m_last = next;
}

void CEkLineMeshBuilder::addJoin(size_t i)
{
    const SEkLineMeshPoint& point = (*m_points)[i];
    const double arriving = angleOf(m_direction);
    computeDirection(i);
    double turn = angleOf(m_direction) - arriving;
    if (turn > kPi)
        turn -= 2.0 * kPi;
    else if (turn <= -kPi)
        turn += 2.0 * kPi;
    const float theta = float(turn);
    // The inner side takes the leaving segment's edge; the outer side is
    // rounded by an arc, or else keeps the arriving edge, which the next
    // segment then starts from: a bevel.
    if (theta > 0.0f) {
        const uint32_t innerEdge = appendEdge(point, 1.0f, m_normal);
        const uint32_t innerFringe = appendFringe(point, 1.0f, m_normal);
        if (m_roundJoins)
            appendArc(point, &m_last.edgeMinus, &m_last.fringeMinus, theta, true);
        m_last.edgePlus = innerEdge;
        m_last.fringePlus = innerFringe;
    } else if (theta < 0.0f) {
        const uint32_t innerEdge = appendEdge(point, -1.0f, m_normal);
        const uint32_t innerFringe = appendFringe(point, -1.0f, m_normal);
        if (m_roundJoins)
            appendArc(point, &m_last.edgePlus, &m_last.fringePlus, theta, true);
        m_last.edgeMinus = innerEdge;
        m_last.fringeMinus = innerFringe;
    }
}

void CEkLineMeshBuilder::splitIfFull(std::vector<SEkLineMesh>* meshes)
{
    if (m_vertices.size() + kMaxVerticesPerPoint <= size_t(EkMaxLineMeshVertices))
        return;
    emitMesh(meshes);
    // The next mesh starts from a copy of the cross-section this one ends
    // with, so the pieces meet without a gap.
    const SWorkVertex section[5] = {m_vertices[m_last.centre], m_vertices[m_last.edgePlus],
                                    m_vertices[m_last.edgeMinus], m_vertices[m_last.fringePlus],
                                    m_vertices[m_last.fringeMinus]};
    m_vertices.assign(section, section + 5);
    m_indices.clear();
    m_last = SCrossSection{0, 1, 2, 3, 4};
}

void CEkLineMeshBuilder::emitMesh(std::vector<SEkLineMesh>* meshes) const
{
    // Scene units (y down) to clip space (y up).
    const float w = m_sceneWidth, h = m_sceneHeight;
    SEkLineMesh mesh;
    mesh.vertices.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const SWorkVertex& v = m_vertices[i];
        mesh.vertices[i] = SEkLineVertex{{v.x / w * 2.0f - 1.0f, (1.0f - v.y / h) * 2.0f - 1.0f},
                                         {v.offsetX / w * 2.0f, -v.offsetY / h * 2.0f},
                                         {v.normalX / w * 2.0f, -v.normalY / h * 2.0f},
                                         {v.red, v.green, v.blue, v.alpha}};
    }
    mesh.indices = m_indices;
    meshes->push_back(std::move(mesh));
}
