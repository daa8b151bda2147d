#pragma once

#include "engine/core/text/EkString.h"
#include "engine/text/EkPlatformTextLayout.h"

#include <cstdint>

class CEkFont;

// A font as captions and text tracks ask for it, at any size.
struct SEkTextFontSpec {
    CEkString family;
    int32_t weight = 50; // toolkit weight scale
    bool italic = false;
    int32_t letterSpacingType = 0; // 0 percentage, 1 pixels
    float letterSpacing = 100.0f;
    // The font size at which a pixel letterSpacing was given.
    float referenceSize = 72.0f;

    // A font of this spec at size with one reference in *out; pixel letter
    // spacing scales with size / referenceSize. Vertical fonts leave letter
    // spacing to the column layout. Nothing without out.
    void createFont(float size, bool vertical, CEkFont** out) const;

    // Family, weight, italic, spacing type, spacing; referenceSize last and
    // only for pixel spacing, where it changes the spacing.
    bool operator<(const SEkTextFontSpec& other) const;
};

// The text laid out at size or, when it overflows its box across its lines
// (height for horizontal text, width for vertical), at the largest smaller
// size the search finds that fits. The style's lineSpacing is scaled with
// the size tried. Null when the box is not positive or no font or layout can
// be made. *outFont, when given, is cleared and then receives a reference to
// the returned layout's font.
CEkPlatformTextLayout* EkCreateFittedTextLayout(const CEkString& text, const SEkTextFontSpec& spec,
                                                int size, const SEkTextLayoutStyle& style,
                                                float maxWidth, float maxHeight,
                                                int32_t layoutFlags, CEkFont** outFont);
