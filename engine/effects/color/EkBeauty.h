#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

class CEkString;

#include <array>
#include <vector>

// "beauty": blends an edge-preserving blur into skin, then whitens, reddens
// and sharpens through its "lut" and "sharpen".
class CEkBeautyDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamStrength = 100,
        ParamWhitening = 200,
        ParamReddening = 300,
        ParamDefaultBeautyEnabled = 400,
        ParamDefaultIntensity = 500,
        ParamDefaultSharpenEnabled = 600,
        ParamDefaultBeautyLutFile = 700, // empty: the bundled tables
        ParamWhiteningLutFile = 800,
        ParamReddeningLutFile = 900,
        ParamWhiteningLutEnabled = 1000,
        ParamFastModeEnabled = 1100,
    };

    explicit CEkBeautyDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"lut", "sharpen"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Two passes of an edge-preserving blur, across then down in steps of 1/135
// of the width, the second blending the blur into the input where a chroma
// model finds skin or lips at a medium brightness (and brightening when
// whitening is on without its table); then up to three tables through "lut"
// (preprocessing, whitening, reddening) and a final "sharpen".
class CEkBeauty : public CEkGpuPatternEffect {
public:
    // Which later stages a render runs, by the settings.
    struct SStages {
        bool preprocess = false;
        bool whiten = false;
        bool redden = false;
        bool sharpen = false;
        int32_t tableCount() const { return int32_t(preprocess) + whiten + redden; }
        bool any() const { return tableCount() > 0 || sharpen; }
    };
    static SStages stagesOf(IEkEffectSettings* settings);
    // The normalised Gaussian weights of `taps` (7 or 5) taps.
    static std::vector<float> blurWeights(int32_t taps);

    CEkBeauty();

protected:
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Per tap count (0 seven, 1 five): the two programs and their uniform
    // buffers, which hold the weights from their creation on.
    struct STapSet {
        CEkGpuEffectProgram* passes[2];
        CXraRef<CXraBuffer> uniforms[2];
        std::vector<float> weights;
    };
    bool buildTapSet(STapSet& set, int32_t variant);
    // Both passes into `target`; with the whitening table on, the second
    // pass leaves the brightening to it.
    EkResult blurPasses(STapSet& set, IEkVideoFrame* input, IEkVideoFrame* target,
                        IEkEffectSettings* settings, bool whitenTable, int32_t variant);
    // The table stages and the sharpening from the blurred frame; an
    // EkErrUnexpected when the last table could not draw the output.
    EkResult tableStages(IEkVideoFrame* blurred, IEkVideoFrame* output, IEkEffectSettings* settings,
                         const SStages& stages);
    EkResult renderTable(IEkVideoFrame* source, IEkVideoFrame* target, const CEkString& path,
                         float intensity);
    void renderSharpen(IEkVideoFrame* source, IEkVideoFrame* output);

    CXraRef<CXraSampler> m_samplers[2];
    CEkGpuEffectProgram m_firstPass;
    CEkGpuEffectProgram m_secondPass;
    CEkGpuEffectProgram m_firstPassLow;
    CEkGpuEffectProgram m_secondPassLow;
    std::array<STapSet, 2> m_tapSets;
    SEkCountedHolder<IEkVideoEffect> m_lut;
    SEkCountedHolder<IEkVideoEffect> m_sharpen;
};
