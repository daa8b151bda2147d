#pragma once

#include "engine/effects/color/EkGlitterSprites.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <memory>
#include <vector>

class CEkEffectImageTextureCache;
class CEkString;
class CXraTexture;

// "glitter": draws a sparkle sprite over every small bright highlight of the picture.
class CEkGlitterEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamQuantity = 200,
        ParamSourcePath = 100, // a file path; the sprite image
        ParamMinusThresh = 300,
        ParamGlitterSize = 400,
    };

    explicit CEkGlitterEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The highlights are found on a quarter-size copy shrunk through the
// "bilateral filter": a luma pass, then a pass that keeps pixels bright
// enough and brighter than their neighbours. That map is read back and each
// of its pixels becomes a sprite of the image at "Source Path", added over
// a copy of the input where the frame has alpha. Whatever stops the map
// from being made or read leaves the copied input alone.
class CEkGlitterEffect : public CEkGpuPatternEffect {
public:
    // The luma a highlight starts at: 1 - 0.8 x quantity.
    static float lumaThreshold(float quantity);

    CEkGlitterEffect();
    ~CEkGlitterEffect() override;

    // The sprites the last render with a sprite image built, five vertices each.
    const std::vector<SEkGlitterVertex>& lastSprites() const { return m_vertices; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // The highlight map of the input into `map`, a frame of a quarter the size.
    EkResult findHighlights(IEkVideoFrame* input, IEkVideoFrame* map, IEkEffectSettings* settings,
                            int32_t variant);
    EkResult shrink(IEkVideoFrame* input, IEkVideoFrame* shrunk);
    EkResult drawSprites(IEkVideoFrame* map, IEkVideoFrame* output, IEkEffectSettings* settings,
                         int32_t variant);
    // The sprite image's texture with a reference for the caller, or null;
    // the cache keeps the current path's alone.
    CXraTexture* spriteTexture(const CEkString& path);
    // Grows the sprite buffers to hold this frame's sprites and queues them.
    bool uploadSprites();

    CEkGpuEffectProgram m_lumaProgram;
    CEkGpuEffectProgram m_highlightProgram;
    CEkGpuEffectProgram m_spriteProgram;
    CXraRef<CXraBuffer> m_spriteVertices;
    CXraRef<CXraBuffer> m_spriteIndices;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    std::unique_ptr<CEkEffectImageTextureCache> m_sprites;
    std::vector<SEkGlitterVertex> m_vertices;
    std::vector<uint16_t> m_indices;
};
