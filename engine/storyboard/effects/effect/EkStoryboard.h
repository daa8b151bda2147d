#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"
#include "engine/storyboard/effects/effect/EkStoryboardPipelines.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CEkEffectImageTextureCache;
class CEkGlyphRenderer;
class CEkMatrix4x4;
class CEkPlatformTextLayout;
class CEkTextLayoutCache;
struct SEkColor;
struct SEkRect;
struct SEkShapeDraw;
struct SEkStoryboardCharAnimationDesc;
struct SEkShapeTarget;
struct SEkStoryboardLayoutEntry;

// Render-mode bit: the output already holds input 0 and keeps it.
constexpr int32_t kStoryboardRenderInPlace = 1;
struct SEkTextLayerTransform;
struct SEkTextTrackFrame;
struct SEkGlyphKey;
class CEkEffectSequenceTextureCache;
class CEkRenderTexturePool;
class CEkStoryboardEffectContext;
class CEkStoryboardFilterChain;
class CEkStoryboardParseContext;
class CEkStoryboardSourceGroups;
class CXraTexture;
struct SEkEffectOutputSpec;
struct SEkStoryboardDrawRecord;
struct SEkStoryboardFrameState;
struct SEkStoryboardGroupInstance;
struct SEkStoryboardInstanceEntry;
struct SEkStoryboardTrackInstance;
struct SEkStoryboardTrackSource;
template <typename T>
class CEkHeldUnknown;

// The texture bytes of a sequence of `frames` RGBA frames, counted in 64
// bits (0 for empty or negative sizes).
uint64_t EkStoryboardSequenceBytes(int32_t frames, int32_t width, int32_t height);
// A byte count as the framework's 32-bit answer, clamped rather than wrapped.
int32_t EkClampStoryboardBytes(uint64_t bytes);

// "storyboard": renders the storyboard description its settings name (a
// file, parameter 100, or a text, parameter 110) over the background its
// settings choose. The effect owns the parse context whose registry shares
// descriptions read from files between its contexts, the image and
// image-sequence caches of the description's sources, the per-draw buffer
// pools, the fixed index data, the samplers, the track programs and the
// filter chain. Everything runs on the render thread of its resource manager.
class CEkStoryboard : public CEkBaseGPUVideoEffect {
public:
    static constexpr uint64_t kImageCacheCapacity = 50;
    static constexpr int32_t kSequenceFrameCapacity = 192;
    // Cache hints above this many bytes become the sequence cache's budget.
    static constexpr uint32_t kByteBudgetThreshold = 10000000;

    CEkStoryboard();
    ~CEkStoryboard() override;

    // Loads the description the settings name (the file when parameter 100
    // is set, else the text of parameter 110) into the context.
    void loadDescription(CEkStoryboardEffectContext* context, IEkEffectSettings* settings);
    // Whether the description the settings name draws nothing from the input
    // video (also when there is none); false without context or settings.
    bool isInputVideoUnused(IEkEffectContext* context, IEkEffectSettings* settings);
    // Empties both source caches, the sequence cache back at 192 frames.
    void trimTextureCaches();
    void ensureFilterChain(IEkVideoEffectResourceManager* manager);

    // Where relative sources live, ending in "/": parameter 120, else the
    // description file's folder, else the engine's resources (":/").
    static CEkString getResourceFolder(CEkStoryboardEffectContext* context,
                                       IEkEffectSettings* settings);
    // A path of a source as it is loaded: absolute ones ("/", "content://",
    // "PHAsset://", the last without its scheme) as they are, others under
    // the resource folder.
    static CEkString resolveSourcePath(const CEkString& source, const CEkString& resourceFolder,
                                       bool* absolute);
    // The image's texture with a reference for the caller, loaded now when
    // needed: relative paths at their own size, absolute ones fitted to the
    // size hint (or to 1920 x 1080) and kept under their path.
    bool loadImageTexture(const CEkString& path, bool absolute, const SEkEffectOutputSpec* sizeHint,
                          CXraTexture** texture, int32_t* orientation, bool* subImage);
    // A cached texture only: the frame of a sequence at `timeMs`, or an
    // image loaded before; one reference for the caller.
    bool getSourceTexture(const CEkString& path, bool sequence, double timeMs,
                          CXraTexture** texture);

    // Readies one render: geometry, scene viewport, scene time and the tracks
    // and groups evaluated at it. False, with nothing evaluated, without a
    // description or when the settings' times are unset (logged).
    bool prepareFrameState(IEkVideoFrame* input, IEkVideoFrame* output,
                           IEkEffectSettings* settings, CEkStoryboardEffectContext* context,
                           bool inPlace, SEkStoryboardFrameState& state);

    // Called with every track draw's record, for checking the drawing
    // against an independent renderer; an empty function stops the records.
    using DrawObserver = std::function<void(const SEkStoryboardDrawRecord&)>;
    void setDrawObserver(DrawObserver observer) { m_drawObserver = std::move(observer); }

    // Text tracks. Laid-out texts by layout key, shared by every context;
    // emptied with the renderer and when caches are trimmed.
    CEkTextLayoutCache& textLayoutCache() { return *m_textLayoutCache; }
    CEkGlyphRenderer* glyphRenderer() const { return m_glyphRenderer.get(); }
    // A GPU frame of the pixel format showing the scene rectangle at
    // `resolution` pixels per unit (lowered to fit the texture size limit,
    // at most 8192), with a one-pixel margin when `border`: *rectOut is the
    // scene rectangle of exactly its pixels. False without a frame.
    bool allocateLayerFrame(int32_t pixelFormat, const SEkRect& rect, float* resolution,
                            bool border, IEkVideoFrame** frame, SEkRect* rectOut);
    // One shape quad into the target; false when a pipeline, buffer or
    // texture is missing.
    bool drawShape(const SEkShapeTarget& target, const SEkShapeDraw& draw);
    // Shape quads in order, in one graphics pass; a quad whose pipeline,
    // buffer or texture is missing is left out. False when the pass fails.
    bool drawShapes(const SEkShapeTarget& target, const std::vector<SEkShapeDraw>& draws);
    // A rounded box of the premultiplied colour faded by opacity; the radius
    // at most half the shorter side.
    bool drawRoundedBox(const SEkShapeTarget& target, const SEkRect& rect, const SEkColor& color,
                        float radius, const CEkMatrix4x4& mvp, float opacity, float rgbGain,
                        int32_t blendIndex);

    // Shared with the contexts holding its descriptions: they may outlive
    // this instance.
    const std::shared_ptr<CEkStoryboardParseContext>& parseContext() const
    {
        return m_parseContext;
    }
    CEkEffectImageTextureCache* imageCache() const { return m_imageCache.get(); }
    CEkEffectSequenceTextureCache* sequenceCache() const { return m_sequenceCache.get(); }
    CEkStoryboardFilterChain* filterChain() const { return m_filterChain.get(); }
    CEkStoryboardPipelines& pipelines() { return m_pipelines; }
    // Every pooled uniform and vertex buffer has one size, enough for the
    // largest draw of a track.
    static constexpr int32_t kPooledUniformBytes = 120;
    static constexpr int32_t kPooledVertexBytes = 480;
    // Glyph quads drawn together from a glyph atlas: 85 a buffer.
    static constexpr int32_t kBatchedVertexBytes = 8192;
    CEkRenderTexturePool* uniformPool() const { return m_uniformPool.get(); }
    CEkRenderTexturePool* vertexPool() const { return m_vertexPool.get(); }
    CXraBuffer* quadIndexBuffer() const { return m_quadIndexBuffer.Get(); }
    CXraSampler* linearSampler(int32_t slot) const { return m_linearSamplers[slot].Get(); }
    CXraSampler* nearestSampler(int32_t slot) const { return m_nearestSamplers[slot].Get(); }
    int32_t maxTextureSize() const { return m_maxTextureSize; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void setCacheSizeHint(uint32_t bytes) override;
    void buildPipelines() override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* sizeHint, bool option) override;
    int32_t analyzeSettings(IEkEffectContext* context, IEkEffectSettings* settings,
                            bool estimateOnly) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    void releaseCachedResources() override;

private:
    // The bytes of every image sequence of the context's description, their
    // decoding started or done ahead unless `estimateOnly`.
    uint64_t prepareDescription(CEkStoryboardEffectContext* context, IEkEffectSettings* settings,
                                bool estimateOnly);
    bool createFixedBuffers(CXraContext* context);
    // Every pooled buffer free again for the next draws.
    void recyclePooledBuffers();
    // The background of a frame with a description; false when a draw failed.
    EkResult drawBackground(IEkVideoFrame* input, IEkVideoFrame* output,
                            IEkEffectSettings* settings, float gain);
    // The input video over the background colour, without a description.
    EkResult drawInputOverColor(IEkVideoFrame* input, IEkVideoFrame* output,
                                IEkEffectSettings* settings, float gain);
    // Draws `input` over the whole output with the video program.
    EkResult drawInput(IEkVideoFrame* input, IEkVideoFrame* output, int32_t blendIndex);
    void releaseSourceCaches();
    // Draws the evaluated tracks and groups over the background.
    EkResult drawScene(IEkVideoFrame* input, IEkVideoFrame* second, IEkVideoFrame* output,
                       IEkEffectSettings* settings, CEkStoryboardEffectContext* context,
                       SEkStoryboardFrameState& frame);

    // What the drawing of one frame shares.
    struct SRenderPass {
        IEkVideoFrame* input = nullptr;
        IEkVideoFrame* second = nullptr;
        IEkVideoFrame* output = nullptr;
        IEkEffectSettings* settings = nullptr;
        CEkStoryboardEffectContext* context = nullptr;
        SEkStoryboardFrameState* frame = nullptr;
        CEkStoryboardSourceGroups* sourceGroups = nullptr;
    };
    // Draws the items in order into `current`, which separate blending
    // passes may replace by a new frame.
    void drawItems(const SRenderPass& pass, std::vector<SEkStoryboardInstanceEntry>& items,
                   CEkHeldUnknown<IEkVideoFrame>& current);
    void drawTrack(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                   CEkHeldUnknown<IEkVideoFrame>& current);
    // The group's children drawn into a cleared frame like the output, then
    // filtered; false when no frame could be had.
    bool renderTrackGroup(const SRenderPass& pass, SEkStoryboardGroupInstance& group,
                          CEkHeldUnknown<IEkVideoFrame>& groupFrame);
    // The picture the track shows this frame, its rectangle completed from
    // it; false when there is none.
    bool prepareTrackSource(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                            SEkStoryboardTrackSource& source);
    // Draws the track's bordered quad with the program its alpha sources
    // choose; false when a texture, buffer or pipeline is missing.
    bool drawTrackQuad(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                       CXraTexture* source, IEkVideoFrame* target, int32_t blendIndex,
                       bool separatePass);
    // The file a track's picture comes from, ":1" or ":!1" for the inputs,
    // empty for a group's frame; `absolute` tells whether it was given so.
    CEkString sourcePathOf(const SRenderPass& pass, const SEkStoryboardTrackInstance& track,
                           bool* absolute = nullptr) const;
    // A cleared frame like `like`, or null.
    IEkVideoFrame* allocateFrameLike(IEkVideoFrame* like);

    // Text tracks: the layout entry, visible glyphs and layer frames of the
    // frame, then background, shadow and body over `current`.
    void drawTextTrack(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                       CEkHeldUnknown<IEkVideoFrame>& current);
    SEkStoryboardLayoutEntry* textLayoutEntry(const SRenderPass& pass,
                                              SEkStoryboardTrackInstance& track);
    // Moves a track that follows caption glyphs onto the glyph the first
    // text track's character animation has reached; false (not drawn this
    // frame) when there is no such glyph.
    bool placeTrackOnGlyph(const SRenderPass& pass, SEkStoryboardTrackInstance& track);
    // The sequence frame a track showing the caption's glyphs one after the
    // other shows for the glyph the caption has reached; false (the track's
    // own time decides) when it does not follow glyphs or none is reached.
    bool getGlyphSequenceFrame(const SRenderPass& pass, const SEkStoryboardTrackInstance& track,
                               int32_t* frameNumber);
    // The caption a following track follows and the glyph slot and phase its
    // character animation has reached at the track's time.
    struct SFollowedGlyph {
        SEkStoryboardTrackInstance* caption = nullptr;
        SEkStoryboardLayoutEntry* entry = nullptr;
        CEkPlatformTextLayout* layout = nullptr;
        const SEkStoryboardCharAnimationDesc* description = nullptr;
        int32_t visible = 0;
        int32_t index = 0;
        float phase = 0.0f;
    };
    bool findFollowedGlyph(const SRenderPass& pass, const SEkStoryboardTrackInstance& track,
                           SFollowedGlyph& found);
    void computeVisibleGlyphs(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                              SEkTextTrackFrame& text);
    void prepareTextTrack(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                          SEkTextTrackFrame& text);
    void renderTextBody(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                        SEkTextTrackFrame& text, const SEkTextLayerTransform& layer,
                        float resolution, const SEkRect& rect);
    void renderShadowLayer(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                           SEkTextTrackFrame& text, const SEkTextLayerTransform& layer);
    void renderGlyphBackgroundImages(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                     SEkTextTrackFrame& text, const SEkTextLayerTransform& layer,
                                     const SEkShapeTarget* target, const CEkMatrix4x4& mvp,
                                     int32_t blendIndex, float rgbGain);
    // One component (or, for pass 1, the shadows) of the listed glyphs
    // (empty: every glyph) into a layer frame.
    void drawGlyphLayer(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                        SEkTextTrackFrame& text, const SEkTextLayerTransform& layer,
                        const std::vector<SEkGlyphKey>& glyphs, int32_t component,
                        const SEkShapeTarget& target, const CEkMatrix4x4& mvp, float alpha,
                        int32_t pass1, int32_t karaokeOnly);
    // The visible glyphs straight into the output: pass 0 bodies, 1 shadows.
    void drawVisibleGlyphs(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                           SEkTextTrackFrame& text, const SEkShapeTarget& target, int32_t pass1);
    // A layer frame of kind 0 body, 1 shadow, 2 background over the output.
    void drawTextLayerTexture(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                              SEkTextTrackFrame& text, const SEkShapeTarget& target,
                              int32_t kind);
    // Fills the mask fields of a draw from the track's alpha pattern; false
    // when the mask cannot be had (nothing is drawn then).
    bool applyTextMask(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                       const SEkRect& maskRect, SEkShapeDraw& draw,
                       CXraRef<CXraTexture>& maskHolder);

    std::shared_ptr<CEkStoryboardParseContext> m_parseContext;
    std::unique_ptr<CEkStoryboardFilterChain> m_filterChain;
    int32_t m_maxTextureSize = 4096;
    std::unique_ptr<CEkEffectImageTextureCache> m_imageCache;
    std::unique_ptr<CEkEffectSequenceTextureCache> m_sequenceCache;
    std::unique_ptr<CEkRenderTexturePool> m_uniformPool;
    std::unique_ptr<CEkRenderTexturePool> m_vertexPool;
    std::unique_ptr<CEkRenderTexturePool> m_batchVertexPool;
    CXraRef<CXraBuffer> m_quadIndexBuffer;
    CXraRef<CXraBuffer> m_discVertexBuffer;
    CXraRef<CXraBuffer> m_discIndexBuffer;
    CXraRef<CXraSampler> m_nearestSamplers[3];
    CXraRef<CXraSampler> m_linearSamplers[3];
    CEkStoryboardPipelines m_pipelines;
    std::unique_ptr<CEkTextLayoutCache> m_textLayoutCache;
    std::unique_ptr<CEkGlyphRenderer> m_glyphRenderer;
    DrawObserver m_drawObserver;
};
