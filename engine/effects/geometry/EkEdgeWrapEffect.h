#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <functional>

class CXraUniformBlockWriter;

// How a lens effect fills what lies outside the input: the wrap of the
// linear sampler it reads the input with.
enum class EEkEdgeWrap { Clamp = 0, Repeat = 1, Mirror = 2 };

// A one-input lens effect drawn in one full-screen pass of one of its
// programs: the uniform block at binding 0 and the input at binding 1
// through a linear sampler of the frame's wrap mode (the mirror one made
// with the renderer, the others on first use). A frame that could not be
// drawn is the input copied and still answers EkOk.
class CEkEdgeWrapEffect : public CEkGpuPatternEffect {
protected:
    CEkEdgeWrapEffect(std::vector<CEkGpuEffectProgram*> programs, int32_t uniformBytes);

    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

    // The pass of `program` from `input` into `output`: the first `bytes` of
    // the block filled by `write`, the input read with the `wrap` sampler.
    EkResult drawWrapped(CEkGpuEffectProgram& program, int32_t variant, EEkEdgeWrap wrap,
                         int32_t bytes, const std::function<void(CXraUniformBlockWriter&)>& write,
                         IEkVideoFrame* input, IEkVideoFrame* output);

private:
    CXraSampler* sampler(EEkEdgeWrap wrap);

    const int32_t m_uniformBytes;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_samplers[3];
};
