/*
 * Makes the sampler and the uniform block once the base renderer is up. If either is missing the
 * result is a resource error, not a half-ready renderer.
 */
#include "engine/effects/color/EkSampledPatternEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"

EkResult CEkSampledPatternEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_sampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(m_uniformBytes);
    return m_sampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkSampledPatternEffect::releaseOwnObjects()
{
    m_sampler.Reset();
    m_uniforms.Reset();
}
