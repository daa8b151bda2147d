#pragma once

#include "engine/core/kernel/EkResult.h"

#include <cstdint>

struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct SEkImagePosition;

// A GPU frame for one render's intermediate picture, from the manager's
// allocator: of `format` and `rect`, with `like`'s pixel aspect ratio and
// proxy scale and no rotation. The allocator's failure code when it has no
// frame; the out frame carries one reference.
EkResult EkAllocateWorkFrame(IEkVideoEffectResourceManager* manager, IEkVideoFrame* like,
                             int32_t format, const SEkImagePosition& rect, IEkVideoFrame** frame);
// The same with the rectangle of `like`.
EkResult EkAllocateWorkFrameLike(IEkVideoEffectResourceManager* manager, IEkVideoFrame* like,
                                 IEkVideoFrame** frame);
// Whether two frames have the same width and height.
bool EkSameFrameSize(IEkVideoFrame* a, IEkVideoFrame* b);
