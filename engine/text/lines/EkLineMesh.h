#pragma once

#include <cstdint>
#include <vector>

// The vertex format of stroke meshes (the "LineStroking" program's inputs
// 0 to 3): clip-space position, the clip-space direction in which the
// vertex is pushed out a fixed number of pixels (fringe vertices only), the
// clip-space direction in which it moves with the width gain, and the
// colour (not premultiplied).
struct SEkLineVertex {
    float pos[2];
    float posOffset[2];
    float posNormal[2];
    float color[4];
};
static_assert(sizeof(SEkLineVertex) == 40, "SEkLineVertex is the 40-byte vertex buffer format");

// One drawable piece of a line: indexed triangles, three 16-bit indices each.
struct SEkLineMesh {
    std::vector<SEkLineVertex> vertices;
    std::vector<uint16_t> indices;
};

enum EkLineCapStyle : int32_t {
    EkLineCapFlat = 0, // the band ends square at the end points
    EkLineCapRound = 2,
};

enum EkLineJoinStyle : int32_t {
    EkLineJoinBevel = 0,
    EkLineJoinRound = 2,
};

// Largest vertex count one mesh may have: its indices are 16-bit.
constexpr int32_t EkMaxLineMeshVertices = 65536;
