#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <array>
#include <cstdint>

// "sharpen": an unsharp mask over a separable seven-tap Gaussian.
class CEkSharpenDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // three standard deviations, in pixels
        ParamAmount = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Blurs the picture horizontally into an intermediate frame, then blurs that vertically and
// pushes every pixel of the picture away from the blurred value by the amount. The kernel's
// weights stay in the uniform buffer until the radius changes.
class CEkSharpen : public CEkGpuPatternEffect {
public:
    static constexpr int32_t kWeightCount = 7;
    // The seven normalised weights, outermost first.
    static std::array<float, kWeightCount> weightsFor(float radius);

    CEkSharpen();

    // Bytes written into the uniform buffer since creation.
    int64_t mappedUniformBytes() const { return m_mappedUniformBytes; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Writes the pass's members, and the weights first when the buffer holds another radius's.
    void writeBlock(float radius, float stepX, float stepY, const float* amount);
    EkResult blurHorizontally(IEkVideoFrame* input, IEkVideoFrame* intermediate, float radius,
                              int32_t variant);
    EkResult sharpen(IEkVideoFrame* input, IEkVideoFrame* intermediate, IEkVideoFrame* output,
                     float radius, float amount, int32_t variant);

    CXraRef<CXraSampler> m_samplers[2];
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_blurProgram;
    CEkGpuEffectProgram m_sharpenProgram;
    // The radius whose weights the buffer holds; -1 for none.
    float m_cachedRadius = -1.0f;
    std::array<float, kWeightCount> m_weights{};
    int64_t m_mappedUniformBytes = 0;
};
