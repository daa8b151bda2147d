#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include "engine/core/geometry/EkRational.h"

struct AVPacket;
struct AVStream;

// The mappings and conventions every FFmpeg user of the engine shares.

// The engine pixel-format id of an FFmpeg format; -1 for formats the engine
// does not hold. Full-range YUVJ formats map onto their limited twins.
int32_t EkFromAVPixelFormat(AVPixelFormat format);
// Whether pictures of the FFmpeg format carry alpha.
bool EkPixelFormatHasAlpha(AVPixelFormat format);
// AV_PIX_FMT_NONE for ids without one (the texture formats among them).
AVPixelFormat EkToAVPixelFormat(int32_t format);
// The engine's sample formats are FFmpeg's numbers; others give NONE.
AVSampleFormat EkToAVSampleFormat(int32_t format);

// Microseconds to subtract from the stream's times: its start when it starts
// more than 10 seconds in, else 0.
int64_t EkGetStreamStartOffset(const AVStream* stream);

// The pixel aspect ratio of a picture: the given sample aspect ratio in
// lowest terms, 1:1 when it is missing. The PAL and NTSC sizes 720x576 and
// 720x486 default to 16:15 and 9:10 and keep a given ratio unreduced.
SEkRational EkPixelAspectRatioOf(int width, int height, AVRational sampleAspectRatio);

// Clears the packet's data and size and initialises it; null is ignored.
void EkInitPacket(AVPacket* packet);

// BT.2020 primaries with a D65 white point, minimum luminance 0.1 and the
// given maximum. The presence flags are left to the caller.
void EkFillMasteringDisplayMetadata(const float* maxLuminance,
                                    AVMasteringDisplayMetadata* metadata);
