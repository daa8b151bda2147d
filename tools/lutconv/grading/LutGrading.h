#pragma once

#include "engine/core/kernel/EkResult.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class LutInfo;

// A colour grading kept as a small text file and baked into a 3D LUT: one
// tone curve applied to red, green and blue alike, a gain per channel that
// tilts the colour balance, then a saturation change about the Rec. 709
// luma. The file's lines:
//   levels N          grid levels per axis of the baked table
//   point IN OUT      a curve point; inputs rise from 0 to 1, both ends given
//   gain R G B        multiplies each channel after the curve; 1 1 1 unless given
//   saturation S      1 leaves colours as the curve made them
// Blank lines and lines starting with '#' are comments.
struct LutGrading {
    uint32_t levelCount = 0;
    std::vector<std::pair<float, float>> curve;
    float gain[3] = {1.0f, 1.0f, 1.0f};
    float saturation = 1.0f;
};

// EkErrFileOpen when the file cannot be read, EkErrInvalidArg on a line it
// does not understand or a curve that does not run from 0 to 1.
EkResult LutReadGrading(const QString& path, LutGrading* grading);

// The graded colour of rgb, each component within 0 to 1.
void LutApplyGrading(const LutGrading& grading, float rgb[3]);

// The grading as a 3D table of its levels, ready for LutInfo::writeXsLut.
EkResult LutBakeGrading(const LutGrading& grading, LutInfo* lut);
