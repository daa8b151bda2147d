#pragma once

#include "engine/project/EkTimelineSettings.h"

#include <cstdint>

struct SEkFrameSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The size to decode an image at so that it fits the limit box, whose sides
// are first ordered like the image's (landscape or portrait); (-1, -1) when
// the image already fits, meaning full size, or for a negative input.
SEkFrameSize EkComputeDownscaleSize(int32_t limitWidth, int32_t limitHeight, int32_t imageWidth,
                                    int32_t imageHeight);

// The size image clips are uploaded at for a timeline: timelines below
// 1920 x 1080 pixels decode images at the 1080p box of their orientation.
SEkFrameSize EkComputeImageUploadSize(const SEkVideoResolution& video);

// The timeline size at a proxy scale: rounded to nearest, then, for a side
// that changed, aligned up (width to 16, height to 4) and raised to at least
// 128 x 72. A scale that is not positive leaves the size as it is.
SEkVideoResolution EkScaleVideoResolution(const SEkVideoResolution& video,
                                          const SEkRational& proxyScale);

// The size halved, and its proxy scale with it, until it has at most
// `largestArea` pixels (0 for no limit): the same picture at a half, a
// quarter... of the resolution. Odd sides round up.
SEkVideoResolution EkHalveToArea(const SEkVideoResolution& video, uint64_t largestArea);

// The most pixels of a clip's picture worked on at its own size that a
// video processor's frame pool of that many bytes holds: its upload, its
// copy at that size and an effect's output at once, four bytes a pixel.
uint64_t EkLargestOwnPictureArea(uint32_t processorPoolBytes);

// Engine resolution flags that size the frame pools.
enum EkFramePoolResolutionFlags : uint32_t {
    EkFramePool4K = 0x4,
    EkFramePool8K = 0x10,
    EkFramePool16K = 0x100,
};

// Component kinds with a frame pool of their own.
enum EkFramePoolComponent : int32_t {
    EkFramePoolVideoSource = 1,
    EkFramePoolVideoProcessor = 4,
    EkFramePoolFileWriter = 8,
};

// The default frame-memory budget in bytes of a component for the engine's
// resolution flags (the largest flag wins); 0 for other kinds.
uint32_t EkComputeFramePoolBudget(int32_t componentKind, uint32_t engineFlags);
