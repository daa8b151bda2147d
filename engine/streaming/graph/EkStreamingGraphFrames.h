#pragma once

#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

class IEkStreamingGraphHost;
struct IEkVideoFrame;

// Small frame helpers shared by the graph and its nodes.

// The frame with a reference added (none stays none).
IEkVideoFrame* EkGraphAddRef(IEkVideoFrame* frame);
// Releases the frame when there is one.
void EkGraphRelease(IEkVideoFrame* frame);
bool EkGraphIsGpuFrame(IEkVideoFrame* frame);
// RGBA16F for half-float frames, RGBA8 otherwise.
int32_t EkGraphTexturePixelFormat(bool halfFloat);
// A new GPU frame from the host's allocator with the model's rectangle,
// pixel aspect ratio, proxy scale and rotation; null when it fails.
IEkVideoFrame* EkGraphAllocateLike(IEkStreamingGraphHost* host, IEkVideoFrame* model,
                                   int32_t pixelFormat);
// A new GPU frame of a resolution at rotation 0.
IEkVideoFrame* EkGraphAllocate(IEkStreamingGraphHost* host, const SEkVideoResolution& resolution,
                               int32_t pixelFormat);
// The frame's width, height, pixel aspect ratio and proxy scale with the
// given HDR mode.
SEkVideoResolution EkGraphFrameGeometry(IEkVideoFrame* frame, int hdrMode);
SEkEffectOutputSpec EkGraphOutputSpec(const SEkVideoResolution& resolution);
