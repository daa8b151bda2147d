#pragma once

#include <array>
#include <cstdint>

// The fixed index data the storyboard uploads once per renderer.

// The bordered quad of a track: vertices 0 to 3 are the inner corners
// (top-left, bottom-left, top-right, bottom-right), 4 to 11 the fringe, two
// per corner; 14 triangles.
constexpr int32_t kEkStoryboardQuadIndexCount = 42;
const std::array<uint16_t, kEkStoryboardQuadIndexCount>& EkStoryboardQuadIndices();

// The disc of the text drawing: vertex 0 the centre, then the inner and the
// outer ring of kEkStoryboardDiscSegments vertices each; a fan over the
// inner ring, then two triangles per segment between the rings.
constexpr int32_t kEkStoryboardDiscSegments = 84;
constexpr int32_t kEkStoryboardDiscVertexCount = 2 * kEkStoryboardDiscSegments + 1;
constexpr int32_t kEkStoryboardDiscVertexBytes = 16;
constexpr int32_t kEkStoryboardDiscIndexCount = 9 * kEkStoryboardDiscSegments;
void EkWriteStoryboardDiscIndices(uint16_t* indices);
