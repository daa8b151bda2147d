#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// Splits packed 4:2:2 with 16-bit samples (Y0 U Y1 V, values in the low 10
// bits, plus 1024 when biased) into ten-bit layouts. 4:2:0 targets take
// chroma from the first row of each row pair.
void EkcYuyv16ToP010(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                     uint32_t width, uint32_t height, bool biased);
void EkcYuyv16ToYuv422P10(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                          uint32_t width, uint32_t height, bool biased);
void EkcYuyv16ToYuv420P10(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                          uint32_t width, uint32_t height, bool biased);
// P010 samples to low-bit values plus bias, both images in P010 geometry.
void EkcP010ToBiasedSamples(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                            uint32_t width, uint32_t height, uint16_t bias);
