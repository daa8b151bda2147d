#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraBuffer.h"

#include <initializer_list>
#include <vector>

class CEkCommonGpuPrograms;

// The shape most built-in GPU effects share: programs built per
// render-target variant on first use (variant 0 ahead of the first frame),
// released with the renderer, and a frame that is always produced: when a
// program of the output's variant cannot be built, the first input is copied
// into the output and the render answers EkErrUnexpected.
class CEkGpuPatternEffect : public CEkBaseGPUVideoEffect {
protected:
    // The effect's programs, in build order; they live as long as the effect.
    explicit CEkGpuPatternEffect(std::vector<CEkGpuEffectProgram*> programs)
        : m_programs(std::move(programs))
    {
    }

    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void buildPipelines() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

    // The effect's passes, once every program of `variant` is built.
    virtual EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, int32_t variant) = 0;
    // Drops the effect's own samplers, buffers and textures.
    virtual void releaseOwnObjects() {}

    // The base initialisation, which needs a render context current on the
    // calling thread (EkErrUnexpected when it is gone).
    EkResult initPatternRenderer();
    // A dynamic uniform buffer of `bytes` on the current context, or null.
    static CXraRef<CXraBuffer> makeUniformBuffer(int32_t bytes);
    // A float parameter in single precision.
    static float floatValue(IEkEffectSettings* settings, int32_t id);
    // The identity test of effects whose listed float parameters are neutral
    // at 0: true, with input 0, when each is within 1e-5 of it.
    static bool identityWhenZero(IEkEffectSettings* settings, std::initializer_list<int32_t> ids,
                                 uint32_t* inputIndex);

    // The manager's common programs, or null.
    CEkCommonGpuPrograms* commonPrograms() const;
    // The effect's internal name, for log lines.
    const char* effectName() const;
    // The failure answer of a pass that could not draw: the input copied.
    EkResult copyInputAfterFailure(const char* why, IEkVideoFrame* input, IEkVideoFrame* output);

private:
    std::vector<CEkGpuEffectProgram*> m_programs;
};
