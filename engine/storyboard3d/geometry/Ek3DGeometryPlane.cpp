/*
 * Builds a flat rectangle either as a four-vertex strip without indices or as an indexed grid.
 * Both forms share one vertex writer that maps u and v in 0..1 to a position, so texture
 * coordinates and positions cannot drift apart. Storage is prepared first for the exact counts,
 * then filled, and finishGenerating comes last with the box.
 */
#include "engine/storyboard3d/geometry/Ek3DGeometryPlane.h"

namespace {

constexpr uint32_t kGridCells = 25;
constexpr uint32_t kGridSide = kGridCells + 1;

} // namespace

bool CEk3DGeometryPlane::generate(float width, float height, bool simple, uint32_t attributes)
{
    // The grid form needs 26 * 26 = 676 vertices and 25 * 25 * 6 = 3750 indices; the largest
    // index, 675, fits the 16-bit index block.
    const uint32_t vertexCount = simple ? 4 : kGridSide * kGridSide;
    const uint32_t indexCount = simple ? 0 : kGridCells * kGridCells * 6;
    if (!prepareStorage(simple ? Ek3DTriangleStrip : Ek3DTriangleList, vertexCount, indexCount,
                        attributes))
        return false;
    float* positions = positionData();
    float* texCoords = texCoordData();
    float* normals = normalData();
    const auto writeVertex = [&](uint32_t vertex, float u, float v) {
        positions[vertex * 3] = -width / 2 + u * width;
        positions[vertex * 3 + 1] = -height / 2 + v * height;
        positions[vertex * 3 + 2] = 0.0f;
        if (texCoords) {
            texCoords[vertex * 2] = u;
            texCoords[vertex * 2 + 1] = v;
        }
        if (normals) {
            normals[vertex * 3] = 0.0f;
            normals[vertex * 3 + 1] = 0.0f;
            normals[vertex * 3 + 2] = 1.0f;
        }
    };
    if (simple) {
        // Upper left, lower left, upper right, lower right: one strip.
        writeVertex(0, 0.0f, 1.0f);
        writeVertex(1, 0.0f, 0.0f);
        writeVertex(2, 1.0f, 1.0f);
        writeVertex(3, 1.0f, 0.0f);
    }
    else {
        for (uint32_t row = 0; row < kGridSide; ++row)
            for (uint32_t column = 0; column < kGridSide; ++column)
                writeVertex(row * kGridSide + column, float(column) / kGridCells,
                            float(row) / kGridCells);
        uint16_t* index = index16Data();
        for (uint32_t row = 0; row < kGridCells; ++row)
            for (uint32_t column = 0; column < kGridCells; ++column) {
                // a is the cell's lower left vertex. The first cell gives 26, 0, 27 and 27, 0, 1:
                // two triangles, both counter-clockwise seen from +z, the side the normals point
                // to.
                const auto a = uint16_t(row * kGridSide + column);
                const uint16_t cell[6] = {
                    uint16_t(a + kGridSide),     a, uint16_t(a + kGridSide + 1),
                    uint16_t(a + kGridSide + 1), a, uint16_t(a + 1)};
                for (uint16_t value : cell)
                    *index++ = value;
            }
    }
    finishGenerating(EkPlaneBoundingBox(width, height));
    return true;
}
