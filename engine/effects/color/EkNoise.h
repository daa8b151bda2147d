#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <memory>

class CEkEffectImageTextureCache;
class CEkString;
class CXraTexture;

// "noise": film grain made from the frame and the time, optionally smoothed and laid over a grain
// texture.
class CEkNoiseDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamDensity = 200,
        ParamGrayscale = 300,
        ParamTexFilePath = 400, // a file path
        ParamTexIntensity = 500,
        ParamTexScale = 600,
        ParamRGain = 700,
        ParamGGain = 800,
        ParamBGain = 900,
        ParamBlurRadius = 1000, // 0 means no smoothing
        ParamNoiseSize = 1100,
    };

    explicit CEkNoiseDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// A grain image 1/noiseSize of the frame is hashed from the frame's colour,
// position and the time (mid-grey with alpha 0 where no grain falls),
// optionally smoothed by the bilateral filter, and added to the frame,
// stretched by the sampler; a grain texture may first be laid over the
// frame with an overlay blend.
class CEkNoise : public CEkGpuPatternEffect {
public:
    // The grain image's side for a frame side: truncated, at least 1.
    static int32_t grainSide(int32_t frameSide, float noiseSize);
    // The hash seed's time factor: effect milliseconds + 1000, never 0.
    static float seedTime(int64_t effectTimeUs);

    CEkNoise();
    ~CEkNoise() override;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult drawGrain(IEkVideoFrame* input, IEkVideoFrame* grain, IEkEffectSettings* settings,
                       bool halfFloat, int32_t variant);
    // The grain smoothed by the bilateral filter into a frame like it.
    EkResult smoothGrain(IEkVideoFrame* grain, float blurRadius, IEkVideoFrame** smoothed);
    // The grain added to the input, over the texture when there is one.
    EkResult drawBlend(IEkVideoFrame* input, IEkVideoFrame* grain, IEkVideoFrame* output,
                       IEkEffectSettings* settings, CXraTexture* texture, int32_t variant);
    void releaseCache();

    CXraRef<CXraSampler> m_nearestSamplers[3];
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraSampler> m_tilingSampler;
    CXraRef<CXraBuffer> m_grainUniforms;
    CXraRef<CXraBuffer> m_blendUniforms;
    CXraRef<CXraBuffer> m_texturedBlendUniforms;
    CEkGpuEffectProgram m_grainProgram;
    CEkGpuEffectProgram m_blendProgram;
    CEkGpuEffectProgram m_texturedBlendProgram;
    const CEkTransform m_flipTransform;
    std::unique_ptr<CEkEffectImageTextureCache> m_textures;
};
