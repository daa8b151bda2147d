#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// Face boxes: left, top, right, bottom; right and bottom inclusive.
struct SEkFaceBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};
struct SEkFaceIntBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Grows a box by a fraction of its whole-pixel size on every side, within
// [0, limitWidth - 1] x [0, limitHeight - 1].
SEkFaceBox EkFaceExpandBox(int32_t limitWidth, int32_t limitHeight, const SEkFaceBox& box,
                           float fraction);

// A square crop around a box with a margin (larger by a fifth for a box that
// reaches outside the limits); the previous crop is kept while the box stays
// inside it with half a margin to spare. squared may extend past the limits;
// clipped is its part inside them.
void EkFaceSquareCrop(int32_t limitWidth, int32_t limitHeight, const SEkFaceBox& box, float margin,
                      bool hasPrevious, const SEkFaceIntBox& previous, SEkFaceIntBox* squared,
                      SEkFaceIntBox* clipped);

// A plane layout starting at the box's top-left corner (YUV chroma at half
// resolution), with the same line sizes.
SEkImagePlanes EkFaceCropPlanes(const SEkImagePlanes& planes, const SEkFaceIntBox& box,
                                int32_t format);

// Even left and top, odd right and bottom, so YUV 4:2:0 crops keep whole
// chroma samples: Inside rounds left and top up, Down rounds them down;
// both round right and bottom down. Negative left and top become 0.
SEkFaceIntBox EkFaceAlignBoxInside(const SEkFaceIntBox& box);
SEkFaceIntBox EkFaceAlignBoxDown(const SEkFaceIntBox& box);

// Clips a box to the limits, widens one that is more than four times as high
// as wide (or the reverse) by a quarter, and grows sides below 16 pixels,
// each towards the side with more room.
SEkFaceBox EkFaceNormaliseBox(const SEkFaceBox& box, int32_t limitWidth, int32_t limitHeight);

// Whether a crop lies inside a width x height frame and is over 19 pixels on
// both sides; a right (bottom) edge equal to the width (height) is first
// pulled in by one, in place.
bool EkFaceIsUsableCrop(SEkFaceIntBox* box, int32_t width, int32_t height);

// Bytes to floats (0 to 255, not scaled), columns x channels values per row,
// rows stored without gaps.
void EkFaceBytesToFloats(const uint8_t* source, int32_t lineSize, int32_t columns, int32_t rows,
                         float* destination, int32_t channels);
