#pragma once

#include "engine/project/effects/EkFaceLandmarks2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A cheek patch of the 106-point face as a rectangle in normalised device
// coordinates of the output (y up), with its weight in the mean colour.
struct SEkSkinColorPatch {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    double weight = 0.0;
};

// The number of points the cheek patches are found on.
constexpr size_t kEkSkinColorLandmarkCount = 106;

// The two cheek patches of 106 landmarks in pixels of an output of
// `width` x `height`: centred on the midpoints of points 6 and 82 and of
// points 83 and 26, 0.85 of the distance between them wide.
std::array<SEkSkinColorPatch, 2> EkSkinColorPatches(const std::vector<SEkLandmark2D>& points,
                                                    int32_t width, int32_t height);

// The four 16-byte vertices (screen corner, texture coordinate) that draw
// the patch over the whole destination, sampled from a texture stored
// bottom-up or top-down.
std::array<float, 16> EkSkinColorPatchVertices(const SEkSkinColorPatch& patch, bool bottomUp);

// Where the texels of a square of side `side`, drawn over with `vertices`
// (as EkSkinColorPatchVertices gives them), sample their texture: the
// texel at column x and row y (rows counted as the target stores them)
// samples (uOrigin + x uStep, vOrigin + y vStep).
struct SEkSkinColorTexelMap {
    float uOrigin = 0.0f, uStep = 0.0f, vOrigin = 0.0f, vStep = 0.0f;
};
SEkSkinColorTexelMap EkSkinColorTexelMap(const std::array<float, 16>& vertices, int32_t side);

// The sides of the square frames that reduce a square of side `side` to one
// pixel by halving from the next power of two: 1280 gives 1024, 512, ..., 1.
std::vector<int32_t> EkSkinColorReductionSides(int32_t side);
