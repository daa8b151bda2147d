#pragma once

#include <cstdint>

// The engine's LUT file (".xslut"), little-endian:
//   0  ".XS-LUT "                     8 bytes
//   8  version                        the engine reads only 1
//   12 N, grid levels per axis        the engine reads 1 to 65
//   16 data type                      0: 8-bit components
//   20 3D flag                        1: N^3 entries; 0: three curves of N
//   24 two reserved words
//   32 level table offset (64-bit)    48 in our files
//   40 data offset (64-bit)           48 + 4 N in our files
// then N float levels and the components: for a 3D table the entry of grid
// point (r, g, b) is number (r N + g) N + b, three bytes red, green, blue;
// curves are planar, N red, N green, N blue.
constexpr char EkLutSignature[8] = {'.', 'X', 'S', '-', 'L', 'U', 'T', ' '};
constexpr uint32_t EkLutHeaderSize = 48;
constexpr uint32_t EkLutDataTypeUInt8 = 0;
constexpr uint32_t EkLutReadableVersion = 1;
constexpr uint32_t EkLutMaxLevels = 65;
constexpr uint32_t EkLutOffsetsAt = 32;

// Offsets of the fields that readers use.
constexpr uint32_t EkLutVersionAt = 8;
constexpr uint32_t EkLutLevelCountAt = 12;
constexpr uint32_t EkLutDataTypeAt = 16;
constexpr uint32_t EkLut3DFlagAt = 20;
