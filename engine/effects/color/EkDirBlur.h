#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <array>

// "dir blur": smears the picture along one direction, plainly or through a mipmap chain for long
// blurs.
class CEkDirBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamLength = 100, // pixels of the output
        ParamAngle = 200,  // degrees, counter-clockwise from the x axis
        ParamMipmap = 300,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The plain path averages 16 samples spread over the length; the mipmap path
// halves the picture along the blur's axis and takes 15 Gaussian-weighted
// samples from the last two levels, blended by the length.
class CEkDirBlur : public CEkGpuPatternEffect {
public:
    static constexpr int32_t kWeightCount = 15;
    // Which sides the halving chain halves.
    enum Axis : int32_t { AxisHorizontal, AxisVertical, AxisDiagonal };
    // The angle in degrees within [0, 360).
    static float normalizedAngle(float degrees);
    static Axis axisOf(float degrees);
    // The halvings of the mipmap path for a length and an input width; the
    // plain path runs below 1.
    static int32_t levelCount(float length, int32_t inputWidth);
    // The normalised weights exp(-2 (j / 7)^2) for j = -7 to 7.
    static std::array<float, kWeightCount> kernelWeights();
    // Texture-coordinate step between samples (length / 15 output pixels),
    // its vertical sign by the sampled texture's orientation.
    static std::array<float, 2> sampleStep(float length, float degrees, int32_t width,
                                           int32_t height, bool bottomUp);

    CEkDirBlur();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult renderPlain(IEkVideoFrame* input, IEkVideoFrame* output, float length, float degrees,
                         int32_t variant);
    EkResult renderMipmapped(IEkVideoFrame* input, IEkVideoFrame* output, float length,
                             float degrees, int32_t count, int32_t variant);
    // Level i from level i - 1, halved along the axis.
    EkResult halve(IEkVideoFrame* source, Axis axis, int32_t variant, IEkVideoFrame** level);

    CXraRef<CXraSampler> m_samplers[2];
    CXraRef<CXraBuffer> m_plainUniforms;
    CEkGpuEffectProgram m_plainProgram;
    CXraRef<CXraBuffer> m_mipmapUniforms;
    CEkGpuEffectProgram m_mipmapProgram;
    const std::array<float, kWeightCount> m_weights;
};
