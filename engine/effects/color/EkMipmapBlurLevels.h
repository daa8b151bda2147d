#pragma once

#include "engine/effects/color/EkGpuEffectPass.h"

#include <cstdint>
#include <functional>

struct IEkVideoFrame;

// The halving chain that the directional and zoom blurs sample for long
// streaks: two neighbouring levels, blended by where the length lies between
// their reaches (15 pixels times 2 to the level).

// trunc(log2(size div divisor)), 0 when the quotient is 0: the halvings a
// side of `size` allows.
int32_t EkBlurLevelsForSize(int32_t size, int32_t divisor);
// The halvings a streak of `length` pixels wants: trunc(log2(q)) + 1 for
// q = trunc(length - 1) div 15, and 0 when q is 0 or the length is not finite.
int32_t EkBlurLevelsForLength(float length);
// How far level `count` replaces level `count - 1`: (length - t0) / t0 with
// t0 = 15 x 2^(count - 1), at most 1.
float EkBlurLevelBlend(float length, int32_t count);

// Draws `pipeline` into the whole of `output` from level A (binding 1,
// "vTexCoord") and level B (binding 2, "vAlphaTexCoord"), each coordinate
// upright for its own texture, over the two-coordinate quad of the variant's
// set-alpha record; `uniforms` at binding 0 for `uniformStages`.
EkResult EkRunTwoLevelBlurPass(CEkCommonGpuPrograms* programs, int32_t variant,
                               CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                               IEkVideoFrame* levelA, CXraSampler* samplerA, IEkVideoFrame* levelB,
                               CXraSampler* samplerB, IEkVideoFrame* output,
                               int32_t uniformStages = XraStageFragmentBit);

// The linear, edge-clamped samplers of slots 0 and 1 that read levels A and
// B; false when either cannot be had.
bool EkMakeBlurLevelSamplers(CXraRef<CXraSampler> (&samplers)[2]);

// Makes the next level from `source` into a new frame (one reference).
using EkMakeBlurLevel = std::function<EkResult(IEkVideoFrame* source, IEkVideoFrame** level)>;
// Levels 1 to `count` (at least 1) of the chain from `input`, keeping the
// last two: level A (the input when `count` is 1) and level B, one
// reference each. The first failure of `makeLevel` is answered, with
// nothing kept.
EkResult EkBuildBlurLevels(IEkVideoFrame* input, int32_t count, const EkMakeBlurLevel& makeLevel,
                           IEkVideoFrame** levelA, IEkVideoFrame** levelB);
