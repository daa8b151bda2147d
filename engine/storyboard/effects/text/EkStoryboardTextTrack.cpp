// Text tracks of the storyboard: each frame finds the track's laid-out
// text, picks the glyphs that show (with their character animation), renders
// the layers that must be composed first, and draws background, shadow and
// body glyph by glyph or from those layers.
#include "engine/storyboard/effects/effect/EkStoryboard.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderTexturePool.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard/effects/text/EkCharAnimation.h"
#include "engine/storyboard/effects/text/EkGlyphQuadBatching.h"
#include "engine/storyboard/effects/text/EkShapeDraw.h"
#include "engine/storyboard/effects/text/EkStoryboardLayoutEntry.h"
#include "engine/storyboard/effects/text/EkTextLayerTransform.h"
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"
#include "engine/storyboard/effects/text/EkTextTrackFrame.h"
#include "engine/text/glyphs/EkGlyphRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Layer frames made in this code are allocated in this format, with an alpha channel, because they
// start fully transparent and are blended over the output later.
constexpr int32_t kLayerPixelFormat = EK_PIXFMT_TEXTURE_RGBA8;

// The tests compare against NoKaraoke, so a value without a name here, such as 1, still turns
// karaoke on. It then gets neither the OpaqueFill nor the RenderOnLastLayer treatment.
enum KaraokeMode : int32_t { NoKaraoke = 0, OpaqueFill = 2, RenderOnLastLayer = 3 };

SEkTextRect toTextRect(const SEkRectF& r)
{
    return SEkTextRect{r.x, r.y, r.width, r.height};
}

// Rectangles of this type have y pointing up, so growing one raises top and lowers bottom. With dx
// 2 and dy 3, left 0, top 10, right 20, bottom 0 becomes -2, 13, 22, -3.
SEkRect widened(const SEkRect& r, float dx, float dy)
{
    return SEkRect{r.left - dx, r.top + dy, r.right + dx, r.bottom - dy};
}

// The tolerance is wide on purpose of the callers' choice of path: 0.96 counts as opaque and needs
// no intermediate frame, 0.94 does not.
bool isOpaque(float opacity)
{
    return std::fabs(opacity - 1.0f) < 0.05f;
}

// Any channel above the threshold is enough, so opaque black (0, 0, 0, 1) counts as a colour and
// only a value near zero in all four channels means "none".
bool hasColor(const SEkColor& c)
{
    return std::fabs(c.red) > 0.001f || std::fabs(c.green) > 0.001f ||
           std::fabs(c.blue) > 0.001f || std::fabs(c.alpha) > 0.001f;
}

// Maps rect onto the whole of a layer frame, so content can be drawn there in the same coordinates
// it has outside. The context's correction is multiplied on the left and therefore applies after
// the projection; without a context the plain projection is returned.
CEkMatrix4x4 layerProjection(CXraContext* context, const SEkRect& rect)
{
    CEkMatrix4x4 ortho;
    ortho.ortho(rect.left, rect.right, rect.bottom, rect.top, -1.0f, 1.0f);
    return context ? context->GetClipSpaceCorrectionMatrix() * ortho : ortho;
}

// A null frame gives a default target instead of failing. The variant is passed through: the
// output uses the frame state's target, layer frames use 0.
SEkShapeTarget targetOf(IEkVideoFrame* frame, int32_t variant)
{
    SEkShapeTarget target;
    if (!frame)
        return target;
    SEkImagePosition size;
    frame->GetImagePosition(&size);
    target.texture = frame->GetTexture();
    target.width = size.width;
    target.height = size.height;
    target.variant = variant;
    return target;
}

// Fills the frame with transparent black, which glyphs need below them before they are blended in.
// Returns false if the frame, its texture or the current context is missing, or if the clear
// itself fails.
bool clearFrame(IEkVideoFrame* frame)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    return frame && frame->GetTexture() && context &&
           context->ClearTexture(frame->GetTexture(), SEkColor{0, 0, 0, 0}, 0, 0, 0, 0, 0, 0);
}

// A glyph whose layer texels fall one to one on output pixels moves by less
// than half a pixel so that its pen position lands on a whole pixel: its
// layers, on the texel grid through that pen, then draw unfiltered, as
// sharp as they were rasterised. Any other mapping is left as it is.
CEkTransform snappedToPixels(const CEkTransform& model, const SEkTextLayerTransform& layer,
                             const SEkStoryboardFrameState& frame, float renderScale,
                             const CEkPlatformTextLayout::GlyphInfo& glyph)
{
    // Top is the height and bottom is 0, so pixel space has y up like the scene viewport it is
    // mapped from.
    const SEkRect pixels{0.0f, float(frame.outputRect.height), float(frame.outputRect.width), 0.0f};
    const CEkTransform toPixels =
        EkTrackToPixelTransform(CEkTransform(), frame.sceneViewport, pixels);
    // Transforms apply from left to right: layout units to the scene, then the glyph's model, then
    // output pixels.
    const CEkTransform m = layer.layoutToScene * model * toPixels;
    const float tolerance = 1e-3f * renderScale;
    // Snapping is done only when the mapping is free of rotation and shear and its scale equals
    // the rasterising scale within a thousandth. The absolute values let mirrored text through.
    // The zero tests protect the divisions below.
    if (m.type() > CEkTransform::TypeScale || toPixels.m11() == 0.0f || toPixels.m22() == 0.0f ||
        std::fabs(std::fabs(m.m11()) - renderScale) > tolerance ||
        std::fabs(std::fabs(m.m22()) - renderScale) > tolerance)
        return model;
    // The shift is found in pixels and divided back into scene units, because it is applied after
    // the model. If the pen lands at x 10.3 and one scene unit is 0.5 pixels, the shift is -0.3 /
    // 0.5 = -0.6 units. Dividing by the signed scale keeps the direction right on a flipped axis.
    const CEkPointF pen = m.map(CEkPointF(glyph.originX, glyph.originY));
    return model * CEkTransform::fromTranslate((std::round(pen.x) - pen.x) / toPixels.m11(),
                                               (std::round(pen.y) - pen.y) / toPixels.m22());
}

// The karaoke state of one drawing call: the track's timing and the colour
// the sung part moves by.
struct SKaraoke {
    SEkCharAnimationContext context;
    // Passed to karaokeFactor with each glyph. It is the caption window's inDuration for modular
    // captions and its effectDuration otherwise.
    double duration = 0.0;
    // Secondary colour minus main colour for red, green and blue, so entries may be negative: main
    // red 1.0 and secondary red 0.25 give -0.75.
    float colorDiff[3] = {0.0f, 0.0f, 0.0f};
};

} // namespace

// Finds the laid-out text for this track at the scale it will be shown at. The result can be null,
// which drawTextTrack takes as nothing to draw.
SEkStoryboardLayoutEntry* CEkStoryboard::textLayoutEntry(const SRenderPass& pass,
                                                         SEkStoryboardTrackInstance& track)
{
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    // The larger magnitude of the two axes wins, so that glyphs are rasterised finely enough for
    // both: scales of -2 and 1.5 give 2.
    const float captionScale =
        float(std::max(std::fabs(pass.settings->GetFloatVal(CEkStoryboardDesc::ParamCaptionScaleX)),
                       std::fabs(pass.settings->GetFloatVal(CEkStoryboardDesc::ParamCaptionScaleY))));
    // Layout happens at the reference font size; this is the factor from there to output pixels.
    // It goes into the key, so the entry and its glyph images belong to a scale as well as to a
    // text.
    const float renderScale = float(layout.fontSize) / kTextLayoutReferenceFontSize *
                              pass.frame->sceneScale * captionScale;
    SEkLayoutEntryKey key;
    EkMakeLayoutEntryKey(track.source, layout, pass.frame->resourceFolder, renderScale, &key);
    return pass.context->textLayouts().obtain(key, layout, *m_textLayoutCache);
}

// Draws one text track onto the current frame. Visibility must be worked out first, since
// preparation rasterises just the visible glyphs; preparation must come before drawing, since it
// decides which parts have a layer frame. A part without a frame is drawn directly.
void CEkStoryboard::drawTextTrack(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                  CEkHeldUnknown<IEkVideoFrame>& current)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    SEkTextTrackFrame text;
    text.entry = textLayoutEntry(pass, track);
    if (!text.entry || !current || !current.get()->GetTexture())
        return;
    computeVisibleGlyphs(pass, track, text);
    prepareTextTrack(pass, track, text);

    const SEkShapeTarget target = targetOf(current.get(), frame.target);
    const int32_t blendIndex = EkStoryboardBlendIndex(track.blendingMode);
    // Serves the background only, which moves with the track as a whole. Glyphs build their own
    // matrices because each can have its own transform.
    const CEkMatrix4x4 trackMvp = frame.projection * CEkMatrix4x4(track.transform);
    // With a background frame, the images and the box are already composed in it, so drawing them
    // here again would double them.
    if (text.background.frame) {
        drawTextLayerTexture(pass, track, text, target, SEkTextTrackFrame::Background);
    }
    else {
        if (!layout.glyphBGImages.empty()) {
            SEkTextLayerTransform layer;
            layer.build(layout, kTextLayoutReferenceFontSize, text.entry->referenceRect);
            renderGlyphBackgroundImages(pass, track, text, layer, &target, trackMvp, blendIndex,
                                        frame.gain);
        }
        // hasBox is also set when there are images but no background colour, so the colour has to
        // be tested again.
        if (text.hasBox && hasColor(layout.backgroundColor))
            drawRoundedBox(target, text.boxRect, layout.backgroundColor, layout.backgroundRadius,
                           trackMvp, float(track.opacity), frame.gain, blendIndex);
    }
    // The shadow goes down before the body so that the text covers it.
    if (layout.drawShadow) {
        if (text.shadow.frame)
            drawTextLayerTexture(pass, track, text, target, SEkTextTrackFrame::Shadow);
        else
            drawVisibleGlyphs(pass, track, text, target, 1);
    }
    if (text.body.frame)
        drawTextLayerTexture(pass, track, text, target, SEkTextTrackFrame::Body);
    else
        drawVisibleGlyphs(pass, track, text, target, 0);
    // Comes last, after the draws of this track have been issued.
    recyclePooledBuffers();
}

// Lists the glyphs to draw, in reading order. When the layout has a character animation,
// glyphTransforms and glyphOpacities are filled in step with visibleGlyphs, and drawVisibleGlyphs
// relies on the same index meaning the same glyph in all three.
void CEkStoryboard::computeVisibleGlyphs(const SRenderPass& pass,
                                         SEkStoryboardTrackInstance& track,
                                         SEkTextTrackFrame& text)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    CEkGlyphCache* cache = text.entry->glyphCache.get();
    CEkPlatformTextLayout* laidOut = text.entry->layout.get();
    SEkTextLayerTransform layer;
    layer.build(layout, kTextLayoutReferenceFontSize, text.entry->referenceRect);

    const SEkStoryboardCharAnimationDesc* animation = nullptr;
    SEkCharAnimationContext context;
    if (layout.charAnimation) {
        // The result may be null when no animation is active at this time. The glyphs then keep an
        // identity transform and opacity 1.
        animation = EkFindActiveCharAnimationDesc(&layout, frame.time, frame.captionWindow);
        context.init(text.entry, track.localTime, pass.context->expressionVariables(),
                     pass.settings->GetStringVal(CEkStoryboardDesc::ParamGlyphTimeRemap), layer);
    }
    const int32_t flags = layout.drawShadow ? EkGlyphCacheShadow : 0;
    const CEkTransform shadowOffset =
        CEkTransform::fromTranslate(layout.shadowOffsetX, layout.shadowOffsetY);
    for (int row = 0; row < laidOut->lineCount(); ++row)
        for (int col = 0; col < laidOut->glyphCount(row); ++col) {
            const SEkGlyphKey key{row, col};
            SEkGlyphLayerRects rects;
            cache->getGlyphLayerRects(key, layout.shadowFeather, flags, rects);
            // Glyphs with no layers, or with an empty last layer, have nothing to show and are
            // left out whether or not filters are set.
            if (rects.layers.empty() || !rects.layers.back().hasArea())
                continue;
            // Layers of one glyph can differ in extent, so the visibility test uses the union of
            // them all.
            SEkRectF united;
            for (const SEkRectF& r : rects.layers)
                united = united.united(r);
            CEkTransform glyphTransform;
            float opacity = 1.0f;
            if (animation)
                context.glyphTransform(key, animation, &glyphTransform, &opacity);
            // Filters may move pixels in from outside: keep every glyph then.
            if (track.filters.empty()) {
                // The glyph's own animation applies first, then the track's transform. The test
                // must include both, because an animation can carry a glyph into or out of view.
                const CEkTransform toScene = glyphTransform * track.transform;
                bool shows = EkMappedBoundingRect(toScene, layer.mapRect(toTextRect(united)))
                                 .intersects(frame.sceneViewport);
                // A glyph outside the viewport can still have its shadow inside, so the shadow's
                // rectangle gets a test of its own before the glyph is dropped.
                if (!shows && (flags & EkGlyphCacheShadow))
                    shows = EkMappedBoundingRect(shadowOffset * toScene,
                                                 layer.mapRect(toTextRect(rects.shadow)))
                                .intersects(frame.sceneViewport);
                if (!shows)
                    continue;
            }
            text.visibleGlyphs.push_back(key);
            // Depends on the layout having an animation, not on one being active. Identity values
            // are stored too, so the lists keep equal lengths.
            if (layout.charAnimation) {
                text.glyphTransforms.push_back(glyphTransform);
                text.glyphOpacities.push_back(opacity);
            }
        }
}

// Rasterises the visible glyphs, works out the background box and then fills those layer frames
// that the track needs. A frame left null tells drawTextTrack to draw that part directly.
void CEkStoryboard::prepareTextTrack(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                     SEkTextTrackFrame& text)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    SEkStoryboardLayoutEntry& entry = *text.entry;
    // Must happen before any drawing: the drawing methods look glyphs up in the cache and skip
    // those they do not find.
    if (!text.visibleGlyphs.empty())
        EkPrerenderLayoutGlyphs(text.visibleGlyphs, entry, layout, m_glyphRenderer.get(),
                                nullptr);

    // Width over height of the last image that loads with a height above 0, or 1 if none does. A
    // 200 by 100 image gives 2. It is used only to widen the background frame.
    float aspect = 1.0f;
    for (const CEkString& name : layout.glyphBGImages) {
        CXraTexture* loaded = nullptr;
        if (loadImageTexture(frame.resourceFolder + name, false, nullptr, &loaded, nullptr,
                             nullptr) &&
            loaded) {
            const SXraSize size = loaded->GetSize();
            if (size.height > 0)
                aspect = float(size.width) / float(size.height);
        }
        // Only the size was needed, so the reference is taken over by a temporary and let go at
        // once.
        CXraRef<CXraTexture>::Adopt(loaded);
    }
    const float captionScale =
        float(std::max(std::fabs(pass.settings->GetFloatVal(CEkStoryboardDesc::ParamCaptionScaleX)),
                       std::fabs(pass.settings->GetFloatVal(CEkStoryboardDesc::ParamCaptionScaleY))));
    // The font size ratio is left out, unlike in textLayoutEntry, because the rectangles this is
    // used with have already been mapped through the layer transform.
    float resolution = captionScale * frame.sceneScale;

    SEkTextLayerTransform layer;
    layer.build(layout, kTextLayoutReferenceFontSize, entry.referenceRect);
    const CEkStoryboardCaptionComplexRender* look = entry.complexRender.get();
    // The look's margins make room for what its components draw beyond the plain text bounds.
    const SEkRect textRect = widened(layer.mapRect(entry.bounds), look->horizontalMargin,
                                     look->verticalMargin);
    const bool hasImages = !layout.glyphBGImages.empty();
    // Images alone also set the box, since the background frame takes its extent from it. Padding
    // scales with the font: size 40 and ratio 0.25 add 10 on every side.
    if (hasColor(layout.backgroundColor) || hasImages) {
        const float padding = float(layout.fontSize) * layout.paddingFontSizeRatio;
        text.boxRect = widened(textRect, padding, padding);
        text.hasBox = true;
    }
    // Animated characters each keep their own transform: drawn directly.
    if (layout.charAnimation)
        return;

    const bool filtered = !track.filters.empty();
    // Runs the track's filters over one layer and puts the result in its place. Without filters, a
    // chain or a frame it does nothing, and if the chain yields no output the unfiltered layer
    // stays. take() hands ownership of the output to the layer.
    const auto filter = [&](SEkTextLayerFrame& layerFrame) {
        if (!filtered || !m_filterChain || !layerFrame.frame)
            return;
        CEkHeldUnknown<IEkVideoFrame> out;
        EkApplyStoryboardFilterChain(m_filterChain.get(), track.filters,
                                     pass.context->instanceContexts(), track.localTime, frame.gain,
                                     frame.resourceFolder, layerFrame.frame.get(), layerFrame.rect,
                                     out.out());
        if (out)
            layerFrame.frame.reset(out.take());
    };
    // Only filters call for a background frame, as they work on a finished picture. Otherwise
    // drawTextTrack draws the images and box directly.
    if (filtered && text.hasBox) {
        SEkRect rect = text.boxRect;
        // Images scaled above 1 reach past the lines, so the frame grows by their overhang. With
        // scale 1.5, line height 40 and aspect 2, each side gains 40 * 2 * 0.5 / 2 = 20 and the
        // top gains 10. The bottom uses the height of the last line, which may differ from the
        // first.
        if (hasImages && layout.glyphBGImageScale > 1.0f) {
            CEkPlatformTextLayout* laidOut = entry.layout.get();
            const int lines = laidOut->lineCount();
            const auto lineHeight = [&](int line) {
                const SEkRect r = layer.mapRect(laidOut->lineRect(line));
                return r.top - r.bottom;
            };
            const float s = layout.glyphBGImageScale - 1.0f;
            const float h1 = lines > 0 ? lineHeight(0) : 0.0f;
            const float hn = lines > 0 ? lineHeight(lines - 1) : 0.0f;
            const float w = h1 * aspect * s / 2.0f;
            rect = SEkRect{rect.left - w, rect.top + s * h1 / 2.0f, rect.right + w,
                           rect.bottom - s * hn / 2.0f};
        }
        // A copy, because the allocation receives a pointer to it and the shadow and body should
        // start from the same resolution.
        float r = resolution;
        if (allocateLayerFrame(kLayerPixelFormat, rect, &r, true, text.background.frame.out(),
                               &text.background.rect) &&
            clearFrame(text.background.frame.get())) {
            const SEkShapeTarget target = targetOf(text.background.frame.get(), 0);
            // Uses the rectangle stored with the frame, not the requested one, since that is the
            // area the frame is later drawn over.
            const CEkMatrix4x4 projection =
                layerProjection(frame.renderContext, text.background.rect);
            // A null target selects the background frame and every glyph. Gain is 1 here because
            // drawTextLayerTexture applies the frame's gain when it draws the layer; the same
            // holds for the box and its opacity.
            if (hasImages)
                renderGlyphBackgroundImages(pass, track, text, layer, nullptr, projection, 1, 1.0f);
            if (hasColor(layout.backgroundColor))
                drawRoundedBox(target, text.boxRect, layout.backgroundColor,
                               layout.backgroundRadius, projection, 1.0f, 1.0f, hasImages ? 1 : 0);
            filter(text.background);
        }
    }
    // The frame is widened by the feather so that the soft edge of the shadow is not cut off.
    if (filtered && layout.drawShadow) {
        float r = resolution;
        const SEkRect rect = widened(textRect, layout.shadowFeather, layout.shadowFeather);
        if (allocateLayerFrame(kLayerPixelFormat, rect, &r, false, text.shadow.frame.out(),
                               &text.shadow.rect)) {
            // If this fails it resets the frame, and the filter call after it then does nothing.
            renderShadowLayer(pass, track, text, layer);
            filter(text.shadow);
        }
    }
    // Components at opacity 0 have no layers: they need no body frame.
    bool body = filtered;
    // A component that is neither hidden nor opaque must be composed whole before it is faded,
    // which takes a body frame.
    for (const SEkCaptionRenderComponent& component : look->components)
        body = body || (component.opacity > 0.0f && !isOpaque(component.opacity));
    // Several components under a translucent track need one as well. At opacity 0.5, drawing them
    // one by one would let a lower component show through the one above; composing them first
    // fades the text as a single picture.
    body = body || (look->componentCount() >= 2 && !isOpaque(float(track.opacity)));
    if (!body)
        return;
    renderTextBody(pass, track, text, layer, resolution, textRect);
    filter(text.body);
}

// Composes the components of the look into the body frame. With filters the frame is in track
// space and gets the track's transform when drawn. Without them the transform is applied here,
// bodyInOutputSpace records that, and drawTextLayerTexture must not apply it again.
void CEkStoryboard::renderTextBody(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                   SEkTextTrackFrame& text, const SEkTextLayerTransform& layer,
                                   float resolution, const SEkRect& rect)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    SEkRect bounds = rect;
    if (track.filters.empty()) {
        // Only the part of the text that shows, at output resolution.
        text.bodyInOutputSpace = true;
        // The caption scale is left out here because the bounds are taken after the track's
        // transform.
        resolution = frame.sceneScale;
        bounds = SEkRect();
        // Collects the transformed extent of the layers that have a texture. Glyphs missing from
        // the cache would not be drawn, so they add nothing.
        for (const SEkGlyphKey& key : text.visibleGlyphs) {
            const SEkGlyphEntry* glyph = text.entry->glyphCache->find(key);
            if (!glyph)
                continue;
            for (const SEkGlyphLayer& glyphLayer : glyph->layers)
                if (glyphLayer.texture)
                    bounds = bounds.united(EkMappedBoundingRect(
                        track.transform, layer.mapRect(toTextRect(glyphLayer.rect))));
        }
        // Clipping to the viewport keeps the frame small even when the text is scaled far beyond
        // the output.
        bounds = bounds.intersected(frame.sceneViewport);
    }
    else if (text.background.frame) {
        // The body then covers the same area as the background frame.
        bounds = text.background.rect;
    }
    // Empty bounds, a failed allocation or a failed clear leave the body frame null, and
    // drawTextTrack falls back to drawing the glyphs directly.
    if (bounds.isEmpty() ||
        !allocateLayerFrame(kLayerPixelFormat, bounds, &resolution, false, text.body.frame.out(),
                            &text.body.rect) ||
        !clearFrame(text.body.frame.get())) {
        text.body.frame.reset();
        return;
    }
    const SEkShapeTarget body = targetOf(text.body.frame.get(), 0);
    const CEkMatrix4x4 projection = layerProjection(frame.renderContext, text.body.rect);
    // In output space the track's transform has to be part of the matrix, matching the transformed
    // bounds above.
    const CEkMatrix4x4 mvp =
        text.bodyInOutputSpace ? projection * CEkMatrix4x4(track.transform) : projection;
    const CEkStoryboardCaptionComplexRender* look = text.entry->complexRender.get();
    const bool karaoke = layout.karaokeMode != NoKaraoke;
    // Components are drawn in index order, so later ones lie on top.
    for (int i = 0; i < look->componentCount(); ++i) {
        const float opacity = look->components[size_t(i)].opacity;
        if (isOpaque(opacity)) {
            // The last argument is -1 without karaoke, 1 for OpaqueFill and 0 for the other
            // karaoke modes.
            drawGlyphLayer(pass, track, text, layer, text.visibleGlyphs, i, body, mvp, 1.0f, 0,
                           karaoke ? (layout.karaokeMode == OpaqueFill ? 1 : 0) : -1);
            continue;
        }
        // A translucent component is drawn whole, then faded, so that its
        // glyphs do not show through each other.
        CEkHeldUnknown<IEkVideoFrame> temporary;
        temporary.reset(allocateFrameLike(text.body.frame.get()));
        // Without a temporary frame this component is left out and the remaining ones are still
        // drawn.
        if (!temporary)
            continue;
        const SEkShapeTarget faded = targetOf(temporary.get(), 0);
        drawGlyphLayer(pass, track, text, layer, text.visibleGlyphs, i, faded, mvp, 1.0f, 0,
                       karaoke ? 0 : -1);
        // Copies the temporary frame into the body with the component's opacity. It takes the
        // plain projection, not mvp: both frames cover the same rectangle and the glyphs were
        // already transformed on the way in.
        SEkShapeDraw draw;
        draw.program = CEkStoryboardPipelines::Shape;
        draw.quad = text.body.rect;
        draw.texture = temporary.get()->GetTexture();
        draw.mvp = projection;
        draw.shapeColor = SEkColor{1.0f, 1.0f, 1.0f, opacity};
        drawShape(body, draw);
        // Draws the karaoke part once more over the faded copy, this time at full opacity, so it
        // is not weakened by the component's opacity.
        if (layout.karaokeMode == OpaqueFill)
            drawGlyphLayer(pass, track, text, layer, text.visibleGlyphs, i, body, mvp, 1.0f, 0, 1);
    }
}

// The empty glyph list stands for the whole text, and the component index has no effect in the
// shadow pass. If the clear fails the frame is dropped and the shadow is drawn glyph by glyph
// instead. Track opacity and shadow offset are left to drawTextLayerTexture.
void CEkStoryboard::renderShadowLayer(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                      SEkTextTrackFrame& text, const SEkTextLayerTransform& layer)
{
    if (!clearFrame(text.shadow.frame.get())) {
        text.shadow.frame.reset();
        return;
    }
    const CEkMatrix4x4 projection = layerProjection(pass.frame->renderContext, text.shadow.rect);
    drawGlyphLayer(pass, track, text, layer, {}, 0, targetOf(text.shadow.frame.get(), 0),
                   projection, 1.0f, 1, -1);
}

// Places one image behind each glyph that is neither blank nor a decoration. The layout must have
// at least one image, because the image is chosen by a remainder; both callers check this.
void CEkStoryboard::renderGlyphBackgroundImages(const SRenderPass& pass,
                                                SEkStoryboardTrackInstance& track,
                                                SEkTextTrackFrame& text,
                                                const SEkTextLayerTransform& layer,
                                                const SEkShapeTarget* target,
                                                const CEkMatrix4x4& mvp, int32_t blendIndex,
                                                float rgbGain)
{
    // Into the background frame: every glyph; directly: the visible ones.
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    const SEkShapeTarget into =
        target ? *target : targetOf(text.background.frame.get(), 0);
    CEkPlatformTextLayout* laidOut = text.entry->layout.get();
    const auto& images = layout.glyphBGImages;
    const int32_t count = int32_t(images.size());
    std::vector<SEkShapeDraw> draws;
    std::vector<CXraRef<CXraTexture>> held; // until drawn
    // Counts skipped glyphs too, so a glyph keeps its image when others go out of view.
    int32_t before = 0; // glyphs of the lines above
    for (int row = 0; row < laidOut->lineCount(); ++row) {
        const SEkRect line = layer.mapRect(laidOut->lineRect(row));
        for (int col = 0; col < laidOut->glyphCount(row); ++col) {
            const SEkGlyphKey key{row, col};
            // Images repeat along the text and carry on across lines. With 3 images and 4 glyphs
            // on the first line, the second line starts at k = 4 and takes image 4 % 3 = 1.
            const int32_t k = before + col;
            if (target && std::find(text.visibleGlyphs.begin(), text.visibleGlyphs.end(), key) ==
                              text.visibleGlyphs.end())
                continue;
            const SEkGlyphEntry* glyph = text.entry->glyphCache->find(key);
            if (!glyph || glyph->info.isBlank || glyph->info.isDecoration)
                continue;
            CXraTexture* image = nullptr;
            getSourceTexture(pass.frame->resourceFolder + images[size_t(k % count)], false,
                             track.localTime, &image);
            if (!image)
                continue;
            // The draw stores a plain pointer, so the reference has to live until drawShapes
            // below.
            held.push_back(CXraRef<CXraTexture>::Adopt(image));
            const SXraSize size = image->GetSize();
            const SEkRect g = layer.mapRect(glyph->info.boundingRect);
            const float height = (line.top - line.bottom) * layout.glyphBGImageScale;
            const float width = size.height > 0 ? height * size.width / size.height : 0.0f;
            // Centred on the glyph across but on the line vertically, so the images of a line
            // share one level whatever the shapes of the letters.
            const float cx = (g.left + g.right) / 2.0f, cy = (line.top + line.bottom) / 2.0f;
            SEkShapeDraw draw;
            draw.blendIndex = blendIndex;
            draw.quad = SEkRect{cx - width / 2, cy + height / 2, cx + width / 2, cy - height / 2};
            draw.texture = image;
            draw.mvp = mvp;
            draw.rgbGain = rgbGain;
            draws.push_back(draw);
        }
        before += laidOut->glyphCount(row);
    }
    drawShapes(into, draws);
}

// Draws one component, or the shadow when pass1 is 1, into a layer frame. All glyphs share one
// matrix, so this suits only text without character animation. karaokeOnly below 0 turns karaoke
// off, 0 draws it in full and 1 sets onlyDrawKaraoke.
void CEkStoryboard::drawGlyphLayer(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                   SEkTextTrackFrame& text, const SEkTextLayerTransform& layer,
                                   const std::vector<SEkGlyphKey>& glyphs, int32_t component,
                                   const SEkShapeTarget& target, const CEkMatrix4x4& mvp,
                                   float alpha, int32_t pass1, int32_t karaokeOnly)
{
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    CEkGlyphCache* cache = text.entry->glyphCache.get();
    std::vector<SEkGlyphKey> all;
    // An empty list means every glyph, not none, unlike in drawVisibleGlyphs.
    if (glyphs.empty()) {
        CEkPlatformTextLayout* laidOut = text.entry->layout.get();
        for (int row = 0; row < laidOut->lineCount(); ++row)
            for (int col = 0; col < laidOut->glyphCount(row); ++col)
                all.push_back({row, col});
    }
    const bool karaoke = karaokeOnly >= 0;
    SKaraoke sung;
    if (karaoke) {
        sung.context.init(text.entry, track.localTime, pass.context->expressionVariables(),
                          pass.settings->GetStringVal(CEkStoryboardDesc::ParamGlyphTimeRemap),
                          layer);
        sung.duration = pass.settings->GetBooleanVal(CEkStoryboardDesc::ParamIsModularCaption)
                            ? pass.frame->captionWindow.inDuration
                            : pass.frame->captionWindow.effectDuration;
    }
    // In this mode only the last component follows the karaoke. Of three components, 0 and 1 keep
    // a factor of 0 and component 2 gets the real one.
    const bool lastOnly = layout.karaokeMode == RenderOnLastLayer &&
                          component < text.entry->complexRender->componentCount() - 1;
    std::vector<SEkShapeDraw> draws;
    for (const SEkGlyphKey& key : glyphs.empty() ? all : glyphs) {
        const SEkGlyphEntry* glyph = cache->find(key);
        if (!glyph)
            continue;
        SEkShapeDraw draw;
        draw.mvp = mvp;
        draw.shapeColor = SEkColor{1.0f, 1.0f, 1.0f, alpha};
        // Colour and alpha of the shadow come from the layout, while the glyph's shadow texture
        // gives the shape.
        if (pass1 == 1) {
            draw.quad = layer.mapRect(toTextRect(glyph->shadowRect));
            draw.texture = glyph->shadowTexture.Get();
            const SEkColor& shadow = layout.shadowColor;
            draw.shapeColor = SEkColor{shadow.red, shadow.green, shadow.blue, alpha * shadow.alpha};
            draw.useShapeColor = true;
        }
        else {
            // A glyph can have fewer layers than the look has components; it is then left out for
            // the higher ones.
            if (component >= int32_t(glyph->layers.size()))
                continue;
            const SEkGlyphLayer& glyphLayer = glyph->layers[size_t(component)];
            draw.quad = layer.mapRect(toTextRect(glyphLayer.rect));
            draw.texture = glyphLayer.texture.Get();
        }
        if (!draw.texture)
            continue;
        // The shadow pass keeps the plain program even if karaoke is asked for.
        if (karaoke && pass1 == 0) {
            draw.program = CEkStoryboardPipelines::KaraokeShape;
            draw.onlyDrawKaraoke = karaokeOnly == 1;
            draw.karaokeFactor = lastOnly ? 0.0f : sung.context.karaokeFactor(key, sung.duration);
            draw.karaokeColorDiff[0] = layout.secondaryColor.red - layout.color.red;
            draw.karaokeColorDiff[1] = layout.secondaryColor.green - layout.color.green;
            draw.karaokeColorDiff[2] = layout.secondaryColor.blue - layout.color.blue;
        }
        draws.push_back(draw);
    }
    drawShapes(target, draws);
}

// Adds the track's alpha mask to a draw whose quad and texture are already set. The track must
// have an alphaPattern. Returns false if the mask cannot be loaded, and the callers then skip the
// draw. The draw holds a plain pointer, so maskHolder must outlive the drawing call.
bool CEkStoryboard::applyTextMask(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                  const SEkRect& maskRect, SEkShapeDraw& draw,
                                  CXraRef<CXraTexture>& maskHolder)
{
    SEkStoryboardEffectInfo* pattern = track.alpha.alphaPattern;
    const CEkString& source = track.alpha.alphaChannelSource;
    // The source ":1" means the drawn texture serves as its own mask. Nothing is loaded then and
    // maskHolder stays as it was.
    const bool shapeIsMask = source == CEkString(":1");
    if (shapeIsMask) {
        draw.mask = draw.texture;
    }
    else {
        CXraTexture* mask = nullptr;
        getSourceTexture(pass.frame->resourceFolder + source, track.alpha.alphaChannelSourceIsCaf,
                         track.localTime, &mask);
        maskHolder = CXraRef<CXraTexture>::Adopt(mask);
        if (!mask)
            return false;
        draw.mask = mask;
    }
    draw.useAlphaMask = shapeIsMask;
    CEkExpressionVarCtx* vars = pass.context->expressionVariables();
    // Both parameters are read at the track's local time, so the edges of the mask can move from
    // frame to frame.
    EkComputeProgressEdge(float(pattern->getFloatParam(CEkString("progress"), track.localTime, vars)),
                          float(pattern->getFloatParam(CEkString("border"), track.localTime, vars)),
                          &draw.lowProgressEdge, &draw.highProgressEdge);
    // The corners relate the quad to maskRect. Glyphs pass the bounds of the whole text there, so
    // one mask spans the text instead of starting anew on each letter.
    draw.maskCorners = EkShapeMaskCorners(draw.quad, maskRect, shapeIsMask);
    return true;
}

// Draws the shadow (pass1 is 1) or the body straight onto the target, each glyph with its own
// transform and opacity. Draws are collected first, batched through the atlas where possible and
// then issued together.
void CEkStoryboard::drawVisibleGlyphs(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                      SEkTextTrackFrame& text, const SEkShapeTarget& target,
                                      int32_t pass1)
{
    if (text.visibleGlyphs.empty())
        return;
    SEkStoryboardFrameState& frame = *pass.frame;
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    SEkTextLayerTransform layer;
    layer.build(layout, kTextLayoutReferenceFontSize, text.entry->referenceRect);
    const bool masked = track.alpha.alphaPattern != nullptr;
    const SEkRect maskRect = layer.mapRect(text.entry->bounds);
    const bool karaoke = layout.karaokeMode != NoKaraoke && pass1 == 0;
    SKaraoke sung;
    if (karaoke) {
        sung.context.init(text.entry, track.localTime, pass.context->expressionVariables(),
                          pass.settings->GetStringVal(CEkStoryboardDesc::ParamGlyphTimeRemap),
                          layer);
        sung.duration = pass.settings->GetBooleanVal(CEkStoryboardDesc::ParamIsModularCaption)
                            ? frame.captionWindow.inDuration
                            : frame.captionWindow.effectDuration;
        sung.colorDiff[0] = layout.secondaryColor.red - layout.color.red;
        sung.colorDiff[1] = layout.secondaryColor.green - layout.color.green;
        sung.colorDiff[2] = layout.secondaryColor.blue - layout.color.blue;
    }
    const CEkStoryboardCaptionComplexRender* look = text.entry->complexRender.get();
    CEkGlyphCache* cache = text.entry->glyphCache.get();
    // The shadow is one texture per glyph, whatever the number of components.
    const int32_t components = pass1 == 1 ? 1 : look->componentCount();
    const CEkTransform shadowOffset =
        CEkTransform::fromTranslate(layout.shadowOffsetX, layout.shadowOffsetY);
    bool reported = false;
    std::vector<SEkShapeDraw> draws;
    std::vector<SEkGlyphQuadSource> quads;
    std::vector<CXraRef<CXraTexture>> masks; // until drawn
    // Components form the outer loop, so a lower component of all glyphs is down before the next
    // one starts. Otherwise the outline of one letter could cover the fill of its neighbour.
    for (int32_t i = 0; i < components; ++i)
        for (size_t g = 0; g < text.visibleGlyphs.size(); ++g) {
            const SEkGlyphKey& key = text.visibleGlyphs[g];
            const SEkGlyphEntry* glyph = cache->find(key);
            if (!glyph)
                continue;
            CEkTransform model = track.transform;
            float alpha = float(track.opacity);
            if (layout.charAnimation) {
                // If the lists do not match, the glyph falls back to the track's transform and
                // opacity, and the error is logged once per call rather than per glyph.
                if (g < text.glyphTransforms.size()) {
                    model = text.glyphTransforms[g] * track.transform;
                    alpha *= text.glyphOpacities[g];
                }
                else if (!reported) {
                    ekCritical("DrawVisibleGlyphsInTextLayer visible glyph transform count error!!");
                    reported = true;
                }
            }
            SEkShapeDraw draw;
            draw.blendIndex = EkStoryboardBlendIndex(track.blendingMode);
            draw.rgbGain = frame.gain;
            // Has to see the complete glyph and track transform, so it follows the animation step.
            // The shadow offset is added afterwards and is not rounded itself.
            model = snappedToPixels(model, layer, frame, cache->renderScale(), glyph->info);
            if (pass1 == 1) {
                model = model * shadowOffset;
                draw.quad = layer.mapRect(toTextRect(glyph->shadowRect));
                draw.texture = glyph->shadowTexture.Get();
                const SEkColor& shadow = layout.shadowColor;
                draw.shapeColor =
                    SEkColor{shadow.red, shadow.green, shadow.blue, alpha * shadow.alpha};
                draw.useShapeColor = true;
            }
            else {
                if (i >= int32_t(glyph->layers.size()))
                    continue;
                draw.quad = layer.mapRect(toTextRect(glyph->layers[size_t(i)].rect));
                draw.texture = glyph->layers[size_t(i)].texture.Get();
                // Opacities multiply: a track at 0.5, a glyph at 0.5 and a component at 0.8 give
                // 0.2.
                alpha *= look->components[size_t(i)].opacity;
                draw.shapeColor = SEkColor{1.0f, 1.0f, 1.0f, alpha};
            }
            if (!draw.texture)
                continue;
            draw.mvp = frame.projection * CEkMatrix4x4(model);
            if (karaoke) {
                draw.program = CEkStoryboardPipelines::KaraokeShape;
                const bool lastOnly = layout.karaokeMode == RenderOnLastLayer &&
                                      i < look->componentCount() - 1;
                draw.karaokeFactor =
                    lastOnly ? 0.0f : sung.context.karaokeFactor(key, sung.duration);
                std::copy(sung.colorDiff, sung.colorDiff + 3, draw.karaokeColorDiff);
            }
            CXraRef<CXraTexture> maskHolder;
            if (masked) {
                draw.program = karaoke ? CEkStoryboardPipelines::MaskedKaraokeShape
                                       : CEkStoryboardPipelines::MaskedShape;
                // A glyph whose mask cannot be loaded is left out instead of being drawn unmasked.
                if (!applyTextMask(pass, track, maskRect, draw, maskHolder))
                    continue;
                masks.push_back(std::move(maskHolder));
            }
            draws.push_back(draw);
            // Pushed together with the draw, after every skip, so both lists stay in step for
            // batching. The shadow takes the layer index after the last component: with two
            // components the body uses 0 and 1 and the shadow 2.
            quads.push_back({key, pass1 == 1 ? look->componentCount() : i, model});
        }
    // Masked and karaoke draws carry values that differ from glyph to glyph, such as mask corners
    // and the karaoke factor, so they stay separate draws.
    if (!masked && !karaoke && m_glyphRenderer) {
        CEkGlyphAtlas& atlas = text.entry->atlas;
        // The atlas is kept in the layout entry and rebuilt only when it no longer suits the cache
        // and the visible glyphs, which spares a rebuild on frames that show the same text.
        if (!atlas.isCurrent(*cache, text.visibleGlyphs))
            atlas.build(*cache, *text.entry->layout.get(), look->componentCount(), *m_glyphRenderer,
                        m_maxTextureSize);
        draws = EkBatchGlyphQuads(draws, quads, atlas, frame.projection, kBatchedVertexBytes);
    }
    drawShapes(target, draws);
}

// Draws a prepared layer as a single quad, adding what was left out while composing it: transform,
// opacity, gain, blending and mask. A kind other than Body or Shadow means the background.
void CEkStoryboard::drawTextLayerTexture(const SRenderPass& pass,
                                         SEkStoryboardTrackInstance& track,
                                         SEkTextTrackFrame& text, const SEkShapeTarget& target,
                                         int32_t kind)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    const SEkStoryboardTextLayout& layout = *track.textLayout;
    SEkTextLayerFrame& layerFrame = kind == SEkTextTrackFrame::Body     ? text.body
                                    : kind == SEkTextTrackFrame::Shadow ? text.shadow
                                                                        : text.background;
    if (!layerFrame.frame || !layerFrame.frame.get()->GetTexture())
        return;
    CEkTransform model = track.transform;
    SEkShapeDraw draw;
    draw.shapeColor = SEkColor{1.0f, 1.0f, 1.0f, float(track.opacity)};
    // Such a body frame already contains the track's transform; applying it again would move and
    // scale the text twice.
    if (kind == SEkTextTrackFrame::Body && text.bodyInOutputSpace)
        model = CEkTransform();
    if (kind == SEkTextTrackFrame::Shadow) {
        // The offset follows the track's transform, so rotating or scaling the track does not
        // change the shadow's direction or distance. drawVisibleGlyphs uses the same order.
        model = model * CEkTransform::fromTranslate(layout.shadowOffsetX, layout.shadowOffsetY);
        const SEkColor& shadow = layout.shadowColor;
        draw.shapeColor = SEkColor{shadow.red, shadow.green, shadow.blue,
                                   shadow.alpha * float(track.opacity)};
        draw.useShapeColor = true;
    }
    draw.blendIndex = EkStoryboardBlendIndex(track.blendingMode);
    draw.quad = layerFrame.rect;
    draw.texture = layerFrame.frame.get()->GetTexture();
    draw.mvp = frame.projection * CEkMatrix4x4(model);
    draw.rgbGain = frame.gain;
    // Declared outside the branch so that a loaded mask stays alive until drawShape at the end.
    CXraRef<CXraTexture> maskHolder;
    // The mask applies to text and shadow only; the background stays whole. If the mask cannot be
    // loaded, the layer is not drawn at all.
    if (track.alpha.alphaPattern && kind != SEkTextTrackFrame::Background) {
        draw.program = CEkStoryboardPipelines::MaskedShape;
        if (!applyTextMask(pass, track, layerFrame.rect, draw, maskHolder))
            return;
    }
    drawShape(target, draw);
}
