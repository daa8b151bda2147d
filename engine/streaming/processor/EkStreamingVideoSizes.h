#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

// The sizes the streaming context asks the engine to render at: the preview
// size that fits a live window, and the size, flags and settings of an export.

// The preview size of a timeline in a live window of viewWidth x viewHeight
// device pixels: 16-aligned, at least 256 pixels on the window's limiting
// side, never above the timeline's size, and the full size when that saves
// under 10 %. Square pixels; the proxy scale is the reduced side ratio.
SEkVideoResolution EkProxyVideoResolution(const SEkVideoResolution& timeline, int32_t viewWidth,
                                          int32_t viewHeight);

// Output height of a resolution grade: 1 480, 2 720, 3 1080, 4 2160, 256 the
// custom height; any other grade 360.
uint32_t EkCompileVideoHeightOfGrade(uint32_t grade, uint32_t customHeight);
// The output size of a grade for a timeline: the height of the grade and the
// width of the timeline's display aspect ratio, each rounded up to a
// multiple of 16 (or 2) unless it is a common video dimension.
void EkComputeCompileVideoSize(uint32_t grade, uint32_t customHeight,
                               const SEkVideoResolution& timeline, bool alignTo16, uint32_t* width,
                               uint32_t* height);
// The export resolution of a computed size: the timeline's own resolution
// when the size exceeds it (unless allowLarger), else the size in square
// pixels with the timeline's bit depth and the reduced scale between them.
SEkVideoResolution EkCompileOutputResolution(const SEkVideoResolution& timeline, uint32_t width,
                                             uint32_t height, bool allowLarger);

// Compile flags that change the size and are not passed to the engine.
enum EkCompileSizeFlags : uint32_t {
    EkCompileAlignTo2 = 0x100,
    EkCompileAllowLargerThanTimeline = 0x800,
};
// The engine flags of the compile flags, bit by bit.
uint32_t EkEngineFlagsFromCompileFlags(uint32_t compileFlags);

// The caller's configuration with "video-bitrate-grade" (0, 1, or 2 for any
// other grade) and "video-bitrate-multiplier" added where the caller has not
// set them.
EkVariantMap EkMergeCompileConfiguration(const EkVariantMap& configuration, int32_t bitrateGrade,
                                         float bitrateMultiplier);
// "fps-num" / "fps-den" of the configuration when both read as integers
// above 0, else the timeline's frame rate.
SEkRational EkCompileFrameRate(const EkVariantMap& configuration,
                               const SEkRational& timelineFrameRate);
// Whether "video-encoder-name" names the GIF encoder, in any case.
bool EkIsGifCompile(const EkVariantMap& configuration);
