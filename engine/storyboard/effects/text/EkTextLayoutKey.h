#pragma once

#include "engine/core/text/EkString.h"
#include "engine/text/EkTextFontSpec.h"

#include <cstdint>

class CEkPlatformTextLayout;
struct SEkStoryboardTextLayout;

// The font size at which text tracks are laid out, then scaled to their own.
constexpr float kTextLayoutReferenceFontSize = 256.0f;

// What makes two text tracks lay out alike: the text and every layout value
// that moves a glyph inside the layout box, at the 256-pixel reference font.
// Position, colours and the look of the glyphs are not part of it.
struct SEkTextLayoutKey {
    CEkString text;
    SEkTextFontSpec font;
    int32_t frameFlag = 0; // 4 for a frame caption
    uint8_t underline = 0;
    uint8_t vertical = 0;
    // Block alignment: 0x1 left, 0x2 right, 0x4 centre | 0x20 top, 0x40
    // bottom, 0x80 vertical centre.
    int32_t alignment = 0;
    // Alignment of each line inside the block (horizontal bits).
    int32_t innerAlignment = 0;
    // In reference-font pixels, as the frame size.
    float lineSpacing = 0.0f;
    float frameWidth = 1.0f;
    float frameHeight = 1.0f;

    bool operator<(const SEkTextLayoutKey& other) const;
    bool operator==(const SEkTextLayoutKey& other) const
    {
        return !(*this < other) && !(other < *this);
    }
};

// The key of `text` laid out by `layout`, whose font size is scale x 256.
void EkMakeTextLayoutKey(const CEkString& text, const SEkStoryboardTextLayout& layout,
                         float scale, SEkTextLayoutKey* key);

// The font spec of a text layout at the 256-pixel reference size: an
// absolute letter spacing is rescaled from the track's font size.
SEkTextFontSpec EkMakeFontRequest(const SEkStoryboardTextLayout& layout);

// Lays the key's text out at 256 pixels: a frame caption wraps inside its
// frame and shrinks until it fits, any other text runs on unbounded lines.
// One reference for the caller; null for an empty text or a failed layout.
CEkPlatformTextLayout* EkLayOutTextForKey(const SEkTextLayoutKey& key);
