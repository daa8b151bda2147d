/*
 * Builds an indexed sphere by stacking rings of vertices from bottom to top. One table of sines
 * and cosines is computed up front and scaled by each ring's radius, so all rings share the same
 * angles. The vertex loop and the index loop both rely on the numbering ring * kRingSize + slice.
 */
#include "engine/storyboard3d/geometry/Ek3DGeometryShpere.h"

#include <cmath>

namespace {

constexpr uint32_t kSlices = 60;
constexpr uint32_t kStacks = 30;
constexpr uint32_t kRingSize = kSlices + 1;

} // namespace

bool CEk3DGeometryShpere::generate(float radius, uint32_t attributes)
{
    // That is 61 * 31 = 1891 vertices and 30 * 60 * 6 = 10800 indices, so each vertex number fits
    // in 16 bits.
    if (!prepareStorage(Ek3DTriangleList, kRingSize * (kStacks + 1), kStacks * kSlices * 6,
                        attributes))
        return false;
    float cosines[kRingSize], sines[kRingSize];
    for (uint32_t k = 0; k < kSlices; ++k) {
        // Steps of 6 degrees: slice 0 lies on +x, slice 15 on -z and slice 45 on +z.
        const double theta = M_PI / 2 + k * M_PI / 30;
        cosines[k] = float(std::cos(theta));
        sines[k] = float(std::sin(theta));
    }
    // Copied rather than computed, because rounding at a full turn could give slightly different
    // values and leave a hairline gap at the seam.
    cosines[kSlices] = cosines[0];
    sines[kSlices] = sines[0];

    float* positions = positionData();
    float* texCoords = texCoordData();
    float* normals = normalData();
    for (uint32_t i = 0; i <= kStacks; ++i) {
        // The poles are exact: a ring of radius 0 at -r and +r.
        const bool pole = i == 0 || i == kStacks;
        const double phi = -M_PI / 2 + i * M_PI / kStacks;
        const float ringRadius = pole ? 0.0f : float(radius * std::cos(phi));
        const float y = i == 0 ? -radius : i == kStacks ? radius : float(radius * std::sin(phi));
        for (uint32_t k = 0; k <= kSlices; ++k) {
            const uint32_t vertex = i * kRingSize + k;
            const float position[3] = {sines[k] * ringRadius, y, cosines[k] * ringRadius};
            for (int axis = 0; axis < 3; ++axis) {
                positions[vertex * 3 + axis] = position[axis];
                if (normals)
                    normals[vertex * 3 + axis] = position[axis];
            }
            if (texCoords) {
                texCoords[vertex * 2] = float(k) / kSlices;
                texCoords[vertex * 2 + 1] = float(i) / kStacks;
            }
        }
    }
    uint16_t* index = index16Data();
    for (uint32_t i = 0; i < kStacks; ++i)
        for (uint32_t k = 0; k < kSlices; ++k) {
            // g is the lower vertex of the cell and g + kRingSize the one above it. Seen from
            // outside, both triangles run counter-clockwise. In the lowest and highest rows one of
            // the two has no area, since its pole vertices coincide.
            const auto g = uint16_t(i * kRingSize + k);
            const uint16_t cell[6] = {uint16_t(g + kRingSize),     g, uint16_t(g + kRingSize + 1),
                                      uint16_t(g + kRingSize + 1), g, uint16_t(g + 1)};
            for (uint16_t value : cell)
                *index++ = value;
        }
    finishGenerating(EkSphereBoundingBox(radius));
    return true;
}
