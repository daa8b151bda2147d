#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// A new host frame from the allocator holding the picture turned upright by
// quarter turns clockwise (mirrored left to right first when `mirror` is
// set, read bottom-up when `flipSource` is set), cut around its centre to
// the aspect ratio as EkComputeRotatedFitSize does; pixel aspect ratio and
// proxy scale 1/1, rotation 0. Pixel formats YUV420P, NV12, NV21, RGBA, BGRA
// and YUV420P10 only (others: EkErrInvalidArg); `aspectRatio` may be null.
// The out frame is set only on success.
EkResult EkCropRotateHostFrame(const SEkImagePlanes* source, int32_t pixelFormat, uint32_t width,
                               uint32_t height, int32_t quarterTurns, bool mirror, bool flipSource,
                               const SEkRational* aspectRatio, IEkVideoFrameAllocator* allocator,
                               IEkVideoFrame** frame);
