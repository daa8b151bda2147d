#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

class CXraUniformBlockWriter;

// A one-input effect drawn in one full-screen pass of one program: its
// uniform block at binding 0, the input with the effect's sampler at
// binding 1, the shared quad upright for the input.
class CEkSinglePassGeometryEffect : public CEkGpuPatternEffect {
protected:
    // `fragment` names the program's fragment stage; the block is
    // `uniformBytes` long. `failuresAnswerOk`: a frame that could not be drawn
    // (the input copied instead) still answers EkOk.
    CEkSinglePassGeometryEffect(const char* fragment, int32_t uniformBytes, bool failuresAnswerOk);

    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

    // The input's sampler; nearest and clamped to the edge unless overridden.
    virtual CXraRef<CXraSampler> makeSampler();
    // The block's members for this frame, drawn into `width` x `height`.
    virtual void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                               IEkVideoFrame* input, int32_t width, int32_t height) = 0;

private:
    const int32_t m_uniformBytes;
    const bool m_failuresAnswerOk;
    CEkGpuEffectProgram m_program;
    CXraRef<CXraSampler> m_sampler;
    CXraRef<CXraBuffer> m_uniforms;
};
