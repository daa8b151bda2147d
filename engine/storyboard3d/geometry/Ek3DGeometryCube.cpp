#include "engine/storyboard3d/geometry/Ek3DGeometryCube.h"

namespace {

constexpr uint32_t kFaceCells = 20;
constexpr uint32_t kFaceSide = kFaceCells + 1;

// One face: the axis it is fixed on and the side (-1 or +1 of half the size),
// the axes u and v run along and the direction each runs in.
struct SFace {
    int fixedAxis;
    float fixedSide;
    int uAxis;
    float uDirection;
    int vAxis;
    float vDirection;
};

// Seen from outside, u runs right and v up on every face, so that the quads
// wind counter-clockwise outward.
constexpr SFace kFaces[6] = {
    {0, -1.0f, 2, +1.0f, 1, +1.0f}, // x = -w/2
    {0, +1.0f, 2, -1.0f, 1, +1.0f}, // x = +w/2
    {1, -1.0f, 0, +1.0f, 2, +1.0f}, // y = -h/2
    {1, +1.0f, 0, +1.0f, 2, -1.0f}, // y = +h/2
    {2, -1.0f, 0, -1.0f, 1, +1.0f}, // z = -d/2
    {2, +1.0f, 0, +1.0f, 1, +1.0f}, // z = +d/2
};

} // namespace

bool CEk3DGeometryCube::generate(float width, float height, float depth, bool simple,
                                 uint32_t attributes)
{
    const uint32_t side = simple ? 2 : kFaceSide;
    const uint32_t cells = side - 1;
    if (!prepareStorage(Ek3DTriangleList, 6 * side * side, 6 * cells * cells * 6, attributes))
        return false;
    const float half[3] = {width / 2, height / 2, depth / 2};
    float* positions = positionData();
    float* texCoords = texCoordData();
    float* normals = normalData();
    uint16_t* index = index16Data();
    for (uint32_t f = 0; f < 6; ++f) {
        const SFace& face = kFaces[f];
        const float fixed = face.fixedSide * half[face.fixedAxis];
        const float normalSign = fixed > 0.0f ? 1.0f : -1.0f;
        const uint32_t base = f * side * side;
        // Vertex base + side * j + k sits at u = k / cells, v = j / cells; the
        // simple quad lists the same four corners as (0,1), (0,0), (1,1), (1,0).
        const auto vertexAt = [&](uint32_t j, uint32_t k) {
            return simple ? base + (k << 1) + (1 - j) : base + side * j + k;
        };
        for (uint32_t j = 0; j < side; ++j)
            for (uint32_t k = 0; k < side; ++k) {
                const float u = float(k) / float(cells);
                const float v = float(j) / float(cells);
                const uint32_t vertex = vertexAt(j, k);
                float* position = positions + vertex * 3;
                position[face.fixedAxis] = fixed;
                position[face.uAxis] =
                    face.uDirection * (-half[face.uAxis] + u * 2 * half[face.uAxis]);
                position[face.vAxis] =
                    face.vDirection * (-half[face.vAxis] + v * 2 * half[face.vAxis]);
                if (texCoords) {
                    texCoords[vertex * 2] = u;
                    texCoords[vertex * 2 + 1] = v;
                }
                if (normals) {
                    float* normal = normals + vertex * 3;
                    normal[0] = normal[1] = normal[2] = 0.0f;
                    normal[face.fixedAxis] = normalSign;
                }
            }
        for (uint32_t j = 0; j < cells; ++j)
            for (uint32_t k = 0; k < cells; ++k) {
                const auto a = uint16_t(vertexAt(j + 1, k));
                const auto b = uint16_t(vertexAt(j, k));
                const auto a1 = uint16_t(vertexAt(j + 1, k + 1));
                const auto b1 = uint16_t(vertexAt(j, k + 1));
                const uint16_t cell[6] = {a, b, a1, a1, b, b1};
                for (uint16_t value : cell)
                    *index++ = value;
            }
    }
    finishGenerating(EkCubeBoundingBox(width, height, depth));
    return true;
}
