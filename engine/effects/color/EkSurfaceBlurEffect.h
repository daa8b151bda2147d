#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/color/EkSurfaceBlurTaps.h"
#include "engine/render/api/XraSampler.h"

// The surface blur in two separable passes, shared by "surface blur" (the
// blurred picture) and "highpass" (the picture less its blur, around
// mid-grey, from a second-pass program that also reads the input). The
// intermediate frame has the output's size and lives for one render.
class CEkSurfaceBlurEffect : public CEkGpuPatternEffect {
public:
    // Tap-count programs made so far, of every family.
    size_t programCount() const { return m_firstPass.tapCount() + m_secondPass.tapCount(); }

protected:
    CEkSurfaceBlurEffect(int32_t radiusId, int32_t thresholdId, bool highpass);

    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    struct SPass;
    // Whether every program the tap count needs is built for the variant.
    bool buildTaps(int32_t n, int32_t variant);
    EkResult runPass(const SPass& pass);
    CXraSampler* sampler(bool nearest, int32_t slot) const;

    const int32_t m_radiusId;
    const int32_t m_thresholdId;
    const bool m_highpass;
    CXraRef<CXraSampler> m_nearestSamplers[2];
    CXraRef<CXraSampler> m_linearSamplers[2];
    CEkSurfaceBlurPrograms m_firstPass{false};
    CEkSurfaceBlurPrograms m_secondPass{true};
};
