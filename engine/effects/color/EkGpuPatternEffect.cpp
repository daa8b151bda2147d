/*
 * Runs the frame sequence shared by effects that consist of a list of programs. renderEffect picks
 * the variant from the output, makes sure every program has that variant, and only then hands over
 * to the subclass's renderPasses. The remaining methods are helpers for those subclasses.
 */
#include "engine/effects/color/EkGpuPatternEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"

#include <cmath>

void CEkGpuPatternEffect::buildPipelines()
{
    // The results are dropped because renderEffect calls build() again, which retries an empty
    // slot and returns at once for a filled one.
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
    // Programs after the first failing one are not tried in this frame; those already built stay
    // in their slots for the next.
    const int32_t variant = EkGpuEffectVariant(output);
    for (CEkGpuEffectProgram* program : m_programs)
        if (!program->build(variant))
            return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkGpuPatternEffect::initPatternRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    return CXraContext::GetCurrentContext() ? EkOk : EkErrUnexpected;
}

CXraRef<CXraBuffer> CEkGpuPatternEffect::makeUniformBuffer(int32_t bytes)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return {};
    return CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, bytes));
}

float CEkGpuPatternEffect::floatValue(IEkEffectSettings* settings, int32_t id)
{
    return float(settings->GetFloatVal(id));
}

// The index is written only when the answer is true. A value of 0.00001 or less in size counts as
// zero, and so does NaN, since its comparison is false. An empty list is an identity too.
bool CEkGpuPatternEffect::identityWhenZero(IEkEffectSettings* settings,
                                           std::initializer_list<int32_t> ids,
                                           uint32_t* inputIndex)
{
    for (int32_t id : ids)
        if (std::fabs(floatValue(settings, id)) > 1e-5f)
            return false;
    *inputIndex = 0;
    return true;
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
