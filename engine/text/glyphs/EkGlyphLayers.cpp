// The layer logic of the glyph renderer: what each component of a caption
// draws for one glyph, and the glyph's shadow.
#include "engine/io/image/EkFont.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkBlurTexture.h"
#include "engine/text/glyphs/EkGlyphEntry.h"
#include "engine/text/glyphs/EkGlyphFillGeometry.h"
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"
#include "engine/text/glyphs/EkGlyphRenderer.h"

namespace {

const SEkColor kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

struct SFontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
};

// A missing layout or font leaves both metrics at 0, so a gradient band then has no height beyond
// its margin.
SFontMetrics metricsOf(CEkPlatformTextLayout* layout)
{
    SFontMetrics metrics;
    if (layout && layout->font()) {
        metrics.ascent = layout->font()->ascent();
        metrics.descent = layout->font()->descent();
    }
    return metrics;
}

// A point of layout units in a mask's texture coordinates.
void toMaskCoordinates(const SEkGlyphDrawTexture& mask, float point[2])
{
    const SEkRectF& r = mask.rect;
    // Maps the rectangle to 0..1: with x 10 and width 40, a point at 30 becomes 0.5. Points
    // outside the mask fall outside 0..1, and a side of zero length gives 0 instead of a division
    // by zero. Bottom-up textures have their rows reversed, so 0.25 becomes 0.75.
    point[0] = r.width != 0.0f ? (point[0] - r.x) / r.width : 0.0f;
    point[1] = r.height != 0.0f ? (point[1] - r.y) / r.height : 0.0f;
    if (mask.texture && mask.texture->GetOrientation() == XraOrientationBottomUp)
        point[1] = 1.0f - point[1];
}

// A component drawn at opacity 0 (a caption colour of alpha 0) shows
// nothing: it gets no layer, so no draw spends time on it and no blending
// mode that replaces what lies below cuts its shape out.
bool showsNothing(const SEkCaptionRenderComponent& c)
{
    return c.opacity <= 0.0f;
}

} // namespace

// The fill's image (fill mode image) or mask image (fill mode mask) of the
// glyph, looked up without loading; null texture when there is none.
static SEkGlyphDrawTexture fillImage(CEkEffectImageTextureCache* cache,
                                     const SEkGlyphLayerRequest& request, float margin,
                                     CXraRef<CXraTexture>& holder)
{
    const SEkCaptionRenderComponent& component = *request.component;
    const std::vector<CEkString>& names =
        component.fillMode == SEkCaptionRenderComponent::Image ? component.images
                                                               : component.masks;
    SEkGlyphDrawTexture image;
    if (names.empty())
        return image;
    const CEkPlatformTextLayout::GlyphInfo& info = request.entry->info;
    // Glyphs take the names in turn by serial number: with 3 names, serial 4 uses index 1, and so
    // does -4, as the sign is dropped before the remainder.
    const size_t index = size_t(info.serial < 0 ? -info.serial : info.serial) % names.size();
    CXraTexture* texture = nullptr;
    if (!cache->findTexture(EkJoinAssetPath(request.assetFolder, names[index]), &texture, nullptr,
                            nullptr) ||
        !texture)
        return image;
    // The holder takes over the reference that came with the lookup. The returned image refers to
    // the texture by plain pointer, so the caller has to keep the holder alive until its draw call
    // is done.
    holder = CXraRef<CXraTexture>::Adopt(texture);
    const SXraSize size = texture->GetSize();
    const SFontMetrics metrics = metricsOf(request.layout);
    image.texture = texture;
    image.rect =
        EkGlyphImageRect(size.width, size.height, info, metrics.ascent, metrics.descent, margin);
    return image;
}

// The end points are found in layout units on the gradient band and only then mapped to the mask,
// because the band spans the font's line height and the mask has a rectangle of its own.
static void gradientPoints(const SEkGlyphLayerRequest& request, float margin,
                           const SEkGlyphDrawTexture& mask, float start[2], float end[2])
{
    const SFontMetrics metrics = metricsOf(request.layout);
    const SEkRectF rect =
        EkGlyphGradientRect(request.entry->info, metrics.ascent, metrics.descent, margin);
    EkGradientEndPoints(rect, request.component->gradientAngle, start, end);
    toMaskCoordinates(mask, start);
    toMaskCoordinates(mask, end);
}

// Fills a single mask according to the component's fill mode. Gradient colours are not passed
// along: the glyph cache has uploaded them to the renderer's ramp texture before the component's
// glyphs are drawn. An image or mask fill whose picture is not in the cache draws nothing.
void CEkGlyphRenderer::drawFilledGlyph(CXraTexture* target, const SEkRectF& targetRect,
                                       const SEkColor& clearColor, bool blended,
                                       const SEkGlyphDrawTexture& mask,
                                       const SEkGlyphLayerRequest& request)
{
    const SEkCaptionRenderComponent& component = *request.component;
    switch (component.fillMode) {
    case SEkCaptionRenderComponent::Color:
        drawTextColorGlyph(target, targetRect, &clearColor, blended, mask, component.color);
        break;
    case SEkCaptionRenderComponent::Gradient: {
        float start[2], end[2];
        gradientPoints(request, 0.0f, mask, start, end);
        drawTextGradientGlyph(target, targetRect, &clearColor, blended, mask, start, end);
        break;
    }
    case SEkCaptionRenderComponent::Image:
    case SEkCaptionRenderComponent::Mask: {
        CXraRef<CXraTexture> holder;
        const SEkGlyphDrawTexture image = fillImage(m_imageCache.get(), request, 0.0f, holder);
        if (!image.texture)
            break;
        if (component.fillMode == SEkCaptionRenderComponent::Image)
            drawTextImageGlyph(target, targetRect, &clearColor, blended, mask, image);
        else
            drawTextColorMaskGlyph(target, targetRect, &clearColor, blended, mask, image,
                                   component.color);
        break;
    }
    default:
        break;
    }
}

void CEkGlyphRenderer::drawFilledGlyphOp(CXraTexture* target, const SEkRectF& targetRect,
                                         bool clear, const SEkGlyphDrawTexture& mask1,
                                         const SEkGlyphDrawTexture& mask2, int32_t op,
                                         const SEkGlyphLayerRequest& request)
{
    const SEkCaptionRenderComponent& component = *request.component;
    // Widens the gradient band and the image so that they also cover a stroke outside the glyph:
    // an outline of 3 at mask scale 0.5 gives 6 layout units. drawFilledGlyph passes 0, as it
    // fills the body alone.
    const float margin = component.outlineWidth / EkSafeMaskScale(request.maskScale);
    switch (component.fillMode) {
    case SEkCaptionRenderComponent::Color:
        drawTextColorGlyphOp(target, targetRect, clear, mask1, mask2, component.color, op);
        break;
    case SEkCaptionRenderComponent::Gradient: {
        float start[2], end[2];
        // Mapped to the first mask, which is the glyph's body in both calls below, so the
        // gradient's position does not depend on the outline mask's rectangle.
        gradientPoints(request, margin, mask1, start, end);
        drawTextGradientGlyphOp(target, targetRect, clear, mask1, mask2, start, end, op);
        break;
    }
    case SEkCaptionRenderComponent::Image:
    case SEkCaptionRenderComponent::Mask: {
        CXraRef<CXraTexture> holder;
        const SEkGlyphDrawTexture image = fillImage(m_imageCache.get(), request, margin, holder);
        if (!image.texture)
            break;
        if (component.fillMode == SEkCaptionRenderComponent::Image)
            drawTextImageGlyphOp(target, targetRect, clear, mask1, mask2, image, op);
        else
            drawTextColorMaskGlyphOp(target, targetRect, clear, mask1, mask2, image,
                                     component.color, op);
        break;
    }
    default:
        break;
    }
}

// Renders one component for one glyph and sets rect to where the result lies. The steps are: find
// the body mask, size the target, fill it, blur it, then apply the component's offset. A null
// texture means that the component has nothing to show; rect is cleared first so that early
// returns leave it empty.
CXraRef<CXraTexture> CEkGlyphRenderer::renderComponentLayer(const SEkGlyphLayerRequest& request,
                                                            SEkRectF& rect)
{
    rect = SEkRectF();
    if (!request.component || !request.entry || !request.masks)
        return {};
    const SEkCaptionRenderComponent& c = *request.component;
    if (c.kind == SEkCaptionRenderComponent::SolidBodyAndOutline)
        return {};
    SEkGlyphMaskTexture body;
    EkFindGlyphBodyMask(*request.masks, request.key, body);
    if (request.entry->info.isColorGlyph) {
        // A colour glyph is its own picture: only the last component shows it.
        if (!request.isLastComponent || !body.texture)
            return {};
        // The glyph's mask texture itself becomes the layer, so the component's fill, outline,
        // blur and offset have no effect on a colour glyph.
        rect = body.rect;
        return body.texture;
    }
    if (!body.texture || showsNothing(c))
        return {};

    const float maskScale = EkSafeMaskScale(request.maskScale);
    const bool outlineKind = c.kind == SEkCaptionRenderComponent::Outline ||
                             c.kind == SEkCaptionRenderComponent::BodyAndOutline ||
                             c.kind == SEkCaptionRenderComponent::SolidOutline;
    // The target has to hold all that will be painted: the body, the stroke around it and the
    // spread of the blur. An outline of 2 and a blur of 3 at mask scale 0.5 grow it by 4 and then
    // 6. Too small a target would cut the blur off at its edge.
    SEkRectF target = body.rect;
    if (outlineKind)
        target = target.grown(c.outlineWidth / maskScale);
    if (c.blurRadius > 0.0f)
        target = target.grown(c.blurRadius / maskScale);
    const CEkPlatformTextLayout::GlyphInfo& info = request.entry->info;
    int32_t size[2];
    // Aligns the target to the pixel grid relative to the glyph's origin and gets the texture's
    // size in texels. It also rewrites target, so later steps must place things by the new
    // rectangle, not by the one grown above.
    EkComputeGlyphMaskGeometry(
        EkAlignRectToPixelGrid(target, request.renderScale, info.originX, info.originY),
        request.renderScale, int32_t(m_maxTextureSize), 0, size, target);
    CXraRef<CXraTexture> layer = createLayerTexture(size[0], size[1]);
    if (!layer)
        return {};
    const SEkGlyphDrawTexture bodyMask{body.texture.Get(), body.rect};

    if (c.kind == SEkCaptionRenderComponent::Body && c.innerOutlineWidth > 0.0f) {
        SEkGlyphMaskTexture outline;
        // A stroke lies half inside and half outside the contour, so a ring reaching a given depth
        // inside needs twice that stroke width. An inner outline of 1.5 at mask scale 0.5 looks up
        // width 6, and the intersection with the body keeps the inner 3.
        EkFindGlyphOutlineMask(*request.masks, request.key, 2.0f * c.innerOutlineWidth / maskScale,
                               outline);
        if (!outline.texture)
            return {};
        drawFilledGlyphOp(layer.Get(), target, true, bodyMask,
                          {outline.texture.Get(), outline.rect}, EkGlyphOpIntersect, request);
    }
    else if (c.kind == SEkCaptionRenderComponent::Body) {
        // Emboss draws the fill shifted over the secondary colour, blurs it if asked and cuts the
        // result to the unshifted glyph. With embossX 2 and embossY 1 at mask scale 0.5 the fill
        // moves 4 right and 2 up, so the secondary colour shows along the left and bottom edges.
        // One offset above 0 is enough to turn it on.
        const bool emboss = c.embossX > 0.0f || c.embossY > 0.0f;
        SEkGlyphDrawTexture shifted = bodyMask;
        SEkColor clear = kTransparent;
        if (emboss) {
            shifted.rect = body.rect.moved(c.embossX / maskScale, -c.embossY / maskScale);
            const SEkColor& s = c.secondaryColor;
            // The clear colour is premultiplied by its alpha: red 1 at alpha 0.5 becomes 0.5.
            clear = {s.red * s.alpha, s.green * s.alpha, s.blue * s.alpha, s.alpha};
        }
        // Blending is on only for emboss, where the secondary colour has to remain around the
        // shifted fill; otherwise the background is transparent.
        drawFilledGlyph(layer.Get(), target, clear, emboss, shifted, request);
        if (emboss) {
            // The blur needs a second texture, as it cannot read and write the same one. If that
            // texture cannot be made, the step is skipped and the unblurred layer is used.
            if (c.embossBlurRadius > 0.0f)
                if (CXraRef<CXraTexture> blurred = createLayerTexture(size[0], size[1])) {
                    // size[0] / target.width is the number of texels per layout unit. With 200
                    // texels across 50 units it is 4, so a radius of 3 units becomes 12 texels.
                    EkBlurTexture(layer.Get(), blurred.Get(),
                                  c.embossBlurRadius / maskScale * (size[0] / target.width), false,
                                  m_manager);
                    layer = blurred;
                }
            // The shifted fill over the secondary colour, cut to the glyph.
            if (CXraRef<CXraTexture> clipped = createLayerTexture(size[0], size[1])) {
                drawTextImageGlyph(clipped.Get(), target, &kTransparent, false, bodyMask,
                                   {layer.Get(), target});
                layer = clipped;
            }
        }
    }
    else {
        SEkGlyphMaskTexture outline;
        // Twice the width again, this time for the outer half: an outline of 2 at mask scale 0.5
        // looks up width 8. Cutting the body away leaves the 4 units outside the contour, while
        // the union keeps body and stroke together.
        EkFindGlyphOutlineMask(*request.masks, request.key, 2.0f * c.outlineWidth / maskScale,
                               outline);
        if (!outline.texture)
            return {};
        // Outline masks hold only the stroke's ring: a solid outline, which
        // covers the glyph's interior too, is the ring united with the body.
        drawFilledGlyphOp(layer.Get(), target, true, bodyMask,
                          {outline.texture.Get(), outline.rect},
                          c.kind == SEkCaptionRenderComponent::Outline ? EkGlyphOpOutside
                                                                       : EkGlyphOpUnion,
                          request);
    }

    // Blurs the finished layer, so fill and stroke soften together. The target was grown by this
    // radius beforehand to leave room for it.
    if (c.blurRadius > 0.0f)
        if (CXraRef<CXraTexture> blurred = createLayerTexture(size[0], size[1])) {
            EkBlurTexture(layer.Get(), blurred.Get(),
                          c.blurRadius / maskScale * (size[0] / target.width), c.useFastBlur,
                          m_manager);
            layer = blurred;
        }
    // The offset moves only the rectangle, never the texture's content, so it needs no extra
    // texels and must come after all drawing that uses target.
    rect = target.moved(c.transX / maskScale, -c.transY / maskScale);
    return layer;
}

// Composes the glyph's finished layers into one shadow texture, so the layers have to be rendered
// first. Layers and components are paired by index to get each opacity, which is why differing
// counts end the call.
void CEkGlyphRenderer::renderGlyphShadow(SEkGlyphEntry& entry,
                                         const CEkStoryboardCaptionComplexRender& description,
                                         float renderScale, float radius)
{
    if (int32_t(entry.layers.size()) != description.componentCount())
        return;
    SEkRectF united;
    bool anyTexture = false;
    for (const SEkGlyphLayer& layer : entry.layers) {
        united = united.united(layer.rect);
        anyTexture = anyTexture || layer.texture;
    }
    if (!anyTexture)
        return;
    // The radius is already in layout units here, unlike the component radii above, so it is not
    // divided by the mask scale.
    if (radius > 0.0f)
        united = united.grown(radius);
    int32_t size[2];
    EkComputeGlyphMaskGeometry(
        EkAlignRectToPixelGrid(united, renderScale, entry.info.originX, entry.info.originY),
        renderScale, int32_t(m_maxTextureSize), 0, size, united);
    CXraRef<CXraTexture> shadow = createLayerTexture(size[0], size[1]);
    if (!shadow)
        return;
    setProjection(united);
    // Marks the first layer that is really drawn, not index 0: when layer 0 has no texture, layer
    // 1 is still composited as the first.
    bool first = true;
    for (size_t j = 0; j < entry.layers.size(); ++j) {
        const SEkGlyphLayer& layer = entry.layers[j];
        if (!layer.texture)
            continue;
        compositeLayerAlpha(shadow.Get(), united, {layer.texture.Get(), layer.rect},
                            description.components[j].opacity, first);
        first = false;
    }
    if (radius > 0.0f)
        if (CXraRef<CXraTexture> blurred = createLayerTexture(size[0], size[1])) {
            // The same step from layout units to texels as for the layers: a radius of 12 at 2
            // texels per unit blurs by 24.
            EkBlurTexture(shadow.Get(), blurred.Get(), radius * (size[0] / united.width), false,
                          m_manager);
            shadow = blurred;
        }
    // The entry is written only at the very end, so a return above leaves its shadow fields as
    // they were; the glyph cache therefore clears the old texture before calling.
    entry.shadowRect = united;
    entry.shadowTexture = shadow;
}

// Has to run before renderComponentLayer, because fillImage only looks pictures up and never loads
// them. All names are loaded, not just those the current glyphs will pick by serial, so glyphs
// prepared together find theirs whichever index they land on.
void CEkGlyphRenderer::preloadComponentImages(const CEkStoryboardCaptionComplexRender& description,
                                              const CEkString& assetFolder)
{
    for (const SEkCaptionRenderComponent& component : description.components) {
        const std::vector<CEkString>* names = nullptr;
        if (component.fillMode == SEkCaptionRenderComponent::Image)
            names = &component.images;
        else if (component.fillMode == SEkCaptionRenderComponent::Mask)
            names = &component.masks;
        if (!names)
            continue;
        for (const CEkString& name : *names) {
            CXraTexture* texture = nullptr;
            // The call is made to fill the cache; the reference it hands out is not needed here
            // and is given back at once, or each preload would leave one behind.
            if (m_imageCache->getImageTexture(EkJoinAssetPath(assetFolder, name), &texture,
                                              nullptr) &&
                texture)
                texture->release();
        }
    }
}
