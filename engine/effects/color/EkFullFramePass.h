#pragma once

#include "engine/effects/color/EkGpuEffectPass.h"

struct IEkVideoFrame;

// A pass of `pipeline` over the whole of `target` that draws `source` upright
// through the standard quad: `uniforms` at binding 0 for `uniformStages`,
// `source` at binding 1 with `sampler`. Callers add further bindings.
SEkGpuEffectPass EkFullFramePass(CEkCommonGpuPrograms* programs, int32_t variant,
                                 CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                                 int32_t uniformStages, IEkVideoFrame* source, CXraSampler* sampler,
                                 IEkVideoFrame* target);
