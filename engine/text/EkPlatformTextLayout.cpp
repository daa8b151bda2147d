/*
 * Holds the text, font and style of a layout and the queries that do not depend on how lines are
 * made. The line and glyph queries here report nothing until a subclass overrides them, and
 * tightBoundingRect works entirely through those virtual calls. Its result and the glyph mask
 * answer are stored on first request.
 */
#include "engine/text/EkPlatformTextLayout.h"

#include "engine/io/image/EkFont.h"

#include <algorithm>

CEkPlatformTextLayout::CEkPlatformTextLayout(const CEkString& text, CEkFont* font,
                                             const SEkTextLayoutStyle& style, float maxWidth,
                                             float maxHeight, int32_t layoutFlags)
    : m_text(text), m_font(font), m_style(style), m_maxWidth(maxWidth), m_maxHeight(maxHeight),
      m_layoutFlags(layoutFlags)
{
    if (!m_font)
        return;
    // The layout keeps its own reference, so the caller may release the font at once; the
    // destructor gives it back.
    m_font->addRef();
    m_underlineThickness = 0.05f * m_font->pointSize();
    m_underlineGap = 0.05f * m_font->charWidth(u'X');
}

CEkPlatformTextLayout::~CEkPlatformTextLayout()
{
    if (m_font)
        m_font->release();
}

SEkTextRect CEkPlatformTextLayout::lineRect(int)
{
    return SEkTextRect();
}

int CEkPlatformTextLayout::glyphCount(int)
{
    return 0;
}

bool CEkPlatformTextLayout::glyphInfo(int, int, GlyphInfo&)
{
    return false;
}

bool CEkPlatformTextLayout::checkGlyphMaskSupport(const void*)
{
    return false;
}

bool CEkPlatformTextLayout::supportsGlyphMasks(const void* job)
{
    // The first job decides: later calls return the stored answer without looking at their own
    // job.
    if (m_glyphMaskSupport == 0)
        m_glyphMaskSupport = checkGlyphMaskSupport(job) ? 1 : -1;
    return m_glyphMaskSupport > 0;
}

SEkTextRect CEkPlatformTextLayout::tightBoundingRect()
{
    if (m_tightBoundsValid)
        return m_tightBounds;
    SEkTextRect rect = boundingRect();
    const bool vertical = isVertical();
    bool found = false;
    float low = 0.0f;
    float high = 0.0f;
    GlyphInfo info;
    for (int line = 0, lines = lineCount(); line < lines; ++line) {
        for (int index = 0, count = glyphCount(line); index < count; ++index) {
            if (!glyphInfo(line, index, info))
                continue;
            const SEkTextRect& ink = info.boundingRect;
            const float start = vertical ? ink.x : ink.y;
            const float end = start + (vertical ? ink.width : ink.height);
            low = found ? std::min(low, start) : start;
            high = found ? std::max(high, end) : end;
            found = true;
        }
    }
    // With no glyph reported, low and high are both 0, so the extent collapses to zero at position
    // 0. Underline bars count as ink when the layout lists them.
    if (vertical) {
        rect.x = low;
        rect.width = high - low;
    }
    else {
        rect.y = low;
        rect.height = high - low;
    }
    m_tightBounds = rect;
    m_tightBoundsValid = true;
    return rect;
}

void CEkPlatformTextLayout::placeEmptyBounds(SEkTextRect& rect) const
{
    if (rect.width > 0.0f && rect.height > 0.0f)
        return;
    // The anchor along the box's width and height for the far, centre and
    // near bits of the alignment group that runs that way.
    const auto anchor = [this](float extent, uint32_t far, uint32_t centre) {
        if (m_style.alignment & far)
            return extent;
        return (m_style.alignment & centre) ? extent / 2.0f : 0.0f;
    };
    // Vertical text swaps the two bit groups, so its horizontal position comes from 0x40 and 0x80.
    const float left =
        isVertical() ? anchor(m_maxWidth, 0x40, 0x80) : anchor(m_maxWidth, 0x02, 0x04);
    const float top =
        isVertical() ? anchor(m_maxHeight, 0x02, 0x04) : anchor(m_maxHeight, 0x40, 0x80);
    // The width must change before x does, since it uses the old x. Centred in a box 200 wide, an
    // all-zero rectangle gets x 100 and width -100, which isEmpty still reports as empty.
    rect.width += rect.x - left;
    rect.x = left;
    rect.height += rect.y - top;
    rect.y = top;
}
