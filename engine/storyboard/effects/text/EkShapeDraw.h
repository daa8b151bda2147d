#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/storyboard/effects/effect/EkStoryboardPipelines.h"
#include "engine/storyboard/effects/effect/EkStoryboardTrackQuad.h"

#include <cstdint>
#include <vector>

class CXraTexture;

// Where a shape program draws: a texture of the format variant (0 RGBA8,
// 1 RGBA16F), its contents kept, the viewport over all of it.
struct SEkShapeTarget {
    CXraTexture* texture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t variant = 0;
};

// One textured quad of a shape program: the quad (scene rectangle) under
// `mvp`, the shape texture and what the program's uniform block holds.
struct SEkShapeDraw {
    CEkStoryboardPipelines::Program program = CEkStoryboardPipelines::Shape;
    int32_t blendIndex = 1;
    SEkRect quad;
    CXraTexture* texture = nullptr;
    CEkMatrix4x4 mvp;
    SEkColor shapeColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool useShapeColor = false;
    float rgbGain = 1.0f;
    // Masked programs: the mask and where each corner samples it
    // (top-left, bottom-left, top-right, bottom-right).
    CXraTexture* mask = nullptr;
    SEkStoryboardCorners maskCorners{};
    bool useAlphaMask = false;
    float lowProgressEdge = 0.0f;
    float highProgressEdge = 0.0f;
    // Karaoke programs.
    float karaokeColorDiff[3] = {0.0f, 0.0f, 0.0f};
    float karaokeFactor = 0.0f;
    bool onlyDrawKaraoke = false;
    // Unmasked programs: quads drawn together as one triangle strip of
    // (position, texture coordinate) vertices, in place of `quad`.
    std::vector<float> strip;
};

// The mask coordinates of a quad inside a mask rectangle (scene units), or
// the unit square's when the shape is its own mask.
SEkStoryboardCorners EkShapeMaskCorners(const SEkRect& quad, const SEkRect& maskRect,
                                        bool shapeIsMask);
