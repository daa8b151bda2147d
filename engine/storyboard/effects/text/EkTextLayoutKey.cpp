/*
 * Reduces a text track to the values that decide its layout, and lays text out from that key
 * alone. EkMakeTextLayoutKey() converts the track's lengths to the 256-pixel reference font, so
 * tracks that differ only in scale can share a key, and EkLayOutTextForKey() feeds those values to
 * the platform layout. A new layout value has to enter the key, its ordering and the style
 * together.
 */
#include "engine/storyboard/effects/text/EkTextLayoutKey.h"

#include "engine/io/image/EkFont.h"
#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/text/EkQtTextLayout.h"

#include <tuple>

namespace {

int32_t horizontalFlag(int32_t textAlign)
{
    // Here 1 means centre, unlike alignX in the layer transform, where 1 is the left edge.
    return textAlign == 1 ? 0x4 : textAlign == 2 ? 0x2 : 0x1;
}

int32_t layoutFlagsOf(const SEkTextLayoutKey& key)
{
    return key.vertical ? 6 : 4;
}

} // namespace

bool SEkTextLayoutKey::operator<(const SEkTextLayoutKey& other) const
{
    const int textOrder = text.compare(other.text);
    if (textOrder != 0)
        return textOrder < 0;
    // Key equality is built on this ordering, so a field left out here would let different layouts
    // pass as the same key. Floats compare exactly.
    const auto values = [](const SEkTextLayoutKey& k) {
        return std::make_tuple(k.frameFlag, k.underline, k.vertical, k.alignment,
                               k.innerAlignment, k.lineSpacing, k.frameWidth, k.frameHeight);
    };
    if (values(*this) != values(other))
        return values(*this) < values(other);
    return font < other.font;
}

SEkTextFontSpec EkMakeFontRequest(const SEkStoryboardTextLayout& layout)
{
    SEkTextFontSpec spec;
    spec.family = layout.fontFamily;
    spec.weight = layout.weight;
    spec.italic = layout.italic;
    if (layout.letterSpacingType == 1) {
        spec.letterSpacingType = 1;
        // A spacing of 5 at font size 64 becomes 5 * 256 / 64 = 20; a size of 0 skips the
        // division.
        spec.letterSpacing =
            layout.fontSize > 0
                ? layout.letterSpacing * kTextLayoutReferenceFontSize / layout.fontSize
                : layout.letterSpacing;
        spec.referenceSize = kTextLayoutReferenceFontSize;
    }
    else {
        spec.letterSpacingType = 0;
        spec.letterSpacing = layout.letterSpacing;
    }
    return spec;
}

void EkMakeTextLayoutKey(const CEkString& text, const SEkStoryboardTextLayout& layout,
                         float scale, SEkTextLayoutKey* key)
{
    if (!key)
        return;
    key->text = text;
    key->font = EkMakeFontRequest(layout);
    key->frameFlag = layout.frameCaption ? 4 : 0;
    key->underline = layout.underline ? 1 : 0;
    key->vertical = layout.verticalLayout ? 1 : 0;
    const int32_t h = horizontalFlag(layout.textAlign);
    int32_t vertical = 0x20;
    if (layout.frameCaption)
        vertical = layout.textVertAlign == 3 ? 0x20 : layout.textVertAlign == 4 ? 0x40 : 0x80;
    key->alignment = h | vertical;
    switch (layout.innerTextAlign) {
    case 0: key->innerAlignment = 0x1; break;
    case 1: key->innerAlignment = 0x4; break;
    case 2: key->innerAlignment = 0x2; break;
    // Follows the block with its vertical bits masked off: 0x44, centre and bottom, gives 0x4.
    default: key->innerAlignment = key->alignment & 0x7; break;
    }
    key->lineSpacing = layout.lineSpacing / scale;
    if (layout.frameCaption) {
        const SEkRect& frame = layout.textFrameRect;
        // At font size 64 the scale is 0.25, so a frame 400 wide is keyed as 1600.
        key->frameWidth = (frame.right - frame.left) / scale;
        key->frameHeight = (frame.top - frame.bottom) / scale;
    }
    else {
        // Fixed values keep the unused frame of a free caption from splitting otherwise equal
        // keys.
        key->frameWidth = 1.0f;
        key->frameHeight = 1.0f;
    }
}

CEkPlatformTextLayout* EkLayOutTextForKey(const SEkTextLayoutKey& key)
{
    if (key.text.isEmpty())
        return nullptr;
    SEkTextLayoutStyle style;
    style.alignment = uint32_t(key.alignment) & 0xff;
    style.lineAlignment = uint32_t(key.innerAlignment) & 0x7;
    style.underline = key.underline;
    style.lineSpacing = key.lineSpacing;
    if (key.frameFlag) {
        style.wrapMode = 4;
        // Takes the font spec rather than a made font, because fitting may need sizes below the
        // 256 it starts from.
        return EkCreateFittedTextLayout(key.text, key.font, int(kTextLayoutReferenceFontSize),
                                        style, key.frameWidth, key.frameHeight, layoutFlagsOf(key),
                                        nullptr);
    }
    style.wrapMode = 0;
    CEkFont* made = nullptr;
    key.font.createFont(kTextLayoutReferenceFontSize, key.vertical != 0, &made);
    // Takes over the reference from createFont, so it is released on each return below.
    const CEkCountedRef<CEkFont> font(made);
    if (!font)
        return nullptr;
    return EkCreateTextLayout(key.text, font.get(), style, 1.0f, 1.0f, layoutFlagsOf(key));
}
