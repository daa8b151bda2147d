#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <array>
#include <cstdint>

// "gaussian blur": a separable Gaussian blur, also the engine's general-purpose blur for other
// effects. It renders at the output's size whatever the input's.
class CEkGaussianBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // pixels of the output; the standard deviation is half of it
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }

protected:
    void defineParameters() override;
};

// A horizontal then a vertical pass of one of four fixed programs (7, 13, 19 or 31 taps); radii
// beyond a program's reach spread its taps further apart, sampled bilinearly.
class CEkGaussianBlur : public CEkGpuPatternEffect {
public:
    static constexpr int32_t kProgramCount = 4;
    static constexpr int32_t kMaxTaps = 15;
    // Taps to either side of the centre, by program.
    static constexpr int32_t kTaps[kProgramCount] = {3, 6, 9, 15};

    // What a radius draws with.
    struct SKernel {
        int32_t program = 0;
        int32_t taps = 3;
        // Twice the standard deviation in taps.
        float spread = 0.0f;
        // Output pixels between neighbouring taps.
        float stepScale = 1.0f;
        bool linear = false;
    };
    static SKernel kernelFor(float radius);
    // Normalised weights of the centre and the taps to one side (taps + 1 of them).
    static std::array<float, kMaxTaps + 1> weightsFor(int32_t taps, float spread);

    CEkGaussianBlur();

    // Bytes written into the uniform buffers since creation.
    int64_t mappedUniformBytes() const { return m_mappedUniformBytes; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // The weights of the kernel, recomputed only when its taps change or its spread moves by
    // more than 0.1.
    const float* cachedWeights(const SKernel& kernel);
    EkResult runPass(const SKernel& kernel, int32_t variant, IEkVideoFrame* source,
                     IEkVideoFrame* target, bool horizontal);

    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_uniforms[kProgramCount];
    CEkGpuEffectProgram m_programs[kProgramCount];
    std::array<float, kMaxTaps + 1> m_weights{};
    int32_t m_weightCount = 0;
    float m_spread = 0.0f;
    int64_t m_mappedUniformBytes = 0;
};
