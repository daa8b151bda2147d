#pragma once

// The GPU side of caption glyph layers: one quad per draw into a texture of
// its own, through the glyph masks, with a colour, a gradient ramp, a
// repeating image or a mask image; and the layer logic above these draws
// (component layers, shadows). One per storyboard effect, used on its render
// thread only.
#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"
#include "engine/text/glyphs/EkGlyphMasks.h"

#include <cstdint>
#include <functional>
#include <memory>

class CEkEffectImageTextureCache;
class CEkGlyphMaskGenerator;
class CEkPlatformTextLayout;
class CEkStoryboardCaptionComplexRender;
class CXraContext;
class CXraUniformBlockWriter;
struct IEkVideoEffectResourceManager;
struct SEkCaptionRenderComponent;
struct SEkGlyphEntry;

// One glyph and one component to render into a layer texture.
struct SEkGlyphLayerRequest {
    CEkPlatformTextLayout* layout = nullptr;
    SEkGlyphKey key;
    SEkGlyphEntry* entry = nullptr;
    // The caption's colour shift already applied.
    const SEkCaptionRenderComponent* component = nullptr;
    bool isLastComponent = false;
    CEkString assetFolder; // without a trailing separator
    float maskScale = 1.0f;
    float renderScale = 1.0f;
    const EkGlyphMaskMap* masks = nullptr;
};

// A texture sampled by a draw, with the rectangle (layout units) it covers.
struct SEkGlyphDrawTexture {
    CXraTexture* texture = nullptr;
    SEkRectF rect;
};

// The three operands a two-mask program combines by.
enum EEkGlyphOp : int32_t { EkGlyphOpUnion = 0, EkGlyphOpIntersect = 1, EkGlyphOpOutside = 2 };

class CEkGlyphRenderer {
public:
    static constexpr int32_t kPipelineCount = 14;

    // Runs on a thread with a current render context.
    CEkGlyphRenderer(IEkVideoEffectResourceManager* manager, uint32_t maxTextureSize);
    ~CEkGlyphRenderer();
    CEkGlyphRenderer(const CEkGlyphRenderer&) = delete;
    CEkGlyphRenderer& operator=(const CEkGlyphRenderer&) = delete;

    // Builds every pipeline still missing; a failed one is retried on use.
    void buildPipelines();
    bool hasPipeline(int32_t slot) const;
    // Maps `rect` (layout units, y down) onto the target.
    void setProjection(const SEkRectF& rect);

    // Single-mask draws: with a clear colour (premultiplied) the target is
    // cleared first, without one it keeps its contents; `blended` draws
    // premultiplied source-over. Colours are straight and premultiplied here.
    void drawTextColorGlyph(CXraTexture* target, const SEkRectF& targetRect,
                            const SEkColor* clearColor, bool blended,
                            const SEkGlyphDrawTexture& mask, const SEkColor& color);
    void drawTextGradientGlyph(CXraTexture* target, const SEkRectF& targetRect,
                               const SEkColor* clearColor, bool blended,
                               const SEkGlyphDrawTexture& mask, const float start[2],
                               const float end[2]);
    void drawTextImageGlyph(CXraTexture* target, const SEkRectF& targetRect,
                            const SEkColor* clearColor, bool blended,
                            const SEkGlyphDrawTexture& mask, const SEkGlyphDrawTexture& image);
    void drawTextColorMaskGlyph(CXraTexture* target, const SEkRectF& targetRect,
                                const SEkColor* clearColor, bool blended,
                                const SEkGlyphDrawTexture& mask,
                                const SEkGlyphDrawTexture& maskImage, const SEkColor& color);
    // Two-mask draws (EEkGlyphOp), always opaque; `clear` clears to transparent.
    void drawTextColorGlyphOp(CXraTexture* target, const SEkRectF& targetRect, bool clear,
                              const SEkGlyphDrawTexture& mask1, const SEkGlyphDrawTexture& mask2,
                              const SEkColor& color, int32_t op);
    void drawTextGradientGlyphOp(CXraTexture* target, const SEkRectF& targetRect, bool clear,
                                 const SEkGlyphDrawTexture& mask1,
                                 const SEkGlyphDrawTexture& mask2, const float start[2],
                                 const float end[2], int32_t op);
    void drawTextImageGlyphOp(CXraTexture* target, const SEkRectF& targetRect, bool clear,
                              const SEkGlyphDrawTexture& mask1, const SEkGlyphDrawTexture& mask2,
                              const SEkGlyphDrawTexture& image, int32_t op);
    void drawTextColorMaskGlyphOp(CXraTexture* target, const SEkRectF& targetRect, bool clear,
                                  const SEkGlyphDrawTexture& mask1,
                                  const SEkGlyphDrawTexture& mask2,
                                  const SEkGlyphDrawTexture& maskImage, const SEkColor& color,
                                  int32_t op);
    // A layer's alpha as white coverage; the caller has set the projection.
    // The first layer clears the target, later ones blend over it.
    void compositeLayerAlpha(CXraTexture* target, const SEkRectF& targetRect,
                             const SEkGlyphDrawTexture& layer, float opacity, bool firstLayer);

    // One layer texture for a glyph and a component, or null; `rect` gets
    // where it lies.
    CXraRef<CXraTexture> renderComponentLayer(const SEkGlyphLayerRequest& request, SEkRectF& rect);
    // The glyph's shadow from the alpha of all its layers, blurred by
    // `radius` (layout units), into the entry.
    void renderGlyphShadow(SEkGlyphEntry& entry,
                           const CEkStoryboardCaptionComplexRender& description,
                           float renderScale, float radius);
    // The component's fill through one mask, or through two combined masks.
    void drawFilledGlyph(CXraTexture* target, const SEkRectF& targetRect,
                         const SEkColor& clearColor, bool blended, const SEkGlyphDrawTexture& mask,
                         const SEkGlyphLayerRequest& request);
    void drawFilledGlyphOp(CXraTexture* target, const SEkRectF& targetRect, bool clear,
                           const SEkGlyphDrawTexture& mask1, const SEkGlyphDrawTexture& mask2,
                           int32_t op, const SEkGlyphLayerRequest& request);
    // Loads every image and mask image of the description into the cache.
    void preloadComponentImages(const CEkStoryboardCaptionComplexRender& description,
                                const CEkString& assetFolder);
    void clearImageCache();

    // A new render-target texture, cleared to transparent, or null.
    CXraRef<CXraTexture> createLayerTexture(int32_t width, int32_t height) const;

    CXraContext* context() const { return m_context; }
    IEkVideoEffectResourceManager* resourceManager() const { return m_manager; }
    uint32_t maxTextureSize() const { return m_maxTextureSize; }
    CEkGlyphMaskGenerator* maskGenerator() const { return m_maskGenerator.get(); }
    CEkEffectImageTextureCache* imageCache() const { return m_imageCache.get(); }
    CXraTexture* gradientRamp() const { return m_gradientRamp.Get(); }

private:
    struct SDraw;

    CXraGraphicsPipelineState* pipeline(int32_t slot);
    void draw(const SDraw& draw);
    CXraSampler* imageSampler(int32_t binding) const;
    bool supportsNpotTextures() const;

    IEkVideoEffectResourceManager* m_manager;
    uint32_t m_maxTextureSize;
    CXraContext* m_context;
    std::unique_ptr<CEkGlyphMaskGenerator> m_maskGenerator;
    std::unique_ptr<CEkEffectImageTextureCache> m_imageCache;
    CXraRef<CXraBuffer> m_vertexUniforms;
    CXraRef<CXraBuffer> m_fragmentUniforms;
    CXraRef<CXraBuffer> m_vertices;
    CXraRef<CXraSampler> m_clampSamplers[3];
    CXraRef<CXraSampler> m_repeatSampler;
    CXraRef<CXraTexture> m_gradientRamp;
    CXraRef<CXraGraphicsPipelineState> m_pipelines[kPipelineCount];
};

// Joins an asset folder and a file name with '/'.
CEkString EkJoinAssetPath(const CEkString& folder, const CEkString& name);
