#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <functional>

class CXraUniformBlockWriter;

// A one-input effect drawn with one program in full-screen passes: its
// uniform block at binding 0, the source with the effect's sampler at
// binding 1, the shared quad upright for the source. One pass from the input
// into the output unless the effect draws its own.
class CEkFullScreenGeometryEffect : public CEkGpuPatternEffect {
protected:
    // `fragment` names the program's fragment stage; the block is
    // `uniformBytes` long. `failuresAnswerOk`: a frame that could not be drawn
    // (the input copied instead) still answers EkOk.
    CEkFullScreenGeometryEffect(const char* fragment, int32_t uniformBytes, bool failuresAnswerOk);

    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

    // The input's sampler; nearest and clamped to the edge unless overridden.
    virtual CXraRef<CXraSampler> makeSampler();
    // The block's members for the one pass, drawn into `width` x `height`.
    virtual void writeUniforms(CXraUniformBlockWriter&, IEkEffectSettings*, IEkVideoFrame*,
                               int32_t, int32_t)
    {
    }

    // One pass from `source` into `target` with the block `write` fills.
    EkResult drawPass(IEkVideoFrame* source, IEkVideoFrame* target, int32_t variant,
                      const std::function<void(CXraUniformBlockWriter&)>& write);

private:
    const int32_t m_uniformBytes;
    const bool m_failuresAnswerOk;
    CEkGpuEffectProgram m_program;
    CXraRef<CXraSampler> m_sampler;
    CXraRef<CXraBuffer> m_uniforms;
};
