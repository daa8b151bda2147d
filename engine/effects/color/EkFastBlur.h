#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

#include <array>

// "fast blur": a cheap blur of one GPU frame, also the resource manager's
// shared blur and a dependent effect of the positioner.
class CEkFastBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // 0 to 64, the strongest and the default
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Halves the input five times with a four-tap rotated-grid filter and blends
// the input and the levels with weights that follow the radius.
class CEkFastBlur : public CEkGpuPatternEffect {
public:
    static constexpr int32_t kLevelCount = 5;
    // The blend weights of the input and the five levels, by radius.
    static std::array<float, kLevelCount + 1> blendWeights(float radius);

    CEkFastBlur();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Renders the half-size level of `source` into `level`.
    EkResult renderLevel(IEkVideoFrame* source, IEkVideoFrame* level, float radius,
                         int32_t variant);
    EkResult blendLevels(IEkVideoFrame* const* slots, const float* weights, IEkVideoFrame* output,
                         int32_t variant);

    CXraRef<CXraSampler> m_fallbackSampler;
    CXraRef<CXraSampler> m_levelSamplers[kLevelCount];
    CXraRef<CXraBuffer> m_levelUniforms;
    CEkGpuEffectProgram m_levelProgram;
    CXraRef<CXraBuffer> m_blendUniforms;
    CEkGpuEffectProgram m_blendProgram;
    // Opaque black, bound where fewer than five pictures are blended.
    CXraRef<CXraTexture> m_placeholder;
};
