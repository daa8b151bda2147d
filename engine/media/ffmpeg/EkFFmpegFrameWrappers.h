#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkResult.h"

#include <cstdint>

struct AVFrame;
struct IEkAudioSamples;
struct IEkVideoFrame;

// Frame attributes written from FFmpeg's colour description, beside the
// transfer and HDR ones of EkVideoFrame.h.
constexpr char EkFrameAttrColorPrimaries[] = "color-primaries";

// Wraps a decoded audio frame (a clone of it) as a sample buffer whose
// capacity and actual count are sampleCount. The caller keeps its frame.
EkResult EkCreateAudioSamplesFromAVFrame(const AVFrame* frame, int32_t sampleCount,
                                         int64_t timestamp, IEkAudioSamples** samples);

// Wraps a decoded picture: a clone of it when the engine holds its pixel
// format, else (and for ten-bit formats when convertDeepFormats is set) an
// 8-bit 4:2:0 host copy. Colour, range and HDR data become frame attributes.
// A picture scaled to a target's grid carries that target's proxy scale.
EkResult EkCreateVideoFrameFromAVFrame(const AVFrame* frame, int32_t displayRotation,
                                       bool nonPremultiplied, bool convertDeepFormats,
                                       IEkVideoFrame** result,
                                       const SEkRational& proxyScale = {1, 1});
