#pragma once

#include "engine/effects/color/EkGpuEffectPass.h"

struct IEkVideoFrame;

// A copy of `source` over the whole of `target` with the common copy program
// of the variant, sampled through `sampler` (linear when the sizes differ,
// so a smaller target averages the source rather than picking from it),
// upright whatever the source's orientation.
SEkGpuEffectPass EkScaledCopyPass(CEkCommonGpuPrograms* programs, int32_t variant,
                                  IEkVideoFrame* source, CXraSampler* sampler,
                                  IEkVideoFrame* target);
