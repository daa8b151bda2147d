#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/render/frames/EkFrameGeometry.h"

struct IEkVideoFrame;
struct IEkVideoFrameAllocator;
struct IEkVideoEffectResourceManager;

// Fits a GPU frame into the output geometry with the manager's GPU resizer:
// a new frame from the allocator of the output's size and ratios at
// rotation 0, RGBA16F when the source is, when the gain is not 1 or when the
// output asks for half floats (HDR mode 1), else RGBA8. A picture whose
// aspect differs from the output's is letterboxed with the background
// colour, or with fill mode 1 laid darkened over a blurred copy of itself
// filling the output ("fast blur" and "gpu_compositor"); the picture alone
// takes the scale and the opacity. Without the force flag, a frame of the
// output's geometry that wants no scale, no mirror and full opacity is
// handed back itself. The out frame (a new reference) is set only
// on success; a failing step's code is returned.
EkResult EkFitVideoFrame(IEkVideoFrame* source, const SEkVideoResolution& output,
                         IEkVideoEffectResourceManager* manager, IEkVideoFrameAllocator* allocator,
                         bool force, const SEkFrameFitOptions& options, IEkVideoFrame** frame);
