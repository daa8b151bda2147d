#pragma once

#include "engine/core/geometry/EkVector3D.h"
#include "engine/text/lines/EkLineMesh.h"
#include "engine/text/lines/EkLineSmoothing.h"

#include <cstddef>
#include <vector>

struct SEkLinePoint2D {
    float x = 0.0f;
    float y = 0.0f;
};

// Replaces *points with the points of an arc about centre, from start
// through total radians (the sign gives the direction) in steps of step:
// the step angles accumulate in single precision while below total, then
// the point at exactly total.
void EkArcPoints(SEkLinePoint2D centre, SEkLinePoint2D start, float total, float step,
                 std::vector<SEkLinePoint2D>* points);

// Turns a densified line into triangle meshes: a band of the points' widths
// around the centre line, joins and caps, and a fringe on both sides that
// the vertex program pushes out and fades to anti-alias the edges. Vertices
// are written in clip space as they are made; scratch storage is kept
// between lines. One builder serves one thread.
class CEkLineMeshBuilder {
public:
    CEkLineMeshBuilder(float sceneWidth, float sceneHeight, int32_t capStyle, int32_t joinStyle);

    // Appends the meshes of one line to *meshes: one, or several of at most
    // EkMaxLineMeshVertices vertices each when the line is long, every
    // further one starting with a copy of the cross-section where the
    // previous one stopped.
    void build(const std::vector<SEkLineMeshPoint>& points, std::vector<SEkLineMesh>* meshes);

private:
    // A vertex of the current mesh with its position in scene units, which
    // the arcs start from.
    struct SVertexRef {
        uint32_t index;
        SEkLinePoint2D at;
    };
    // The five vertices of the last cross-section.
    struct SCrossSection {
        uint32_t centre;
        SVertexRef edgePlus, edgeMinus, fringePlus, fringeMinus;
    };

    void computeDirection(size_t i);
    void beginLine();
    void startCap();
    void addSegment(size_t i);
    void addJoin(size_t i);
    void endCap();
    void appendSection(const SEkLineMeshPoint& point, SCrossSection* section);

    // offset and normal are unit directions in scene units, or zero.
    SVertexRef appendVertex(const SEkLineMeshPoint& point, SEkLinePoint2D at, SEkLinePoint2D offset,
                            SEkLinePoint2D normal);
    // The edge (no offset) or fringe (offset) vertex of side s at the point.
    SVertexRef appendSide(const SEkLineMeshPoint& point, float s, bool fringe);
    void appendTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Fans an arc about the point (centre vertex m_last.centre) from the
    // pair *edge, *fringe by total radians: an arc edge and fringe at every
    // arc point after the first, joined to the previous pair by three
    // triangles; *edge and *fringe name the last pair on return. A cap
    // stops one point short (withLast false): its last point is the line's
    // other edge, which the cap closes onto itself.
    void appendArc(const SEkLineMeshPoint& point, SVertexRef* edge, SVertexRef* fringe, float total,
                   bool withLast);

    // Starts a new mesh when the next point could take this one past the
    // vertex limit.
    void splitIfFull(std::vector<SEkLineMesh>* meshes);
    void emitMesh(std::vector<SEkLineMesh>* meshes) const;

    const float m_sceneWidth;
    const float m_sceneHeight;
    const bool m_roundCaps;
    const bool m_roundJoins;

    const std::vector<SEkLineMeshPoint>* m_points = nullptr;
    SEkLineMesh m_mesh;
    std::vector<SEkLinePoint2D> m_arc;
    CEkVector3D m_direction;
    CEkVector3D m_normal;
    SCrossSection m_last = {};
};
