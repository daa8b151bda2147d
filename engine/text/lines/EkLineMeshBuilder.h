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

// The points of an arc about centre, from start through total radians (the
// sign gives the direction) in steps of step: the step angles accumulate in
// single precision while below total, then the point at exactly total.
std::vector<SEkLinePoint2D> EkArcPoints(SEkLinePoint2D centre, SEkLinePoint2D start, float total,
                                        float step);

// Turns a densified line into triangle meshes: a band of the points' widths
// around the centre line, joins and caps, and a fringe on both sides that
// the vertex program pushes out and fades to anti-alias the edges. Scratch
// storage is kept between lines; one builder serves one thread.
class CEkLineMeshBuilder {
public:
    CEkLineMeshBuilder(float sceneWidth, float sceneHeight, int32_t capStyle, int32_t joinStyle);

    // Appends the meshes of one line to *meshes: one, or several of at most
    // EkMaxLineMeshVertices vertices each when the line is long, every
    // further one starting with a copy of the cross-section where the
    // previous one stopped.
    void build(const std::vector<SEkLineMeshPoint>& points, std::vector<SEkLineMesh>* meshes);

private:
    // In scene units; the offset and normal directions are unit vectors or zero.
    struct SWorkVertex {
        float x, y;
        float offsetX, offsetY;
        float normalX, normalY;
        float red, green, blue, alpha;
    };
    // The five vertices of the last cross-section.
    struct SCrossSection {
        uint32_t centre, edgePlus, edgeMinus, fringePlus, fringeMinus;
    };

    void computeDirection(size_t i);
    void beginLine();
    void startCap();
    void addSegment(size_t i);
    void addJoin(size_t i);
    void endCap();

    uint32_t appendVertex(const SEkLineMeshPoint& point, float x, float y, float offsetX,
                          float offsetY, float normalX, float normalY);
    // The edge (no offset) and fringe (offset) vertices of side s at the point.
    uint32_t appendEdge(const SEkLineMeshPoint& point, float s, const CEkVector3D& normal);
    uint32_t appendFringe(const SEkLineMeshPoint& point, float s, const CEkVector3D& normal);
    void appendTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Fans an arc about the point (centre vertex m_last.centre) from the
    // pair *edge, *fringe by total radians: an arc edge and fringe at every
    // arc point after the first, joined to the previous pair by three
    // triangles; *edge and *fringe name the last pair on return. A cap
    // stops one point short (withLast false): its last point is the line's
    // other edge, which the cap closes onto itself.
    void appendArc(const SEkLineMeshPoint& point, uint32_t* edge, uint32_t* fringe, float total,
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
    std::vector<SWorkVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    CEkVector3D m_direction;
    CEkVector3D m_normal;
    SCrossSection m_last = {};
};
