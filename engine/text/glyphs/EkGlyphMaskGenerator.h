#pragma once

// Turns the glyphs of a text layout into coverage masks: per glyph a body
// mask and, for glyphs drawn from outlines, one outline mask per distinct
// stroke width of the caption's components. Glyphs are rasterised by the
// toolkit's painter on a pool of three workers and the calling thread, or,
// when large and a path renderer is at hand, filled by the path renderer
// straight into textures.
#include "engine/render/frames/EkPlatformImage.h"
#include "engine/text/glyphs/EkCountedPtr.h"
#include "engine/text/glyphs/EkGlyphMaskSurfacePool.h"
#include "engine/text/glyphs/EkGlyphMaskTexturePool.h"
#include "engine/text/glyphs/EkGlyphMasks.h"
#include "engine/text/vector/EkGraphicsPath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CEkPathRenderer;
class CEkPlatformTextLayout;
class CEkStoryboardCaptionComplexRender;
class CEkThreadPool;
class CXraContext;
struct IEkVideoEffectResourceManager;

enum EEkGlyphMaskFlags : int32_t {
    EkGlyphMaskForceCpu = 1,
    EkGlyphMaskNoAntialias = 2,
    // Rectangles only: no textures, no preparation, no pool.
    EkGlyphMaskMeasureOnly = 4,
};

// Glyphs larger than this many pixels go to the path renderer when one is given.
constexpr float kEkLargestCpuGlyphPixels = 384.0f;

class CEkGlyphMaskGenerator {
public:
    struct StrokeWidth {
        float width = 0.0f; // layout units
        bool sharp = false; // some component draws it unblurred: antialias it
    };

    // What one generateMasks call works with.
    struct Job {
        CEkPlatformTextLayout* layout = nullptr;
        const CEkStoryboardCaptionComplexRender* complexRender = nullptr;
        float maskScale = 1.0f;
        float renderScale = 1.0f;
        IEkVideoEffectResourceManager* resourceManager = nullptr;
        CEkPathRenderer* pathRenderer = nullptr;
        int32_t flags = 0;
        // The glyphs' size in mask pixels: the font size at renderScale.
        float glyphPixelSize = 0.0f;
        bool noAntialias = false;
        bool useCpu = true;
        bool bodyAntialias = false;
        std::vector<StrokeWidth> strokeWidths;
    };

    struct GlyphContext {
        virtual ~GlyphContext() = default;
        SEkGlyphKey key;
        bool isColorGlyph = false;
        SEkRectF glyphRect;
        float penX = 0.0f; // the glyph's pen position on the baseline
        float penY = 0.0f;
        SEkRectF maskRect;
        // A colour glyph's body drawn on the CPU.
        CEkPlatformImage bodyImage;
        // Other glyphs' masks drawn on the CPU, each on its surface until
        // uploaded; null where nothing is drawn.
        std::unique_ptr<CEkGlyphMaskSurface> bodyMask;
        std::vector<SEkRectF> outlineRects;
        std::vector<std::pair<float, std::unique_ptr<CEkGlyphMaskSurface>>> outlineMasks;
        // The CPU masks' textures once uploaded (their surfaces then go
        // back); null where nothing is drawn.
        CXraRef<CXraTexture> bodyTexture;
        std::vector<CXraRef<CXraTexture>> outlineTextures;
    };

    struct CommonGlyphContext {
        CEkCountedPtr<CEkGraphicsPath> graphicsPath;
        std::vector<CEkCountedPtr<CEkGraphicsPath>> strokePaths;
    };

    // Takes the render context current on this thread; masks of the GPU
    // path are created on it.
    explicit CEkGlyphMaskGenerator(int32_t maxMaskSize);
    virtual ~CEkGlyphMaskGenerator();
    CEkGlyphMaskGenerator(const CEkGlyphMaskGenerator&) = delete;
    CEkGlyphMaskGenerator& operator=(const CEkGlyphMaskGenerator&) = delete;

    // Adds one record per requested glyph (empty keys: every glyph of the
    // layout) to `output`; keys already in `output` keep their record.
    // Returns when every mask exists. EEkGlyphMaskFlags in `flags`.
    void generateMasks(CEkPlatformTextLayout* layout, const std::vector<SEkGlyphKey>& keys,
                       const CEkStoryboardCaptionComplexRender* complexRender, float maskScale,
                       float renderScale, IEkVideoEffectResourceManager* resourceManager,
                       CEkPathRenderer* pathRenderer, int32_t flags, EkGlyphMaskMap& output);

    int32_t maxMaskSize() const { return m_maxMaskSize; }
    // Whether the worker pool has been started.
    bool hasPool() const { return m_pool != nullptr; }

    // Stroke widths of a description in layout units, components within 0.1
    // of each other sharing one; sets job.bodyAntialias.
    static void collectStrokeWidths(Job& job);

protected:
    virtual bool useCpuRasterizer(const Job& job);
    virtual bool disableAntialiasing(const Job& job);
    virtual GlyphContext* createGlyphContext(const SEkGlyphKey& key) = 0;
    virtual void loadGlyphOutline(const Job& job, GlyphContext* context) = 0;
    virtual void prepareGlyph(const Job& job, GlyphContext* context) = 0;
    virtual CEkGraphicsPath* makeGraphicsPath(GlyphContext* context) = 0;
    virtual void drawColorGlyph(const Job& job, GlyphContext* context, CEkPlatformImage& image) = 0;
    // Bodies and outlines draw white only, through the painter of a mask
    // surface (one byte of coverage a pixel, the mask's rectangle mapped
    // onto it), uploaded into single-channel textures: the programs read a
    // mask's coverage from its first channel whatever its format.
    virtual void drawGlyphBody(const Job& job, GlyphContext* context, bool antialias,
                               QPainter& painter) = 0;
    virtual void drawGlyphOutline(const Job& job, GlyphContext* context, int32_t index,
                                  bool antialias, QPainter& painter) = 0;
    virtual void beginGpuBatch(const Job&) {}
    virtual void endGpuBatch(const Job&) {}
    virtual void drawPathToTexture(const Job& job, GlyphContext* context, int32_t index,
                                   const SEkRectF& rect, CXraTexture* texture) = 0;

    // The toolkit rasterisation of one context (body and outline images).
    void rasterizeOnCpu(const Job& job, GlyphContext* context);
    CXraContext* renderContext() const { return m_renderContext; }

private:
    using Contexts = std::map<SEkGlyphKey, std::unique_ptr<GlyphContext>>;

    void createContexts(const Job& job, const std::vector<SEkGlyphKey>& keys, Contexts& contexts);
    void prepareGlyphs(const Job& job, Contexts& contexts);
    void measure(const Job& job, const Contexts& contexts, EkGlyphMaskMap& output) const;
    std::vector<GlyphContext*> outlineGlyphsLargestFirst(const Job& job,
                                                         const Contexts& contexts) const;
    // A pool worker's share of a call: draws the work list's glyphs until
    // none is left.
    static int32_t drawListedGlyphs(void* workerShare);
    // On the calling thread, whose render context the textures belong to.
    void uploadCpuMasks(GlyphContext& context);
    void collectCpuResults(const Job& job, const Contexts& contexts, EkGlyphMaskMap& output) const;
    void rasterizeOnGpu(const Job& job, Contexts& contexts, EkGlyphMaskMap& output);
    CXraRef<CXraTexture> createMaskTexture(const int32_t size[2]) const;
    CXraRef<CXraTexture> createUploadTexture(EXraTextureFormat format,
                                             const int32_t size[2]) const;
    CXraRef<CXraTexture> uploadToNewTexture(const CEkPlatformImage& image) const;
    // A mask surface's mask into a single-channel texture of the texture pool.
    CXraRef<CXraTexture> uploadToPooledTexture(const CEkGlyphMaskSurface* mask);
    // A surface lent from the pool with `draw` drawn on it through its
    // painter into a mask of that size covering `rect`; null when none can
    // be had.
    template <typename Draw>
    std::unique_ptr<CEkGlyphMaskSurface> drawMask(const int32_t size[2], const SEkRectF& rect,
                                                  Draw draw);
    // The mask of the glyph's ink grown by `margin` (layout units), its
    // texels on the pixel grid through its pen position: texture size and
    // covered rectangle.
    void maskGeometry(const Job& job, const GlyphContext& context, float margin, int32_t size[2],
                      SEkRectF& covered) const;

    CXraContext* m_renderContext;
    int32_t m_maxMaskSize;
    std::unique_ptr<CEkThreadPool> m_pool;
    // CPU masks' surfaces and textures, reused from call to call.
    CEkGlyphMaskSurfacePool m_surfaces;
    CEkGlyphMaskTexturePool m_textures;
};

// A toolkit generator for the render context current on this thread.
CEkGlyphMaskGenerator* EkCreateGlyphMaskGenerator(int32_t maxMaskSize);
