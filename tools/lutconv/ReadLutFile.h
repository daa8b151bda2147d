#pragma once

#include "engine/core/kernel/EkResult.h"

#include <QString>

#include <cstdint>

class LutInfo;

// Reads a source LUT file into record, chosen by the file's suffix: "lut",
// "vf", "3dl", "cube", "dxlut" or "cms" (any case). Results: 0;
// EkErrFileOpen when the file is missing or cannot be opened;
// EkErrUnsupportedFileType for another suffix; EkErrUnexpected when the
// content does not fit the format or there is no record. A failure leaves
// the record partly filled.
EkResult ReadLutFile(const QString& path, LutInfo* record);

// The readers of the six formats; each first checks its own suffix.
EkResult Read3dlLut(const QString& path, LutInfo* record);
EkResult ReadCmsFileLut(const QString& path, LutInfo* record);
EkResult ReadCubeLut(const QString& path, LutInfo* record);
EkResult ReadDxLut(const QString& path, LutInfo* record);
EkResult ReadTextLut(const QString& path, LutInfo* record);
EkResult ReadVfLut(const QString& path, LutInfo* record);

// Resamples three curves of n points at levels (rising) to m evenly spaced
// points, linearly between the neighbouring source points.
void ResampleLut1D(const float* levels, const float* red, const float* green, const float* blue,
                   uint32_t n, float* outRed, float* outGreen, float* outBlue, uint32_t m);
