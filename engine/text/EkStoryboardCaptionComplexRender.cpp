/*
 * Compares, scales, splits and builds the stacks of layers that make up a caption's look. isEqual
 * walks two stacks in step and asks rendersAs about each pair, which picks the fill, secondary
 * colour and finish comparisons that matter for the layer's kind. Scaling, splitting and the
 * simple form each fill a new object and finish with updateMargins, because the margins are
 * derived from the components and do not follow them by themselves. Code that changes components
 * must call it again.
 */
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The tolerance is exclusive and a NaN equals nothing, itself included. Closeness does not carry
// over: at 0.1, 1.00 matches 1.08 and 1.08 matches 1.16, but 1.00 does not match 1.16.
bool near(float a, float b, float tolerance)
{
    return std::fabs(a - b) < tolerance;
}

bool sameStops(const std::vector<SEkCaptionGradientStop>& a,
               const std::vector<SEkCaptionGradientStop>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SEkCaptionGradientStop& x, const SEkCaptionGradientStop& y) {
                          return x.color.fuzzyEquals(y.color) &&
                                 near(x.position, y.position, 0.001f);
                      });
}

// Only values the shared fill mode uses are compared, so leftover gradient stops on a plain colour
// layer do not make two layers differ.
bool sameFill(const SEkCaptionRenderComponent& a, const SEkCaptionRenderComponent& b)
{
    if (a.fillMode != b.fillMode)
        return false;
    switch (a.fillMode) {
    case SEkCaptionRenderComponent::Color:
        return a.color.fuzzyEquals(b.color) && a.fixedColor == b.fixedColor;
    case SEkCaptionRenderComponent::Gradient:
        return sameStops(a.gradientColors, b.gradientColors) &&
               near(a.gradientAngle, b.gradientAngle, 1.0f) && a.fixedColor == b.fixedColor;
    case SEkCaptionRenderComponent::Image:
        return a.images == b.images;
    case SEkCaptionRenderComponent::Mask:
        return a.color.fuzzyEquals(b.color) && a.masks == b.masks && a.fixedColor == b.fixedColor;
    default:
        return true;
    }
}

bool sameSecondary(const SEkCaptionRenderComponent& a, const SEkCaptionRenderComponent& b)
{
    return a.secondaryColor.fuzzyEquals(b.secondaryColor) &&
           a.fixedSecondaryColor == b.fixedSecondaryColor;
}

// Blur, and for a body its inner outline and emboss.
bool sameFinish(const SEkCaptionRenderComponent& a, const SEkCaptionRenderComponent& b)
{
    if (!near(a.blurRadius, b.blurRadius, 0.1f) || a.useFastBlur != b.useFastBlur)
        return false;
    if (a.kind != SEkCaptionRenderComponent::Body)
        return true;
    if (!near(a.innerOutlineWidth, b.innerOutlineWidth, 0.1f) ||
        !near(a.embossX, b.embossX, 0.1f) || !near(a.embossY, b.embossY, 0.1f))
        return false;
    // Without an emboss offset its blur and background colour have no effect, so differences in
    // them are ignored.
    if (a.embossX == 0.0f && a.embossY == 0.0f)
        return true;
    return near(a.embossBlurRadius, b.embossBlurRadius, 0.1f) && sameSecondary(a, b);
}

// Margins stay finite whatever lengths a description holds.
float finiteMargin(double margin)
{
    // Margins are summed in double, so large float lengths cannot overflow before this clamp; an
    // infinite sum becomes FLT_MAX.
    return std::isnan(margin) ? 0.0f : float(std::min(margin, double(FLT_MAX)));
}

} // namespace

bool SEkCaptionRenderComponent::rendersAs(const SEkCaptionRenderComponent& other) const
{
    if (kind != other.kind || (hasOutline() && !near(outlineWidth, other.outlineWidth, 0.001f)))
        return false;
    if (!sameFill(*this, other))
        return false;
    // A solid body and outline is compared by its outline colour in place of blur, inner outline
    // and emboss, and its opacity is ignored as well.
    const bool solid = kind == SolidBodyAndOutline;
    if (solid ? !sameSecondary(*this, other) : !sameFinish(*this, other))
        return false;
    return near(transX, other.transX, 0.1f) && near(transY, other.transY, 0.1f) &&
           (solid || near(opacity, other.opacity, 0.001f));
}

// Every field that holds a length must be listed here, or it would keep its old size in scaled
// copies. Angles, gradient positions and opacity are not lengths and stay as they are.
void SEkCaptionRenderComponent::scale(float factor)
{
    for (float* length : {&outlineWidth, &blurRadius, &innerOutlineWidth, &embossX, &embossY,
                          &embossBlurRadius, &transX, &transY})
        *length *= factor;
}

const SEkCaptionRenderComponent* CEkStoryboardCaptionComplexRender::componentAt(int index) const
{
    // The check comes before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= componentCount())
        return nullptr;
    return &components[size_t(index)];
}

void CEkStoryboardCaptionComplexRender::updateMargins()
{
    double horizontal = 0.0;
    double vertical = 0.0;
    for (const SEkCaptionRenderComponent& component : components) {
        const double reach =
            double(component.hasOutline() ? component.outlineWidth : 0.0f) + component.blurRadius;
        // Offsets count by size, whatever their direction: outline 2, blur 3, transX -4 and transY
        // 1 reach 9 horizontally and 6 vertically. A NaN sum fails the comparison inside max and
        // leaves the running value alone.
        horizontal = std::max(horizontal, double(std::fabs(component.transX)) + reach);
        vertical = std::max(vertical, double(std::fabs(component.transY)) + reach);
    }
    horizontalMargin = finiteMargin(horizontal);
    verticalMargin = finiteMargin(vertical);
}

// Layer order counts, while refFontHeight and the margins are not compared.
bool CEkStoryboardCaptionComplexRender::isEqual(
    const CEkStoryboardCaptionComplexRender* other) const
{
    if (!other || !baseColor.fuzzyEquals(other->baseColor) || adjustColor != other->adjustColor)
        return false;
    return std::equal(components.begin(), components.end(), other->components.begin(),
                      other->components.end(),
                      [](const SEkCaptionRenderComponent& a, const SEkCaptionRenderComponent& b) {
                          return a.rendersAs(b);
                      });
}

CEkStoryboardCaptionComplexRender*
CEkStoryboardCaptionComplexRender::scaled(const CEkStoryboardCaptionComplexRender* source,
                                          float factor)
{
    if (!source)
        return nullptr;
    auto* copy = new CEkStoryboardCaptionComplexRender();
    copy->baseColor = source->baseColor;
    copy->adjustColor = source->adjustColor;
    // The reference height scales along with the lengths, which keeps their ratio: height 40 with
    // outline 2 at factor 1.5 becomes 60 with 3. A height of 0 stays 0.
    copy->refFontHeight = factor * source->refFontHeight;
    copy->components = source->components;
    for (SEkCaptionRenderComponent& component : copy->components)
        component.scale(factor);
    copy->updateMargins();
    return copy;
}

CEkStoryboardCaptionComplexRender* CEkStoryboardCaptionComplexRender::splitSolidBodyAndOutline(
    CEkStoryboardCaptionComplexRender* source)
{
    if (!source)
        return nullptr;
    const auto isSolid = [](const SEkCaptionRenderComponent& component) {
        return component.kind == SEkCaptionRenderComponent::SolidBodyAndOutline;
    };
    // The extra reference lets the caller release the result in the same way whether it is the
    // source or a new object.
    if (std::none_of(source->components.begin(), source->components.end(), isSolid)) {
        source->addRef();
        return source;
    }
    auto* split = new CEkStoryboardCaptionComplexRender();
    split->baseColor = source->baseColor;
    split->adjustColor = source->adjustColor;
    for (const SEkCaptionRenderComponent& component : source->components) {
        if (!isSolid(component)) {
            split->components.push_back(component);
            continue;
        }
        // The outline goes in first because earlier layers are drawn lower, and the body must
        // cover its interior.
        SEkCaptionRenderComponent outline = component;
        outline.kind = SEkCaptionRenderComponent::SolidOutline;
        outline.color = component.secondaryColor;
        split->components.push_back(outline);
        // The body keeps the copied outlineWidth, but hasOutline is false for its kind, so margins
        // and comparisons pass over it.
        SEkCaptionRenderComponent body = component;
        body.kind = SEkCaptionRenderComponent::Body;
        split->components.push_back(body);
    }
    split->updateMargins();
    return split;
}

CEkStoryboardCaptionComplexRender* EkMakeSimpleComplexRender(const SEkCaptionSimpleStyle& style)
{
    auto* render = new CEkStoryboardCaptionComplexRender();
    const auto opaque = [](SEkColor color) {
        color.alpha = 1.0f;
        return color;
    };
    if (style.drawOutline && style.outlineWidth > 0.0f) {
        SEkCaptionRenderComponent outline;
        // A see-through or patterned body must not show a filled outline
        // through it: then only the ring outside the glyph is drawn.
        const bool ringOnly =
            !style.patternImage.isEmpty() || std::fabs(style.textColor.alpha - 1.0f) >= 0.001f;
        outline.kind =
            ringOnly ? SEkCaptionRenderComponent::Outline : SEkCaptionRenderComponent::SolidOutline;
        // The layer takes half the style's width, so 6 becomes 3. The colour's alpha moves into
        // opacity and the colour itself is made opaque, so that transparency is held in one place.
        outline.outlineWidth = style.outlineWidth / 2.0f;
        outline.color = opaque(style.outlineColor);
        outline.opacity = style.outlineColor.alpha;
        render->components.push_back(outline);
    }
    SEkCaptionRenderComponent body;
    // A patterned body keeps the default opacity of 1, and the text colour's alpha only influences
    // the outline kind above. With a single image in the list, every glyph uses the same one.
    if (!style.patternImage.isEmpty()) {
        body.fillMode = SEkCaptionRenderComponent::Image;
        body.images.push_back(style.patternImage);
    }
    else {
        body.color = opaque(style.textColor);
        body.opacity = style.textColor.alpha;
    }
    render->components.push_back(body);
    render->updateMargins();
    return render;
}
