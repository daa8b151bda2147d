#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <array>

// "spiral blur": rotates the picture about a centre and blurs it along circular arcs, over the
// frame or inside a circle.
class CEkSpiralBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamCenterX = 100,
        ParamCenterY = 200,
        ParamRadius = 300,        // pixels, when not full screen
        ParamAngle = 400,         // degrees swept by the samples
        ParamRotationAngle = 500, // degrees
        ParamFullScreen = 600,
        ParamMipmap = 700,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

class CEkMatrix4x4;
struct SEkRect;

// A rotation pass draws the input, turned about the centre and surrounded by
// mirrored copies, into an intermediate frame; an arc pass averages 16
// samples over the angle about the centre, from a mipmapped copy whose level
// grows with the distance where the context can sample levels explicitly.
class CEkSpiralBlur : public CEkGpuPatternEffect {
public:
    // The context feature that lets a program choose the mip level it reads.
    static constexpr int32_t kFeatureExplicitLod = 30;
    static constexpr int32_t kSamples = 16;

    // The arc's (sin, cos) between samples and of the first sample, for the
    // angle the 16 samples sweep.
    struct SArc {
        std::array<float, 2> step;
        std::array<float, 2> first;
    };
    static SArc arcFor(float angleDegrees);
    // The rotation pass's matrix for the input's canvas bounds.
    static CEkMatrix4x4 rotationMatrix(const SEkRect& bounds, float centerX, float centerY,
                                       float rotationDegrees, const CEkMatrix4x4& correction);

    CEkSpiralBlur();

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
    EkResult rotate(IEkVideoFrame* input, IEkVideoFrame* intermediate, IEkEffectSettings* settings,
                    int32_t variant);
    // The arc's block for the intermediate's size and the orientation of the
    // texture the arc samples.
    void writeArcBlock(IEkEffectSettings* settings, IEkVideoFrame* intermediate,
                       CXraTexture* sampled);
    EkResult sweepMipmapped(IEkEffectSettings* settings, IEkVideoFrame* intermediate,
                            IEkVideoFrame* output, int32_t variant);

    CXraRef<CXraSampler> m_arcSampler;
    CXraRef<CXraSampler> m_rotationSampler;
    CXraRef<CXraSampler> m_mipmapSampler;
    CXraRef<CXraBuffer> m_arcUniforms;
    CEkGpuEffectProgram m_plainProgram;
    CEkGpuEffectProgram m_mipmapProgram;
    bool m_mipmapSupported = false;
};
