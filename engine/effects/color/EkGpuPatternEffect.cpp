#include "engine/effects/color/EkGpuPatternEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"

void CEkGpuPatternEffect::buildPipelines()
{
    for (CEkGpuEffectProgram* program : m_programs)
        program->build(0);
}

void CEkGpuPatternEffect::releaseRenderer()
{
    for (CEkGpuEffectProgram* program : m_programs)
        program->release();
    releaseOwnObjects();
}

EkResult CEkGpuPatternEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                           IEkVideoFrame* output, IEkEffectSettings* settings,
                                           IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    for (CEkGpuEffectProgram* program : m_programs)
        if (!program->build(variant))
            return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

CEkCommonGpuPrograms* CEkGpuPatternEffect::commonPrograms() const
{
    return resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
}

const char* CEkGpuPatternEffect::effectName() const
{
    return info().name.constData();
}

EkResult CEkGpuPatternEffect::copyInputAfterFailure(const char* why, IEkVideoFrame* input,
                                                    IEkVideoFrame* output)
{
    return EkCopyInputAfterFailure(why, effectName(), input, output, resourceManager());
}
