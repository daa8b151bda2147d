#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <array>

class CEkHumanMaskLandmarks;

// "advanced beauty": "neat" smoothing and two "lut" corrections (eyes, teeth)
// blended in through "human mask" regions with "blend with mask".
class CEkAdvancedBeautyDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFace = 100, // CEkHumanMaskLandmarks
        ParamIntensity = 200,
        ParamRemoveDarkCircles = 300,
        ParamRemoveNasolabialFolds = 400,
        ParamBrightenEyes = 500,
        ParamBrightenEyesLutFile = 600, // empty: the bundled table
        ParamWhitenTeeth = 700,
        ParamWhitenTeethLutFile = 800,
    };

    explicit CEkAdvancedBeautyDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"neat", "lut", "human mask", "blend with mask"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// What one render of "advanced beauty" does, read from its settings.
struct SEkAdvancedBeautyPlan {
    // A colour table blended in through the mask of one face region.
    struct STableStage {
        float strength = 0.0f;
        int32_t regionKind = 0;
        CEkString path;
    };
    // Smoothing weights of the whole face, the dark circles and the
    // nasolabial folds, with their "human mask" region kinds.
    std::array<float, 3> weights = {};
    static constexpr std::array<int32_t, 3> kSmoothingRegions = {0, 7, 8};
    // Eyes, then teeth.
    std::array<STableStage, 2> tables;

    bool smoothing() const;
    bool anyTable() const;
    // Whether every weight and strength is a number.
    bool finite() const;
};

// Region masks are drawn at half the output size; a full-size intermediate
// frame is taken only when the smoothing feeds a table stage, or one table
// stage the other.
class CEkAdvancedBeauty : public CEkGpuPatternEffect {
public:
    CEkAdvancedBeauty();

    static SEkAdvancedBeautyPlan plan(IEkEffectSettings* settings);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    struct SRender;

    EkResult smooth(const SRender& render, IEkVideoFrame* source, IEkVideoFrame* target);
    EkResult regionMask(const SRender& render, IEkVideoFrame* source, IEkVideoFrame** mask);
    EkResult addMask(IEkVideoFrame* sum, IEkVideoFrame* further);
    EkResult tableChain(const SRender& render, IEkVideoFrame* source, IEkVideoFrame* output);
    EkResult tableStage(const SRender& render, const SEkAdvancedBeautyPlan::STableStage& stage,
                        IEkVideoFrame* source, IEkVideoFrame* target);
    EkResult drawMask(const SRender& render, IEkVideoFrame* source, int32_t regionKind,
                      const float* factor, IEkVideoFrame** mask);

    // Adds a mask into another: the common copy stages with additive blending.
    CEkGpuEffectProgram m_maskSumProgram;
    CXraRef<CXraSampler> m_nearestSampler;
};
