#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

struct AVFrame;

// Converts a decoded picture into the 8-bit 4:2:0 planes of a host image of
// the same size: ten-bit 4:2:0 and 4:2:2 by the engine's own conversions,
// 4:1:1 by averaging chroma row pairs, everything else through FFmpeg's
// scaler with point sampling, into the YUV matrix (an EkYuvColorMatrix) and
// range given, which the picture's own YUV samples keep. EkErrUnexpected
// when the scaler cannot be made or gives fewer rows than the picture has.
EkResult EkConvertAVFrameToYuv420P(const AVFrame* frame, const SEkImagePlanes& destination,
                                   int32_t yuvMatrix, bool fullRange);

// Converts a decoded picture that carries alpha into the 8-bit straight RGBA
// of a host image of the same size through FFmpeg's scaler, reading its YUV
// samples in the matrix and range given; the 4:2:0 planes would lose the
// alpha. EkErrUnexpected as above.
EkResult EkConvertAVFrameToRgba(const AVFrame* frame, const SEkImagePlanes& destination,
                                int32_t yuvMatrix, bool fullRange);
