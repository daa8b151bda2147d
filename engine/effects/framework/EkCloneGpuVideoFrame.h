#pragma once

#include "engine/core/kernel/EkResult.h"

#include <cstdint>

struct IEkVideoFrame;
struct IEkVideoEffectResourceManager;

// A new GPU frame from the manager's GPU allocator with the source's pixel
// format, rectangle, pixel aspect ratio, proxy scale and display rotation,
// holding a copy of the source drawn with EkCopyGpuVideoFrame (`mirror` and
// `invert` as there) and the source's non-zero
// "color-transfer-characteristic". The out frame is cleared first and set
// only on success; EkErrGpuResource when the manager has no GPU allocator.
EkResult EkCloneGpuVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                              IEkVideoFrame** frame);
EkResult EkCloneGpuVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                              int32_t mirror, bool invert, IEkVideoFrame** frame);
