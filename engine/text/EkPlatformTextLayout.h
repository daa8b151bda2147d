#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkFont;

// A rectangle of layout units: x to the right, y downwards.
struct SEkTextRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool isEmpty() const { return !(width > 0.0f) || !(height > 0.0f); }
};

// How a text is placed inside its box.
struct SEkTextLayoutStyle {
    // Block alignment: 0x01 left, 0x02 right, 0x04 horizontal centre, 0x08
    // justify; 0x20 top, 0x40 bottom, 0x80 vertical centre. Vertical text
    // turns the roles: the horizontal bits place the columns vertically and
    // the vertical bits place the row of columns horizontally.
    uint32_t alignment : 8;
    // Each line inside the block: 1 left, 2 right, 4 centre; 0 as the block.
    uint32_t lineAlignment : 4;
    // 0 none, 1 word, 2 manual (explicit breaks only), 3 anywhere, 4 word
    // boundary or anywhere; other values are no wrapping.
    uint32_t wrapMode : 4;
    // An underline bar under each line, or beside each column.
    uint32_t underline : 1;
    float lineSpacing = 0.0f;      // between lines, or between columns
    float tabStopDistance = -1.0f; // used only when greater than 0

    SEkTextLayoutStyle() : alignment(0x01), lineAlignment(0), wrapMode(1), underline(0) {}
};

// A text laid out into lines (columns in vertical text) of positioned glyph
// records inside a maximum box, in pixels of the font's size. Built once,
// read-only afterwards; queries lay the text out on first use.
class CEkPlatformTextLayout : public CEkRefCountedObjBase {
public:
    enum : int32_t { VerticalText = 2 };

    struct GlyphInfo {
        float originX = 0.0f; // pen position on the baseline
        float originY = 0.0f;
        SEkTextRect boundingRect;  // ink bounds
        bool isColorGlyph = false; // from a colour font: a glyph run, no outline
        bool isBlank = false;      // an empty outline, a space for example
        bool isDecoration = false; // an underline bar added by the layout
        int32_t serial = 0;        // running number in layout order, decorations included
    };

    CEkPlatformTextLayout(const CEkString& text, CEkFont* font, const SEkTextLayoutStyle& style,
                          float maxWidth, float maxHeight, int32_t layoutFlags);

    virtual SEkTextRect boundingRect() { return SEkTextRect(); }
    virtual int lineCount() { return 0; }
    virtual SEkTextRect lineRect(int line);
    virtual int glyphCount(int line);
    virtual bool glyphInfo(int line, int index, GlyphInfo& out);
    // The glyph mask generator's job is passed along but not read.
    virtual bool checkGlyphMaskSupport(const void* job);

    // The answer of checkGlyphMaskSupport, asked once.
    bool supportsGlyphMasks(const void* job);
    // boundingRect with its extent across the lines (y for horizontal text,
    // x for vertical text) taken from the glyphs' ink; cached.
    SEkTextRect tightBoundingRect();
    // Moves the left and top edges of an empty rectangle to the anchor of
    // the alignment in the maximum box, keeping its right and bottom edges.
    void placeEmptyBounds(SEkTextRect& rect) const;

    const CEkString& text() const { return m_text; }
    CEkFont* font() const { return m_font; }
    const SEkTextLayoutStyle& style() const { return m_style; }
    float maxWidth() const { return m_maxWidth; }
    float maxHeight() const { return m_maxHeight; }
    int32_t layoutFlags() const { return m_layoutFlags; }
    bool isVertical() const { return (m_layoutFlags & VerticalText) != 0; }
    float underlineThickness() const { return m_underlineThickness; }
    float underlineGap() const { return m_underlineGap; }

protected:
    ~CEkPlatformTextLayout() override;

private:
    CEkString m_text;
    CEkFont* m_font;
    SEkTextLayoutStyle m_style;
    float m_maxWidth;
    float m_maxHeight;
    int32_t m_layoutFlags;
    float m_underlineThickness = 0.0f;
    float m_underlineGap = 0.0f;
    int32_t m_glyphMaskSupport = 0; // 0 not asked, 1 yes, -1 no
    SEkTextRect m_tightBounds;
    bool m_tightBoundsValid = false;
};
