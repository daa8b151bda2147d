#pragma once

#include "engine/effects/beauty/skin/EkInflationKernel.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <map>

// "inflation": grows (or shrinks) the bright parts of a mask with unnormalised Gaussian taps.
class CEkInflationEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100,  // pixels of the output
        ParamInverse = 200, // shrink instead of grow
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// A separable soft dilation (or erosion) in two passes through an
// intermediate frame of the output's size. Programs and their uniform
// buffers accumulate per tap count; the weights are uploaded only when the
// kernel size changes, otherwise each pass rewrites its last 12 bytes.
class CEkInflationEffect : public CEkGpuPatternEffect {
public:
    CEkInflationEffect() : CEkGpuPatternEffect({}) {}

    // Tap counts with a program, and bytes the last pass wrote into its
    // uniform buffer.
    size_t programCount() const { return m_taps.size(); }
    int32_t lastUniformBytes() const { return m_lastUniformBytes; }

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
    struct STap {
        CEkGpuEffectProgram program;
        CXraRef<CXraBuffer> uniforms;
    };
    // The program of n taps built for the variant, with its buffer, or null.
    STap* tap(int32_t n, int32_t variant);
    EkResult runPass(const SEkInflationKernel& kernel, bool inverse, int32_t variant,
                     IEkVideoFrame* source, IEkVideoFrame* target, bool horizontal);

    std::map<int32_t, STap> m_taps;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    // Shared by both passes and every tap count; -1 before the first upload.
    int32_t m_lastKernelSize = -1;
    int32_t m_lastUniformBytes = 0;
};
