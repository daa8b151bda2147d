#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <map>
#include <vector>

// "bilateral filter": an edge-keeping separable filter mixed with the input by an intensity; it
// renders at the output's size.
class CEkBilateralFilterDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,   // weight of the filtered picture
        ParamNormFactor = 200,  // colour-distance factor
        ParamSampleCount = 300, // taps per pass, raised to odd
    };
    static constexpr int32_t kDefaultSampleCount = 5;

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }

protected:
    void defineParameters() override;
};

// A horizontal and a vertical pass of the program for the tap count into two
// intermediate frames of the output's size, then the mix of the input with the
// filtered picture. Programs and their uniform buffers are made per tap count
// on first use; the weights are written only when the sample count changes.
class CEkBilateralFilter : public CEkGpuPatternEffect {
public:
    // Sample counts outside this range are clamped into it.
    static constexpr int32_t kMinSampleCount = 3;
    static constexpr int32_t kMaxSampleCount = 10;
    // The odd number of taps a sample count renders with.
    static int32_t tapCount(int32_t sampleCount);
    // The N normalised Gaussian weights of N (odd) taps; a deviation of 0
    // means 0.75 of the taps to one side.
    static std::vector<float> gaussianWeights(int32_t taps, float deviation = 0.0f);

    CEkBilateralFilter();

    // Bytes written into the filter uniform buffers since creation.
    int64_t mappedUniformBytes() const { return m_mappedUniformBytes; }

protected:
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
    struct STapProgram {
        explicit STapProgram(int32_t taps);
        CEkGpuEffectProgram program;
        CXraRef<CXraBuffer> uniforms;
    };
    // The tap count's program, with its uniform buffer; null when either
    // cannot be made.
    STapProgram* tapProgram(int32_t taps, int32_t variant);
    EkResult filterPass(STapProgram& tap, int32_t sampleCount, float normFactor, int32_t variant,
                        IEkVideoFrame* source, IEkVideoFrame* target, bool horizontal);
    EkResult mixPass(IEkVideoFrame* input, IEkVideoFrame* filtered, IEkVideoFrame* output,
                     float intensity, int32_t variant);

    CXraRef<CXraSampler> m_nearestSamplers[2];
    CXraRef<CXraSampler> m_linearSampler;
    std::map<int32_t, STapProgram> m_tapPrograms;
    CXraRef<CXraBuffer> m_mixUniforms;
    CEkGpuEffectProgram m_mixProgram;
    // The sample count whose weights the buffers were last given; -1 for none.
    int32_t m_weightsSampleCount = -1;
    int64_t m_mappedUniformBytes = 0;
};
