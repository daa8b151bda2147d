#pragma once

#include "engine/effects/color/EkGpuEffectPass.h"

struct IEkVideoFrame;

// The vertex stage of the standard quad, drawn upright.
constexpr const char* kFullFrameCommonVertex = "DrawIdentityTexture2DCommon";

// A pass of `pipeline` over the whole of `target` that draws `source` upright
// through the standard quad: `uniforms` at binding 0 for `uniformStages`,
// `source` at binding 1 with `sampler`. Callers add further bindings.
SEkGpuEffectPass EkFullFramePass(CEkCommonGpuPrograms* programs, int32_t variant,
                                 CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                                 int32_t uniformStages, IEkVideoFrame* source, CXraSampler* sampler,
                                 IEkVideoFrame* target);

// The same between bare textures, with a viewport of `width` x `height`.
SEkGpuEffectPass EkTextureFramePass(CEkCommonGpuPrograms* programs, int32_t variant,
                                    CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                                    int32_t uniformStages, CXraTexture* source,
                                    CXraSampler* sampler, CXraTexture* target, int32_t width,
                                    int32_t height);
