/*
 * Produces the mask rectangles and textures for a layout's glyphs, keyed by row and column.
 * generateMasks fills a Job, makes one context per glyph and gathers the stroke widths, then
 * either measures alone or prepares the glyphs and collects their textures. Preparation passes
 * outline glyphs through a work list shared by pool workers and the calling thread, while colour
 * glyphs and CPU uploads stay on the calling thread. Virtual hooks supply outlines and drawing;
 * scheduling, geometry and textures are handled here. A stroke's index in job.strokeWidths ties
 * together its width, rectangle, mask and drawing call, so that list must stay fixed once
 * preparation begins.
 */
#include "engine/text/glyphs/EkGlyphMaskGenerator.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/thread/EkRunnable.h"
#include "engine/core/thread/EkThreadPool.h"
#include "engine/io/image/EkFont.h"
#include "engine/render/api/XraContext.h"
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"
#include "engine/text/glyphs/EkGlyphMaskWorkList.h"

#include <algorithm>
#include <cmath>

namespace {

// The calling thread draws beside the pool's workers: at most four glyphs
// are drawn at once.
constexpr int32_t kPoolWorkers = 3;
constexpr int32_t kPadding = 1;
// Bytes of mask surfaces, and of mask textures, kept for the next call: the
// masks of some two hundred glyphs at 256 pixels, far less than the heap
// the editor's allocator keeps anyway.
constexpr size_t kPooledMaskBytes = size_t(32) << 20;
// A surface grown for a mask beyond 1024 x 1024 pixels (a huge outline) is
// let go once its mask is uploaded, rather than kept for masks a fraction
// of its size.
constexpr size_t kLargestPooledSurfaceBytes = size_t(1) << 20;

// The pool's workers that draw beside the calling thread: one fewer than the
// processors this process may run on, so that on fewer than four no two
// drawers share a core and take turns on it for nothing.
size_t poolWorkersBeside()
{
    // Clamping happens on signed values, so a count of 0 or 1 gives 0 rather than wrapping in
    // size_t, and the calling thread then draws alone. Two processors give 1 helper; eight give 7,
    // cut to 3.
    return size_t(std::clamp(EkGetIdealThreadCount() - 1, 0, int(kPoolWorkers)));
}

SEkRectF toRect(const SEkTextRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

// What the pool's workers share of one call.
struct SWorkerShare {
    // Borrowed pointers: the job and the list live on the calling thread's stack, so they must
    // outlast the workers. prepareGlyphs ensures this by waiting for them before it returns.
    CEkGlyphMaskGenerator* generator;
    const CEkGlyphMaskGenerator::Job* job;
    CEkGlyphMaskWorkList* list;
};

// `height` rows of `width` texels, `stride` bytes apart, written straight
// into `texture` (rows top-down, as the texture reports): a draw pass of the
// host copier per glyph would cost far more than rasterising it. Null
// without rows or a texture of their size, or when the upload fails.
CXraRef<CXraTexture> upload(const uchar* rows, int32_t stride, int32_t width, int32_t height,
                            CXraRef<CXraTexture> texture, CXraContext* context)
{
    if (!rows || !texture || !context)
        return {};
    // The rows must fill the texture exactly. A 40 x 30 mask in a 64 x 32 texture would leave
    // texels it does not own, and its covered rectangle would no longer match the whole texture.
    const SXraSize size = texture->GetSize();
    if (size.width != width || size.height != height ||
        !context->UploadTexture(texture.Get(), rows, uint32_t(stride), 0, 0, uint32_t(width),
                                uint32_t(height), 0, 0))
        return {};
    return texture;
}

} // namespace

// The context is captured once, so uploads must happen on the thread where it is current. With no
// current context the masks come out without textures. The worker pool is not started here but by
// the first call that prepares glyphs.
CEkGlyphMaskGenerator::CEkGlyphMaskGenerator(int32_t maxMaskSize)
    : m_renderContext(CXraContext::GetCurrentContext()), m_maxMaskSize(maxMaskSize),
      m_surfaces(kPooledMaskBytes, kLargestPooledSurfaceBytes), m_textures(kPooledMaskBytes)
{
}

// Defined here because the header only declares CEkThreadPool, and the unique_ptr holding it needs
// the complete type to destroy it.
CEkGlyphMaskGenerator::~CEkGlyphMaskGenerator() = default;

// Without a path renderer any size is drawn on the CPU. With one, the limit itself still counts as
// CPU: a 48 point font at renderScale 8 gives 384 pixels and stays here, at renderScale 9 it gives
// 432 and goes to the path renderer.
bool CEkGlyphMaskGenerator::useCpuRasterizer(const Job& job)
{
    return !job.pathRenderer || job.glyphPixelSize <= kEkLargestCpuGlyphPixels;
}

// An override sees a job whose useCpu, strokeWidths and bodyAntialias are not set yet, as
// generateMasks asks this first.
bool CEkGlyphMaskGenerator::disableAntialiasing(const Job&)
{
    return false;
}

// Turns component outline widths into distinct pen widths. Entries are appended to
// job.strokeWidths without clearing it, so start from a fresh job, and complexRender must not be
// null.
void CEkGlyphMaskGenerator::collectStrokeWidths(Job& job)
{
    const float maskScale = EkSafeMaskScale(job.maskScale);
    for (const SEkCaptionRenderComponent& component : job.complexRender->components) {
        const bool sharp = component.blurRadius < 1.0f;
        // A negative width marks a component that needs no stroke, so a zero width from an
        // outlined component still gets an entry.
        float width = -1.0f;
        if (component.kind == SEkCaptionRenderComponent::Body) {
            if (component.innerOutlineWidth > 0.0f)
                width = component.innerOutlineWidth / maskScale * 2.0f;
        }
        else if (component.hasOutline())
            width = component.outlineWidth / maskScale * 2.0f;
        if (width >= 0.0f) {
            bool shared = false;
            // The first close entry wins and keeps its own width: after 4.0, a width of 4.05
            // shares that entry, while 4.2 gets a new one. The result therefore depends on
            // component order.
            for (StrokeWidth& entry : job.strokeWidths)
                if (std::fabs(entry.width - width) < 0.1f) {
                    // One unblurred user is enough to antialias the shared mask; a blurred one
                    // coming later must not switch that off.
                    entry.sharp = entry.sharp || sharp;
                    shared = true;
                    break;
                }
            if (!shared)
                job.strokeWidths.push_back({width, sharp});
        }
        // The body mask is shared by several components, so a single sharp one of these kinds
        // turns its antialiasing on. If they are all blurred it stays off.
        if (sharp && (component.kind == SEkCaptionRenderComponent::Body ||
                      component.kind == SEkCaptionRenderComponent::Outline ||
                      component.kind == SEkCaptionRenderComponent::SolidBodyAndOutline))
            job.bodyAntialias = true;
    }
}

void CEkGlyphMaskGenerator::generateMasks(
    CEkPlatformTextLayout* layout, const std::vector<SEkGlyphKey>& keys,
    const CEkStoryboardCaptionComplexRender* complexRender, float maskScale, float renderScale,
    IEkVideoEffectResourceManager* resourceManager, CEkPathRenderer* pathRenderer,
    int32_t flags, EkGlyphMaskMap& output)
{
    // Leaves output untouched. A null path renderer is allowed and merely rules out the size-based
    // choice of the GPU path.
    if (!layout || !complexRender || !resourceManager)
        return;
    Job job;
    job.layout = layout;
    job.complexRender = complexRender;
    job.maskScale = maskScale;
    job.renderScale = renderScale;
    job.resourceManager = resourceManager;
    job.pathRenderer = pathRenderer;
    job.flags = flags;
    // A layout without a font counts as size 0, which the default rule sends to the CPU.
    job.glyphPixelSize = layout->font() ? layout->font()->pointSize() * renderScale : 0.0f;
    // The flags take precedence over the virtual hooks, which are not asked when a flag is set.
    job.noAntialias = (flags & EkGlyphMaskNoAntialias) ? true : disableAntialiasing(job);
    job.useCpu = (flags & EkGlyphMaskForceCpu) ? true : useCpuRasterizer(job);

    Contexts contexts;
    createContexts(job, keys, contexts);
    collectStrokeWidths(job);
    // Measuring needs the ink rectangles and stroke widths gathered above, but must return before
    // the mask pools or the worker threads are touched.
    if (flags & EkGlyphMaskMeasureOnly) {
        measure(job, contexts, output);
        return;
    }
    // Both pools must be told of the new call before the first surface or texture is taken from
    // them. The GPU path takes its textures elsewhere.
    if (job.useCpu) {
        m_surfaces.startCall();
        m_textures.startCall();
    }
    prepareGlyphs(job, contexts);
    if (job.useCpu)
        collectCpuResults(job, contexts, output);
    else
        rasterizeOnGpu(job, contexts, output);
}

// Builds the contexts from the layout's glyph data on the calling thread. Each context is
// heap-allocated and owned by the map, so the raw pointers later put in the work list stay valid
// until the call ends.
void CEkGlyphMaskGenerator::createContexts(const Job& job, const std::vector<SEkGlyphKey>& keys,
                                           Contexts& contexts)
{
    auto add = [&](const SEkGlyphKey& key) {
        // A key requested twice is prepared once.
        if (contexts.count(key))
            return;
        CEkPlatformTextLayout::GlyphInfo info;
        // A key the layout has no glyph for gets no context, and so no record in the output.
        if (!job.layout->glyphInfo(key.row, key.col, info))
            return;
        // The map takes ownership of what the hook returns. The hook must not return null, as the
        // context is written to at once.
        std::unique_ptr<GlyphContext> context(createGlyphContext(key));
        context->isColorGlyph = info.isColorGlyph;
        context->glyphRect = toRect(info.boundingRect);
        context->penX = info.originX;
        context->penY = info.originY;
        contexts.emplace(key, std::move(context));
    };
    if (keys.empty()) {
        const int32_t lines = job.layout->lineCount();
        for (int32_t row = 0; row < lines; ++row) {
            const int32_t count = job.layout->glyphCount(row);
            for (int32_t col = 0; col < count; ++col)
                add({row, col});
        }
    }
    else
        for (const SEkGlyphKey& key : keys)
            add(key);
}

// Loads outlines, starts helpers, draws colour glyphs, then alternates between uploading finished
// glyphs and drawing unclaimed ones. On return each glyph has been prepared and, on the CPU path,
// uploaded, unless the layout does not support masks.
void CEkGlyphMaskGenerator::prepareGlyphs(const Job& job, Contexts& contexts)
{
    // On the CPU path the glyphs then still get records, but with empty rectangles and no
    // textures.
    if (!job.layout->supportsGlyphMasks(&job))
        return;
    // Outlines are loaded here, before any worker starts, so the loading hook does not run beside
    // prepareGlyph.
    for (auto& entry : contexts)
        loadGlyphOutline(job, entry.second.get());
    if (!m_pool)
        m_pool = std::make_unique<CEkThreadPool>(kPoolWorkers, "Glyph Mask Generator");

    CEkGlyphMaskWorkList list(outlineGlyphsLargestFirst(job, contexts));
    SWorkerShare share{this, &job, &list};
    std::vector<CEkRunnable*> workers;
    // No more helpers than glyphs: a single outline glyph on an eight-core machine starts one
    // helper, not three.
    const size_t helpers = std::min(poolWorkersBeside(), list.size());
    for (size_t i = 0; i < helpers; ++i) {
        workers.push_back(new CEkSimpleRunnable(drawListedGlyphs, &share));
        m_pool->start(workers.back());
    }
    // Colour glyphs draw the layout's shared glyph runs: only this thread may.
    for (auto& entry : contexts)
        if (entry.second->isColorGlyph) {
            prepareGlyph(job, entry.second.get());
            if (job.useCpu)
                uploadCpuMasks(*entry.second);
        }
    // This thread uploads each glyph as soon as it is drawn, by whichever
    // thread, and draws one itself whenever none is ready.
    for (;;) {
        // Finished glyphs come before new drawing, so their surfaces return to the pool early and
        // can be reused within this call. With glyphs A and B and a helper on A, this thread draws
        // B, uploads it, finds nothing to claim, waits for A, uploads that and leaves the loop.
        GlyphContext* glyph = list.takeFinished(false);
        if (!glyph) {
            if (GlyphContext* next = list.claim()) {
                prepareGlyph(job, next);
                // A glyph drawn here goes through the list as well and is uploaded on a later
                // turn, so there is a single upload path for outline glyphs.
                list.finish(next);
                continue;
            }
            // Nothing is left to claim, but workers may still be drawing. A null result ends the
            // loop, so it has to mean that no finished glyph is still to come.
            glyph = list.takeFinished(true);
            if (!glyph)
                break;
        }
        if (job.useCpu)
            uploadCpuMasks(*glyph);
    }
    // The workers hold the list until they see it empty.
    for (CEkRunnable* worker : workers) {
        // Wait before releasing: the runnable, the list and the share are in use until the
        // worker's function returns.
        worker->waitForDone(UINT32_MAX);
        worker->release();
    }
}

std::vector<CEkGlyphMaskGenerator::GlyphContext*>
CEkGlyphMaskGenerator::outlineGlyphsLargestFirst(const Job& job, const Contexts& contexts) const
{
    // The last glyphs taken are then the quickest, and the threads finish
    // close together.
    std::vector<std::pair<int64_t, GlyphContext*>> sized;
    for (const auto& entry : contexts)
        if (!entry.second->isColorGlyph) {
            // The body alone serves as the estimate of the work; stroke margins are left out, as
            // only the order matters.
            int32_t size[2];
            SEkRectF covered;
            maskGeometry(job, *entry.second, 0.0f, size, covered);
            // A glyph without ink counts as 0, since padding would give it a size anyway. It stays
            // in the list because it still needs its empty outline entries. The product is 64-bit:
            // 50000 x 50000 would overflow 32 bits.
            const int64_t area =
                entry.second->glyphRect.hasArea() ? int64_t(size[0]) * size[1] : 0;
            sized.emplace_back(area, entry.second.get());
        }
    // The stable sort keeps glyphs of equal area in key order.
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<GlyphContext*> glyphs;
    glyphs.reserve(sized.size());
    for (const auto& entry : sized)
        glyphs.push_back(entry.second);
    return glyphs;
}

// Runs on a pool thread and must not touch the render context. A glyph belongs to the thread that
// claimed it until finish hands it over, so nothing may use it here after that call.
int32_t CEkGlyphMaskGenerator::drawListedGlyphs(void* workerShare)
{
    const auto* share = static_cast<SWorkerShare*>(workerShare);
    while (GlyphContext* glyph = share->list->claim()) {
        share->generator->prepareGlyph(*share->job, glyph);
        share->list->finish(glyph);
    }
    return 0;
}

// May run on several threads at once, each with its own surface, while the calling thread gives
// others back. The returned surface belongs to the caller until uploadCpuMasks returns it to the
// pool.
template <typename Draw>
std::unique_ptr<CEkGlyphMaskSurface>
CEkGlyphMaskGenerator::drawMask(const int32_t size[2], const SEkRectF& rect, Draw draw)
{
    std::unique_ptr<CEkGlyphMaskSurface> mask = m_surfaces.take();
    // A surface that cannot be set up for this size goes back to the pool, and the glyph simply
    // has no mask.
    if (!mask->begin(size[0], size[1], rect)) {
        m_surfaces.give(std::move(mask));
        return {};
    }
    draw(mask->painter());
    // Must follow the drawing: ink moved onto the grid or an antialiased edge can reach the
    // outermost texels, and sampling clamped at the edge would smear it outwards.
    mask->clearBorder();
    return mask;
}

// Writes only to the given context, apart from borrowing pool surfaces, so different glyphs can be
// drawn in parallel. Run it once per context: the outline lists are appended to, not cleared.
void CEkGlyphMaskGenerator::rasterizeOnCpu(const Job& job, GlyphContext* context)
{
    context->maskRect = SEkRectF();
    context->bodyImage = CEkPlatformImage();
    context->bodyMask.reset();
    int32_t size[2];
    if (context->isColorGlyph) {
        // The image stays null, which later becomes a null texture.
        if (!context->glyphRect.hasArea())
            return;
        const SEkColor transparent{0.0f, 0.0f, 0.0f, 0.0f};
        maskGeometry(job, *context, 0.0f, size, context->maskRect);
        // Colour glyphs keep their colours.
        CEkPlatformImage& body = context->bodyImage;
        body = CEkPlatformImage(size[0], size[1]);
        body.fill(transparent);
        if (!body.isNull() && body.beginPaint() &&
            body.setWorldRect(context->maskRect.x, context->maskRect.y,
                              context->maskRect.width, context->maskRect.height)) {
            drawColorGlyph(job, context, body);
            body.FillBorder(transparent);
            body.endPaint();
        }
        return;
    }
    if (context->glyphRect.hasArea()) {
        maskGeometry(job, *context, 0.0f, size, context->maskRect);
        context->bodyMask = drawMask(size, context->maskRect, [&](QPainter& painter) {
            drawGlyphBody(job, context, job.bodyAntialias && !job.noAntialias, painter);
        });
    }
    // An entry is added for each stroke even when nothing is drawn, so that index i means the same
    // stroke in the rectangles, the masks and job.strokeWidths.
    for (size_t i = 0; i < job.strokeWidths.size(); ++i) {
        const float width = job.strokeWidths[i].width;
        SEkRectF rect;
        std::unique_ptr<CEkGlyphMaskSurface> mask;
        if (context->glyphRect.hasArea()) {
            // Half the pen lies outside the edge, so the ink grows by half its width on each side:
            // a stroke of 12 needs a margin of 6.
            maskGeometry(job, *context, width / 2.0f, size, rect);
            mask = drawMask(size, rect, [&](QPainter& painter) {
                drawGlyphOutline(job, context, int32_t(i),
                                 job.strokeWidths[i].sharp && !job.noAntialias, painter);
            });
        }
        context->outlineRects.push_back(rect);
        context->outlineMasks.emplace_back(width, std::move(mask));
    }
}

// Uses the same geometry and margins as the drawing code, so for glyphs with ink the rectangles
// match those of the real masks. The texture sizes are computed but dropped, and textures stay
// null.
void CEkGlyphMaskGenerator::measure(const Job& job, const Contexts& contexts,
                                    EkGlyphMaskMap& output) const
{
    for (const auto& entry : contexts) {
        if (output.count(entry.first))
            continue;
        const GlyphContext& context = *entry.second;
        SEkGlyphMasks masks;
        int32_t size[2];
        maskGeometry(job, context, 0.0f, size, masks.bodyRect);
        if (!context.isColorGlyph)
            for (const StrokeWidth& stroke : job.strokeWidths) {
                SEkGlyphOutlineMask outline;
                outline.strokeWidth = stroke.width;
                maskGeometry(job, context, stroke.width / 2.0f, size, outline.rect);
                masks.outlines.push_back(outline);
            }
        output.emplace(entry.first, std::move(masks));
    }
}

// Must run after the glyph is drawn and before collectCpuResults, which reads the textures stored
// here.
void CEkGlyphMaskGenerator::uploadCpuMasks(GlyphContext& context)
{
    if (context.isColorGlyph) {
        context.bodyTexture = uploadToNewTexture(context.bodyImage);
        context.bodyImage = CEkPlatformImage();
    }
    else {
        context.bodyTexture = uploadToPooledTexture(context.bodyMask.get());
        // Upload first, then give back: once in the pool, the surface may be taken and drawn over
        // by a worker at once.
        m_surfaces.give(std::move(context.bodyMask));
    }
    context.outlineTextures.resize(context.outlineMasks.size());
    for (size_t i = 0; i < context.outlineMasks.size(); ++i) {
        context.outlineTextures[i] = uploadToPooledTexture(context.outlineMasks[i].second.get());
        // Only the surface leaves the pair; its stroke width stays for collectCpuResults.
        m_surfaces.give(std::move(context.outlineMasks[i].second));
    }
}

// Pairs width, rectangle and texture by index. The loop is bounded by the masks, so a glyph that
// was not prepared yields a record without outlines instead of reading missing entries.
void CEkGlyphMaskGenerator::collectCpuResults(const Job&, const Contexts& contexts,
                                              EkGlyphMaskMap& output) const
{
    for (const auto& entry : contexts) {
        if (output.count(entry.first))
            continue;
        const GlyphContext& context = *entry.second;
        SEkGlyphMasks masks;
        masks.bodyRect = context.maskRect;
        masks.bodyTexture = context.bodyTexture;
        for (size_t i = 0; i < context.outlineMasks.size(); ++i)
            masks.outlines.push_back({context.outlineMasks[i].first, context.outlineRects[i],
                                      context.outlineTextures[i]});
        output.emplace(entry.first, std::move(masks));
    }
}

void CEkGlyphMaskGenerator::maskGeometry(const Job& job, const GlyphContext& context, float margin,
                                         int32_t size[2], SEkRectF& covered) const
{
    // Growing comes before snapping, so body and outline masks are each aligned on the same grid
    // through the pen. At renderScale 2 the grid step is 0.5 units, and a corner 0.7 from the pen
    // moves to 0.5, a shift of 0.4 pixel.
    const SEkRectF ink = context.glyphRect.grown(margin);
    // Only the corner moves onto the grid, to the nearest grid point, and the
    // size stays what the ink needs: the ink the move pushes past an edge, by
    // at most half a pixel, lies in the margin inside the transparent border,
    // and every layer and shadow made from the mask stays as small as the
    // ink allows. A mask drawn at a lower scale rounds its size and keeps no
    // such room: it holds the whole rectangle on the grid.
    if (EkComputeGlyphMaskGeometry(
            EkMoveRectOntoPixelGrid(ink, job.renderScale, context.penX, context.penY),
            job.renderScale, m_maxMaskSize, kPadding, size, covered) != 1.0f)
        EkComputeGlyphMaskGeometry(
            EkAlignRectToPixelGrid(ink, job.renderScale, context.penX, context.penY),
            job.renderScale, m_maxMaskSize, kPadding, size, covered);
}

// Colour images need four channels, so they get a texture of their own instead of one from the
// single-channel mask pool.
CXraRef<CXraTexture> CEkGlyphMaskGenerator::uploadToNewTexture(const CEkPlatformImage& image) const
{
    if (image.isNull())
        return {};
    const QImage& rows = image.image();
    const int32_t size[2] = {rows.width(), rows.height()};
    // The image's own row stride is passed on, as rows may be padded beyond width times four
    // bytes.
    return upload(rows.constBits(), int32_t(rows.bytesPerLine()), size[0], size[1],
                  createUploadTexture(XraFormatRGBA8, size), m_renderContext);
}

CXraRef<CXraTexture>
CEkGlyphMaskGenerator::uploadToPooledTexture(const CEkGlyphMaskSurface* mask)
{
    if (!mask)
        return {};
    return upload(mask->bits(), mask->stride(), mask->width(), mask->height(),
                  m_textures.take(m_renderContext, mask->width(), mask->height()),
                  m_renderContext);
}

CXraRef<CXraTexture> CEkGlyphMaskGenerator::createUploadTexture(EXraTextureFormat format,
                                                                const int32_t size[2]) const
{
    if (!m_renderContext)
        return {};
    // Adopt takes over the reference CreateTexture returns, so the texture is freed with its last
    // holder. An invalid texture is dropped here and reported as null.
    auto texture = CXraRef<CXraTexture>::Adopt(
        m_renderContext->CreateTexture(format, SXraSize{size[0], size[1]}, 1, 0));
    return texture && texture->IsValid() ? texture : CXraRef<CXraTexture>();
}

// Makes a render target for the path renderer, unlike createUploadTexture, whose textures are only
// written from memory.
CXraRef<CXraTexture> CEkGlyphMaskGenerator::createMaskTexture(const int32_t size[2]) const
{
    if (!m_renderContext)
        return {};
    auto texture = CXraRef<CXraTexture>::Adopt(m_renderContext->CreateTexture(
        XraFormatRGBA8, SXraSize{size[0], size[1]}, 1, XraTextureRenderTarget));
    if (!texture || !texture->IsValid())
        return {};
    // The path renderer leaves an empty path's target alone: start clear.
    m_renderContext->ClearTexture(texture.Get(), SEkColor{0.0f, 0.0f, 0.0f, 0.0f}, 0, 0, 0, 0, 0,
                                  0);
    return texture;
}

// Runs after prepareGlyphs, on the calling thread. A texture that cannot be created leaves its
// record in place with a rectangle and a null texture.
void CEkGlyphMaskGenerator::rasterizeOnGpu(const Job& job, Contexts& contexts,
                                           EkGlyphMaskMap& output)
{
    // Returning before beginGpuBatch keeps begin and end paired and opens no batch for nothing.
    if (contexts.empty())
        return;
    beginGpuBatch(job);
    for (auto& entry : contexts) {
        GlyphContext* context = entry.second.get();
        if (output.count(entry.first))
            continue;
        SEkGlyphMasks masks;
        // Colour glyphs are uploaded from the image made during preparation even on this path,
        // since a filled path would lose their colours.
        if (context->isColorGlyph) {
            masks.bodyRect = context->maskRect;
            masks.bodyTexture = uploadToNewTexture(context->bodyImage);
        }
        else {
            int32_t size[2];
            maskGeometry(job, *context, 0.0f, size, masks.bodyRect);
            masks.bodyTexture = createMaskTexture(size);
            // Index -1 selects the body; 0 and up select the stroke in job.strokeWidths.
            if (masks.bodyTexture)
                drawPathToTexture(job, context, -1, masks.bodyRect, masks.bodyTexture.Get());
            for (size_t i = 0; i < job.strokeWidths.size(); ++i) {
                SEkGlyphOutlineMask outline;
                outline.strokeWidth = job.strokeWidths[i].width;
                maskGeometry(job, *context, outline.strokeWidth / 2.0f, size, outline.rect);
                outline.texture = createMaskTexture(size);
                if (outline.texture)
                    drawPathToTexture(job, context, int32_t(i), outline.rect,
                                      outline.texture.Get());
                masks.outlines.push_back(outline);
            }
        }
        output.emplace(entry.first, std::move(masks));
    }
    endGpuBatch(job);
}
