#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// Keeps the small bright spots of an RGBA mask (pixel format 10 only; any
// other format leaves the destination untouched). A pixel of the interior
// (rows and columns 1 to size - 2) is bright when its first byte lies within
// low..high; bright pixels join their left, upper and upper-left neighbours
// into regions. Every pixel of a region whose pixel count lies within
// minimumSize..maximumSize becomes 255 in all four bytes, every other pixel
// 0; the border rows and columns are always 0.
void EkcKeepSmallComponents(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                            int32_t format, uint32_t width, uint32_t height, float low, float high,
                            uint32_t minimumSize, uint32_t maximumSize);
