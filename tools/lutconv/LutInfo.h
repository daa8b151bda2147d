#pragma once

#include "engine/core/kernel/EkResult.h"

#include <QString>

#include <cstdint>
#include <vector>

// A colour look-up table read from a source file: a 3D grid of N levels per
// axis, or three curves of N points. Components are in the engine's LUT file
// order: for a 3D table grid point (r, g, b) is entry (r N + g) N + b with
// three components; curves are planar, N red, N green, N blue.
class LutInfo {
public:
    LutInfo() = default;
    virtual ~LutInfo() = default;

    // Writes the engine's LUT file with the given version: 0, or
    // EkErrFileOpen when the file cannot be opened for writing.
    EkResult writeXsLut(uint32_t version, const QString& outputPath) const;

    bool is3D = false;
    // Input value of each grid index.
    std::vector<float> levels;
    uint32_t N = 0;
    // tableF's components as bytes: value x 255 rounded, clamped to 0..255.
    std::vector<uint8_t> table8;
    std::vector<float> tableF;
};
