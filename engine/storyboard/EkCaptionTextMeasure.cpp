/*
 * Measures how much room a caption's text takes in the scene, padding included. Both measuring
 * functions lay the text out at a nominal size of 256, scale lengths between scene and layout
 * units by the ratio to the caption's font size, and map the resulting boxes back into the scene.
 * Frame captions are fitted into a rectangle and mapped through it, while free captions are laid
 * out unfitted and placed at an anchor point. Layout rectangles have y pointing down and scene
 * rectangles y pointing up, so mapping also flips the vertical axis.
 */
#include "engine/storyboard/EkCaptionTextMeasure.h"

#include "engine/io/image/EkFont.h"
#include "engine/storyboard/EkCaptionLayoutInfo.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/text/EkQtTextLayout.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/EkTextFontSpec.h"

#include <algorithm>

namespace {

// A layout rectangle (y down) inside a layout box, onto a scene rectangle
// (y up); a box without area only translates.
SEkRect mapOnto(const SEkTextRect& r, const SEkTextRect& box, const SEkRect& scene)
{
    SEkRect out;
    // Positions are taken as fractions of the box. With a 1600 by 800 box at the origin and a
    // scene from -200 to 200 across and -100 to 100 upwards, a rectangle at (400, 200) sized 800
    // by 400 gets left -100, right 100, top 50 and bottom -50. The test also keeps a zero width or
    // height out of the divisions.
    if (box.width > 0.0f && box.height > 0.0f) {
        const float sceneWidth = scene.right - scene.left;
        const float sceneHeight = scene.top - scene.bottom;
        out.left = scene.left + (r.x - box.x) / box.width * sceneWidth;
        out.right = scene.left + (r.x + r.width - box.x) / box.width * sceneWidth;
        out.top = scene.bottom + (1.0f - (r.y - box.y) / box.height) * sceneHeight;
        out.bottom = scene.bottom + (1.0f - (r.y + r.height - box.y) / box.height) * sceneHeight;
    }
    else {
        out.left = scene.left + (r.x - box.x);
        out.right = out.left + r.width;
        out.top = scene.top - (r.y - box.y);
        out.bottom = out.top - r.height;
    }
    return out;
}

SEkRect widened(const SEkRect& r, float padX, float padY)
{
    return {r.left - padX, r.top + padY, r.right + padX, r.bottom - padY};
}

uint32_t horizontalAlignment(int textAlign)
{
    // The flags do not run in the order of the codes: centre is 0x04 and right is 0x02. Codes
    // outside the known three are treated as left.
    return textAlign == 1 ? 0x04 : textAlign == 2 ? 0x02 : 0x01;
}

// Padding around the text in scene units per layout unit u: the complex
// render's margins, else half the outline.
void padding(const SEkCaptionLayoutInfo& info, float outlineWidth, float unit, float* padX,
             float* padY)
{
    // The complex render's margins replace the outline padding and are not added to it.
    if (const CEkStoryboardCaptionComplexRender* render = info.complexRender.get()) {
        // Margins are given for the render's reference font height, so they grow with the caption:
        // a margin of 10 at reference height 36 becomes 20 at font size 72 and unit 1. Without a
        // positive reference height they are used as they are.
        if (render->refFontHeight > 0.0f)
            unit = unit * info.fontSize / render->refFontHeight;
        *padX = render->horizontalMargin * unit;
        *padY = render->verticalMargin * unit;
        return;
    }
    *padX = *padY = outlineWidth > 0.0f ? outlineWidth * 0.5f * unit : 0.0f;
}

int32_t layoutFlags(const SEkCaptionLayoutInfo& info)
{
    return info.verticalLayout ? 6 : 4;
}

// One axis of the anchoring rule: code 1 starts the span at the point, 2
// ends it there, others centre it.
void placeSpan(float size, float at, int code, float* low, float* high)
{
    // For a size of 100 at point 20, code 1 gives 20 to 120, code 2 gives -80 to 20, and any other
    // code gives -30 to 70.
    if (code == 1) {
        *low = at;
        *high = at + size;
    }
    else if (code == 2) {
        *high = at;
        *low = at - size;
    }
    else {
        *low = at - size / 2.0f;
        *high = *low + size;
    }
}

} // namespace

SEkRect EkPlaceRectAtAnchor(float width, float height, float x, float y, int alignX, int alignY)
{
    SEkRect r;
    placeSpan(width, x, alignX, &r.left, &r.right);
    // Scene y points up, so the low end of the span is the bottom edge and the codes carry over
    // unchanged.
    placeSpan(height, y, alignY, &r.bottom, &r.top);
    return r;
}

SEkRect EkMeasureFrameCaptionText(const CEkString& text, const SEkCaptionLayoutInfo& info,
                                  const SEkRect& textFrame, float outlineWidth, SEkRect* glyphBox)
{
    // Cleared up front so that every early return leaves an empty glyph box. Callers that do not
    // need it may pass null.
    if (glyphBox)
        *glyphBox = SEkRect();
    // Layout units per scene unit. At font size 64 this is 4, so a frame 400 wide is laid out 1600
    // wide.
    const float k = 256.0f / info.fontSize;
    const float width = (textFrame.right - textFrame.left) * k;
    const float height = (textFrame.top - textFrame.bottom) * k;
    // Written as a negated comparison so that a NaN size is turned away together with zero and
    // negative ones.
    if (!(width > 0.0f) || !(height > 0.0f))
        return SEkRect();

    SEkTextLayoutStyle style;
    style.wrapMode = 4;
    const uint32_t vertical = info.textVertAlign == 3   ? 0x20
                              : info.textVertAlign == 4 ? 0x40
                                                        : 0x80;
    style.alignment = horizontalAlignment(info.textAlign) | vertical;
    // Indexed by innerTextAlign, with the same flags as horizontalAlignment. The range check
    // protects the lookup, and a code outside it leaves the style's own default.
    static const uint32_t lineAlignments[] = {1, 4, 2};
    if (info.innerTextAlign >= 0 && info.innerTextAlign <= 2)
        style.lineAlignment = lineAlignments[info.innerTextAlign];
    style.underline = info.underline;
    style.lineSpacing = info.lineSpacing * k;

    SEkTextFontSpec spec;
    spec.family = info.fontFamily;
    spec.weight = info.weight;
    spec.italic = info.italic;
    // An absolute spacing is a scene length and has to be scaled by k like the frame; a percentage
    // holds at any size and passes through.
    const bool absolute = info.letterSpacingType != 0;
    spec.letterSpacingType = absolute ? 1 : 0;
    spec.letterSpacing = absolute ? info.letterSpacing * k : info.letterSpacing;
    spec.referenceSize = absolute ? 256.0f : 72.0f;

    // Receives the font the fitting settled on, whose size is needed below for the padding.
    CEkFont* fittedFont = nullptr;
    const CEkCountedRef<CEkPlatformTextLayout> layout(EkCreateFittedTextLayout(
        text, spec, 256, style, width, height, layoutFlags(info), &fittedFont));
    const CEkCountedRef<CEkFont> font(fittedFont);
    if (!layout || !font)
        return SEkRect();

    const SEkTextRect box{0.0f, 0.0f, width, height};
    float padX = 0.0f, padY = 0.0f;
    // The fit may end on a size other than 256, and the padding follows it: a fitted size of 128
    // halves the outline or margins.
    padding(info, outlineWidth, font->pointSize() / 256.0f, &padX, &padY);
    if (glyphBox) {
        *glyphBox = widened(mapOnto(layout->tightBoundingRect(), box, info.textFrame), padX, padY);
    }
    return widened(mapOnto(layout->boundingRect(), box, info.textFrame), padX, padY);
}

SEkRect EkMeasureCaptionText(const CEkString& text, const SEkCaptionLayoutInfo& info,
                             float outlineWidth, SEkRect* glyphBox)
{
    if (glyphBox)
        *glyphBox = SEkRect();
    // Scene units per layout unit, the inverse of the factor used for frame captions. At font size
    // 64 it is 0.25, so scene lengths are divided by it on the way in and measured sizes
    // multiplied on the way out.
    const float s = info.fontSize / 256.0f;
    SEkFontDesc desc;
    desc.family = info.fontFamily;
    desc.size = 256.0f;
    desc.weight = std::clamp(info.weight, 0, 100);
    desc.style = info.italic ? 1 : 0;
    const bool absolute = info.letterSpacingType != 0;
    desc.letterSpacingType = absolute ? 1 : 0;
    // At font size 64 an absolute spacing of 8 scene units becomes 32 layout units.
    desc.letterSpacing = absolute ? info.letterSpacing / s : info.letterSpacing;
    CEkFont* madeFont = nullptr;
    EkCreateFont(desc, info.verticalLayout, &madeFont);
    const CEkCountedRef<CEkFont> font(madeFont);
    if (!font)
        return SEkRect();

    SEkTextLayoutStyle style;
    style.wrapMode = 0;
    style.alignment = 0x20 | horizontalAlignment(info.textAlign);
    style.lineSpacing = info.lineSpacing / s;
    style.underline = info.underline;
    const CEkCountedRef<CEkQtTextLayout> layout(
        EkCreateTextLayout(text, font.get(), style, 1.0f, 1.0f, layoutFlags(info)));
    if (!layout)
        return SEkRect();

    const SEkTextRect typographic = layout->boundingRect();
    const SEkTextRect glyphs = layout->tightBoundingRect();
    SEkRect placed, glyphPlaced;
    // Either box can be the one pinned to the anchor, and the other keeps its offset to it. Take
    // scale 0.25, a typographic box from 0 to 400, glyphs from 20 to 380 and a left anchor at 0.
    // Pinning the typographic box puts it at 0 to 100 and the glyphs at 5 to 95; pinning the
    // glyphs puts them at 0 to 90 and the typographic box at -5 to 95.
    if (info.useTypographicConstraint) {
        placed = EkPlaceRectAtAnchor(typographic.width * s, typographic.height * s, info.posX,
                                     info.posY, info.alignX, info.alignY);
        glyphPlaced = mapOnto(glyphs, typographic, placed);
    }
    else {
        glyphPlaced = EkPlaceRectAtAnchor(glyphs.width * s, glyphs.height * s, info.posX, info.posY,
                                          info.alignX, info.alignY);
        placed = mapOnto(typographic, glyphs, glyphPlaced);
    }
    float padX = 0.0f, padY = 0.0f;
    // The unit is 1 because no fitting changed the size and both boxes are already in scene units.
    // Padding comes after anchoring, so it extends past the anchor point.
    padding(info, outlineWidth, 1.0f, &padX, &padY);
    if (glyphBox)
        *glyphBox = widened(glyphPlaced, padX, padY);
    return widened(placed, padX, padY);
}
