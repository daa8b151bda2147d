#pragma once

#include "engine/render/image/EkColorCoefficients.h"
#include "engine/render/image/EkImageRows.h"

#include <cstdint>

// SSE2 row kernels of the conversion steps. Each handles whole groups of
// pixels from the start of a row, never touching a byte past the row's
// width, and returns how many pixels it did; scalar code finishes the row.

// One row of 4:2:0 YUV to RGB (pixelBytes 3) or RGBA (pixelBytes 4, A 255).
uint32_t EkcYuvToRgbRowSse2(const uint8_t* luma, const SEkChromaRow& chroma, uint8_t* out,
                            uint32_t width, const SEkYuvToRgbCoefficients& k, int pixelBytes);
// One row of four-byte pixels with bytes 0 and 2 swapped (RGBA and BGRA).
uint32_t EkcSwapRedBlueRowSse2(const uint8_t* in, uint8_t* out, uint32_t width);
// One row of RGBA to ARGB.
uint32_t EkcRgbaToArgbRowSse2(const uint8_t* in, uint8_t* out, uint32_t width);
// One row of RGBA to luma.
uint32_t EkcRgbaToLumaRowSse2(const uint8_t* in, uint8_t* luma, uint32_t width,
                              const SEkRgbToYuvCoefficients& k);
// The chroma of a row pair of RGBA (2x2 box averages); returns pixels done,
// a multiple of 8.
uint32_t EkcRgbaToChromaRowSse2(const uint8_t* top, const uint8_t* bottom,
                                const SEkChromaRow& chroma, uint32_t width,
                                const SEkRgbToYuvCoefficients& k);
