#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <memory>

class CEkEffectImageTextureCache;

// "texture style": adds a texture image's offset around mid-grey to the picture.
class CEkTextureStyleDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamTexFilePath = 200, // a file path
        ParamTexScale = 300,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// One pass over the picture and the texture image, stretched once over the
// picture and scaled from its top-left corner by "Tex Scale". Only the
// current path's texture is kept; without a readable image the picture
// passes unchanged.
class CEkTextureStyle : public CEkGpuPatternEffect {
public:
    CEkTextureStyle();
    ~CEkTextureStyle() override;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    void releaseCache();

    // Maps (u, v) to (u, 1 - v), for a picture and an image of opposite ways up.
    const CEkTransform m_flipTransform;
    CEkGpuEffectProgram m_program;
    CXraRef<CXraSampler> m_textureSampler;
    CXraRef<CXraSampler> m_pictureSampler;
    CXraRef<CXraBuffer> m_uniforms;
    std::unique_ptr<CEkEffectImageTextureCache> m_textures;
};
