#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <vector>

// "freckle": blends a "surface blur" of the picture into small dark spots on
// skin, found by a gradient mask that "inflation" widens, through "blend with
// mask".
class CEkFreckleEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamLevel = 100, // 0 off, 1 spots up to 9 pixels, 2 up to 12
    };

    explicit CEkFreckleEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"surface blur", "inflation", "blend with mask"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Every analysis step runs on a working copy whose shorter side is at most
// 540 pixels; only the final blend runs at the output size.
class CEkFreckleEffect : public CEkGpuPatternEffect {
public:
    CEkFreckleEffect();

    // The sizes the working copy passes through on the way down from the
    // output's, the last being the working size; empty when the output is
    // analysed as it is.
    static std::vector<std::pair<int32_t, int32_t>> workingSizes(int32_t width, int32_t height);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    struct SAnalysis;
    EkResult analyse(SAnalysis& analysis);
    EkResult drawEdges(IEkVideoFrame* source, IEkVideoFrame* target, int32_t variant);
    EkResult keepSmallSpots(IEkVideoFrame* edges, IEkVideoFrame* spots, int32_t level);

    CEkGpuEffectProgram m_edgeProgram;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
};
