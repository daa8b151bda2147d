#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

// A pattern effect whose passes read their inputs through one nearest,
// edge-clamped sampler and take their values from one uniform block of a
// fixed size, both made with the renderer and dropped with it.
class CEkSampledPatternEffect : public CEkGpuPatternEffect {
protected:
    CEkSampledPatternEffect(std::vector<CEkGpuEffectProgram*> programs, int32_t uniformBytes)
        : CEkGpuPatternEffect(std::move(programs)), m_uniformBytes(uniformBytes)
    {
    }

    EkResult InitRenderer() override;
    void releaseOwnObjects() override;

    CXraRef<CXraSampler> m_sampler;
    CXraRef<CXraBuffer> m_uniforms;

private:
    int32_t m_uniformBytes;
};
