#pragma once

#include "engine/core/kernel/EkResult.h"

#include <cstdint>

struct IEkVideoFrame;
struct IEkVideoEffectResourceManager;

// Draws the source frame's texture over the whole destination texture in one
// pass of the manager's common copy program, on the render context current on
// the calling thread. A rendered (bottom-up) source keeps its way up; a
// top-down one has its rows taken the other way. `mirror` 1 also mirrors
// left to right; `invert` swaps the vertical choice the orientation makes.
// EkErrNullPointer for a missing frame, texture or manager,
// EkErrNoRenderContext without a current context (nothing drawn), and
// EkErrGpuResource when the copy program cannot be built.
EkResult EkCopyGpuVideoFrame(IEkVideoFrame* source, IEkVideoFrame* destination,
                             IEkVideoEffectResourceManager* manager);
EkResult EkCopyGpuVideoFrame(IEkVideoFrame* source, IEkVideoFrame* destination,
                             IEkVideoEffectResourceManager* manager, int32_t mirror, bool invert);
