#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

struct SEkHalvingChain;

// "definition": raises local contrast from a coarse map of the luma's local mean and deviation.
class CEkDefinitionDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamHighlightBoost = 110,
    };

    explicit CEkDefinitionDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The luma is measured on a medium grid, reduced by halving to a small
// grid of local means, and the local deviation is measured against them;
// both maps are smoothed by the bilateral filter. A contrast map made from
// them sets how far each pixel is pushed from its local mean.
class CEkDefinition : public CEkGpuPatternEffect {
public:
    struct SGridSizes {
        int32_t smallWidth, smallHeight;
        int32_t mediumWidth, mediumHeight;
    };
    // The grids for an output of the size: the long side of the small grid
    // is 16, the medium grid is the small one times the power-of-two factor
    // that brings the output's long side near it.
    static SGridSizes gridSizes(int32_t width, int32_t height);

    CEkDefinition();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    struct SMaps;
    EkResult drawMaps(IEkVideoFrame* input, IEkVideoFrame* output, IEkEffectSettings* settings,
                      int32_t variant, SMaps* maps);
    EkResult drawMean(const SEkHalvingChain& chain, IEkVideoFrame* grey, IEkVideoFrame* mean);
    EkResult drawDeviation(const SEkHalvingChain& chain, IEkVideoFrame* grey, IEkVideoFrame* mean,
                           IEkVideoFrame* deviation, int32_t variant);
    EkResult drawContrast(const SEkHalvingChain& chain, IEkVideoFrame* mean,
                          IEkVideoFrame* deviation, IEkVideoFrame* contrast, float highlightBoost,
                          int32_t variant);
    EkResult drawAdjusted(IEkVideoFrame* input, IEkVideoFrame* mean, IEkVideoFrame* contrast,
                          IEkVideoFrame* output, float intensity, int32_t variant);
    // The bilateral filter's fixed smoothing of a map, or a plain copy
    // without the filter, so that the map is never left undrawn.
    EkResult smooth(const SEkHalvingChain& chain, IEkVideoFrame* source,
                    IEkVideoFrame* destination);
    // A work frame of the output's format and the size.
    EkResult workFrame(IEkVideoFrame* output, int32_t width, int32_t height, IEkVideoFrame** frame);
    // One pass of a program whose textures are `textures` from binding 1 on
    // (or 0 on without a block), all upright through the standard quad.
    EkResult drawMapPass(CEkGpuEffectProgram& program, int32_t variant, bool withBlock,
                         std::initializer_list<std::pair<IEkVideoFrame*, CXraSampler*>> textures,
                         IEkVideoFrame* target);

    CXraRef<CXraSampler> m_nearestSamplers[3];
    CXraRef<CXraSampler> m_linearSamplers[2];
    // 4 bytes, rewritten between the two passes that read it.
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_greyProgram;
    CEkGpuEffectProgram m_sqrtProgram;
    CEkGpuEffectProgram m_varianceProgram;
    CEkGpuEffectProgram m_contrastMatProgram;
    CEkGpuEffectProgram m_contrastAdjustProgram;
};
