#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <memory>

class CEkEffectImageTextureCache;

// "water ripple": refracts the picture through rings grown from a height-map
// pattern, or through falling drops without one.
class CEkWaterRippleDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamPatternPath = 100, // empty: the drops
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// With a readable pattern image a ring grows from the frame's centre every
// 1.2 s of effect time and displaces the picture along the pattern's slopes
// within its band. Without one, six drops fall along a line across the lower
// part of the frame and their damped waves bend and shade the picture until
// 2.88 s. Only the current pattern's texture is kept.
class CEkWaterRipple : public CEkGpuPatternEffect {
public:
    CEkWaterRipple();
    ~CEkWaterRipple() override;

    // The time value both programs read: effect seconds / 1.2 + 0.1.
    static float animationTime(int64_t effectTimeUs);

protected:
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // The pattern's texture, with a reference for the caller, or null.
    CXraTexture* patternTexture(const CEkString& path);
    void releaseCache();

    CXraRef<CXraSampler> m_inputSampler;
    CXraRef<CXraSampler> m_patternSampler;
    CXraRef<CXraBuffer> m_heartRiverUniforms;
    CEkGpuEffectProgram m_heartRiver;
    CXraRef<CXraBuffer> m_rippleUniforms;
    CEkGpuEffectProgram m_ripple;
    std::unique_ptr<CEkEffectImageTextureCache> m_patterns;
};
