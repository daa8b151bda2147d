#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// Turns a thresholded RGBA mask into a mask of its small connected spots:
// pixels whose first byte lies in low..high are joined into components, and
// those whose weight (labels handed out plus merges recorded) lies in
// minimumWeight..maximumWeight become 0xFF in all four bytes, everything
// else 0. Border pixels never survive. Only RGBA is processed, and only when
// the destination rows hold 4 * width bytes; otherwise nothing happens.
void EkFilterMaskComponents(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                            int32_t format, uint32_t width, uint32_t height, float low, float high,
                            uint32_t minimumWeight, uint32_t maximumWeight);
