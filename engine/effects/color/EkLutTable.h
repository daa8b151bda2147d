#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSize.h"
#include "engine/render/api/XraTexture.h"

#include <array>
#include <cstdint>
#include <memory>

struct IEkVideoEffectResourceManager;

// A colour table of the LUT effect as textures of the current render context.
struct SEkLutTable {
    // LUT files: N^2 x N RGBA8 texels, row r holding one red level and in it N blocks of N texels
    // for the green levels with the blue levels side by side. PNG tables: the image.
    CXraRef<CXraTexture> table;
    // LUT files: 256 x 1 R8, the texel position of each input byte among the levels.
    CXraRef<CXraTexture> shaper;
    uint32_t size = 0;
    bool uniformLevels = false;
    bool png = false;
    // PNG tables: tiles per side; the image holds quads^2 tiles of quads^2 x quads^2 pixels.
    int32_t quads = 0;
};

// Whether the levels are 0, 1 / (N - 1), ..., 1 to within 2^-9.
bool EkLutLevelsAreUniform(const float* levels, uint32_t n);

// The shaper of strictly increasing levels: byte j is 255 times the texel-centre position at
// which the input j / 255 lies among the levels, interpolated between neighbouring levels and
// held at the end levels outside them.
std::array<uint8_t, 256> EkLutShaperBytes(const float* levels, uint32_t n);

// The tiles per side of a PNG table of this size: Q for a square image Q^3 pixels wide (Q at
// least 2), else 0.
int32_t EkLutPngQuads(const SXraSize& size);

// The table of a path: a ".png" (any case) image of square tiles or a 3D LUT file. Null, with the
// reason logged, when the file cannot be read or holds no usable table.
std::unique_ptr<SEkLutTable> EkLoadLutTable(const CEkString& path,
                                            IEkVideoEffectResourceManager* manager);
