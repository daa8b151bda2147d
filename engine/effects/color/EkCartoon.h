#pragma once

#include "engine/effects/color/EkCartoonLines.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "cartoon": a cel-shaded drawing: smoothing, LUT grading, luma bands, edge lines and line-integral
// smoothing.
class CEkCartoonDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamGrayscale = 100,  // grey bands and black lines
        ParamStrokeOnly = 200, // the lines alone
        ParamLutFile = 300,    // a file path; handed to the "lut" effect
    };

    explicit CEkCartoonDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"lut", "tangent field"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Works at half the output's size (at least 1 x 1): the input smoothed by a
// three-tap edge-keeping filter, graded through the "lut" effect, filtered
// again and its luma banded, then the lines (CEkCartoonLines) drawn at full
// size. A stage that cannot draw leaves the input copied into the output.
class CEkCartoon : public CEkGpuPatternEffect {
public:
    CEkCartoon();

    // The half size of an output size: 1 below 2, else the integer half.
    static int32_t halfSize(int32_t size) { return size < 2 ? 1 : size / 2; }

protected:
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult smooth(IEkVideoFrame* input, IEkVideoFrame* smoothed, IEkVideoFrame* across,
                    int32_t variant);
    EkResult grade(IEkVideoFrame* smoothed, IEkVideoFrame* graded, IEkEffectSettings* settings,
                   int32_t variant);
    // The two-pass run of a pipeline from `source` through `across` into
    // `target`, with the block written before each pass by `write(pass)`.
    template <typename Write>
    EkResult acrossAndDown(CEkGpuEffectProgram& first, CEkGpuEffectProgram& second,
                           CXraBuffer* uniforms, int32_t bytes, int32_t stages,
                           IEkVideoFrame* source, CXraSampler* sampler, IEkVideoFrame* across,
                           IEkVideoFrame* target, int32_t variant, Write&& write);
    EkResult allocateHalf(IEkVideoFrame* output, IEkVideoFrame** frame);

    CEkGpuEffectProgram m_smoothing;
    CEkGpuEffectProgram m_gradingFirstPass;
    CEkGpuEffectProgram m_gradingSecondPass;
    CXraRef<CXraBuffer> m_smoothingUniforms;
    CXraRef<CXraBuffer> m_gradingUniforms;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    std::vector<float> m_smoothingWeights;
    std::vector<float> m_gradingWeights;
    CEkCartoonLines m_lines;
};
