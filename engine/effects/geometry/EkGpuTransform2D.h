#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"

class CEkMatrix4x4;
class CEkTransform;
struct SEkRect;

// "gpu_transform2d": draws one GPU frame into another with scale, rotation
// and translation about an anchor, a tilt, a transform of the texture
// coordinates with wrapping, opacity, a background colour, a clip region
// and optional mipmapped sampling. A helper reached through the resource
// manager; settings are required.
class CEkGpuTransform2DDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamScaleX = 100,
        ParamScaleY = 200,
        ParamRotation = 300, // degrees about z
        ParamTiltX = 310,    // degrees about x
        ParamTiltY = 320,    // degrees about y
        ParamAnchorX = 400,  // canvas units, y up
        ParamAnchorY = 500,
        ParamTranslationX = 600,
        ParamTranslationY = 700,
        ParamOpacity = 800,
        ParamWrap = 900, // menu: clamp to edge, mirrored repeat, repeat
        ParamTextureAnchorS = 1000,
        ParamTextureAnchorT = 1100,
        ParamTextureScaleS = 1200,
        ParamTextureScaleT = 1300,
        ParamTextureRotation = 1400,
        ParamTextureTranslationS = 1500,
        ParamTextureTranslationT = 1600,
        ParamBackground = 1700, // colour, straight alpha
        ParamClipLeft = 1800,   // normalised device coordinates
        ParamClipTop = 1900,
        ParamClipRight = 2000,
        ParamClipBottom = 2100,
        ParamMipmap = 2200,
        ParamNormalisedUnits = 2300, // anchor and translation in half sizes of the source
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x03; }

protected:
    void defineParameters() override;
};

class CEkGpuTransform2D : public CEkBaseGPUVideoEffect {
public:
    // The matrix that places the source's canvas bounds on the output's clip
    // space; tilts foreshorten the picture but keep it at depth 0.
    static CEkMatrix4x4 placement(IEkEffectSettings* settings, const SEkRect& in,
                                  const SEkRect& out, float inputPixelAspectRatio,
                                  const CEkMatrix4x4& clipSpaceCorrection);
    // The transform of the quad's texture coordinates (t = 1 at the top).
    static CEkTransform textureTransform(IEkEffectSettings* settings, const SEkRect& in,
                                         bool bottomUp);

protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    enum ESampler {
        LinearClamp,
        MipmapClamp,
        LinearRepeat,
        MipmapRepeat,
        LinearMirror,
        MipmapMirror,
        SamplerCount
    };

    CXraRef<CXraSampler> m_samplers[SamplerCount];
};
