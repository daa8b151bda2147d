#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

class CEkMaskGeneratorContext;

// "mask generator": masks the picture by the regions its "shape mask" draws,
// or by a text mask its "storyboard" renders.
class CEkMaskGeneratorDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRegionInfo = 200,
        ParamFeatherWidth = 100,
        ParamKeepRGB = 300,
        ParamInverseRegion = 400,
        ParamCoordinateSystem = 500,
        ParamTextMaskDescription = 700, // replaces the regions when not empty
        ParamFeatherCompensation = 600,
        ParamIsCaption = 1000,
    };

    explicit CEkMaskGeneratorDesc(const char* name);
    int32_t getFlags() override { return 0x47; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Without a text description the regions go to the dependent "shape mask",
// which renders the output. With one, the dependent "storyboard" renders the
// description into a mask frame, and the input is kept where that mask is
// opaque: the mask is drawn over a copy of the input with its rgb weighted
// by (1 - alpha) and the copy's by alpha. The storyboard's context lives in
// the mask generator's context, shared by the instances that share it.
class CEkMaskGenerator : public CEkBaseGPUVideoEffect {
public:
    CEkMaskGenerator();
    ~CEkMaskGenerator() override;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    EkResult renderRegions(IEkVideoFrame* input, IEkVideoFrame* output,
                           IEkEffectSettings* settings);
    EkResult renderText(IEkVideoFrame* input, IEkVideoFrame* output, IEkEffectSettings* settings,
                        CEkMaskGeneratorContext* context, int32_t variant);
    // The storyboard's settings for the text mask with a reference for the
    // caller, or null.
    IEkEffectSettings* textMaskSettings(IEkEffectSettings* settings);
    EkResult allocateMask(IEkVideoFrame* output, IEkVideoFrame** mask);
    EkResult drawMask(IEkVideoFrame* mask, IEkVideoFrame* output, int32_t variant);
    void releaseDependents();

    CXraRef<CXraSampler> m_sampler;
    CEkGpuEffectProgram m_textMaskProgram;
    // Counted references, bound from InitRenderer to ReleaseRenderer.
    IEkVideoEffect* m_storyboardEffect = nullptr;
    IEkVideoEffect* m_shapeMaskEffect = nullptr;
};
