#pragma once

#include "engine/core/kernel/EkResult.h"

#include <cstdint>

class CEkCommonGpuPrograms;
class CXraSampler;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// What a reduction by repeated halving draws with: the manager's work
// frames, the common copy program of each destination's format, a nearest
// sampler for same-size copies and a linear one for the others.
struct SEkHalvingChain {
    IEkVideoEffectResourceManager* manager = nullptr;
    CEkCommonGpuPrograms* programs = nullptr;
    CXraSampler* nearest = nullptr;
    CXraSampler* linear = nullptr;
    // The pixel format of the step frames; 0 for the target's.
    int32_t stepFormat = 0;
};

// Reduces `source` into `target` by 2 x 2 halvings with bilinear sampling,
// so that each target pixel holds the mean of its area of the source. The
// steps run while the halved width still reaches the target's. When no step lands exactly on the
// target (a source under twice its size, odd sizes, a refused step frame), one resample of the last
// picture finishes it, so the target never keeps what it held before. EkOk once the target is
// drawn, else the failure.
EkResult EkRunHalvingChain(const SEkHalvingChain& chain, IEkVideoFrame* source,
                           IEkVideoFrame* target);

// One copy of `source` over the whole of `target` with the common copy
// program, nearest when the sizes are equal and linear otherwise.
EkResult EkResampleCopy(const SEkHalvingChain& chain, IEkVideoFrame* source, IEkVideoFrame* target);
