/*
 * Creates a text layout together with a font size that suits the box. EkSearchFittingSize drives
 * the work by calling makeAt with sizes to try, and makeAt builds a font and a layout and measures
 * the extent across the lines. Each try owns what it built, so a discarded one releases its
 * objects and the chosen one passes them to the caller.
 */
#include "engine/io/image/EkFont.h"
#include "engine/text/EkQtTextLayout.h"
#include "engine/text/EkTextFontSpec.h"
#include "engine/text/EkTextSizeSearch.h"

namespace {

// One try of the search: a layout with its font, each holding one reference.
class CFittingTry {
public:
    CFittingTry() = default;
    CFittingTry(CEkPlatformTextLayout* layout, CEkFont* font, float extent)
        : m_layout(layout), m_font(font), m_extent(extent)
    {
    }
    CFittingTry(CFittingTry&& other) noexcept { *this = std::move(other); }
    CFittingTry& operator=(CFittingTry&& other) noexcept
    {
        // Swapping moves the references without touching their counts; whatever this try held
        // before is released by the other one's destructor.
        std::swap(m_layout, other.m_layout);
        std::swap(m_font, other.m_font);
        std::swap(m_extent, other.m_extent);
        return *this;
    }
    ~CFittingTry()
    {
        if (m_layout)
            m_layout->release();
        if (m_font)
            m_font->release();
    }

    explicit operator bool() const { return m_layout != nullptr; }
    float extent() const { return m_extent; }

    // Hands the layout to the caller and the font to outFont, when given.
    CEkPlatformTextLayout* take(CEkFont** outFont)
    {
        // The swap takes the font away from the destructor. Without outFont the try releases its
        // reference, and the layout lives on with the one it added itself.
        if (outFont)
            std::swap(*outFont, m_font);
        CEkPlatformTextLayout* layout = m_layout;
        m_layout = nullptr;
        return layout;
    }

private:
    CEkPlatformTextLayout* m_layout = nullptr;
    CEkFont* m_font = nullptr;
    float m_extent = 0.0f;
};

} // namespace

CEkPlatformTextLayout* EkCreateFittedTextLayout(const CEkString& text, const SEkTextFontSpec& spec,
                                                int size, const SEkTextLayoutStyle& style,
                                                float maxWidth, float maxHeight,
                                                int32_t layoutFlags, CEkFont** outFont)
{
    if (outFont)
        *outFont = nullptr;
    // Written as negations so that a NaN limit is refused along with zero and negative ones.
    if (!(maxWidth > 0.0f) || !(maxHeight > 0.0f))
        return nullptr;
    const bool vertical = (layoutFlags & CEkPlatformTextLayout::VerticalText) != 0;
    const auto makeAt = [&](int trySize, bool needsBounds) {
        CEkFont* font = nullptr;
        spec.createFont(float(trySize), vertical, &font);
        if (!font)
            return CFittingTry();
        SEkTextLayoutStyle scaled = style;
        // Spacing shrinks with the font: 10 at size 40 becomes 5 at a try of 20.
        if (trySize != size)
            scaled.lineSpacing = style.lineSpacing * float(trySize) / float(size);
        CEkPlatformTextLayout* layout =
            EkCreateTextLayout(text, font, scaled, maxWidth, maxHeight, layoutFlags);
        const SEkTextRect bounds = layout ? layout->boundingRect() : SEkTextRect();
        CFittingTry attempt(layout, font, vertical ? bounds.width : bounds.height);
        // Returning an empty try destroys the attempt, which releases its layout and font.
        if (needsBounds && bounds.isEmpty())
            return CFittingTry();
        return attempt;
    };
    CFittingTry chosen =
        EkSearchFittingSize<CFittingTry>(size, vertical ? maxWidth : maxHeight, makeAt);
    return chosen.take(outFont);
}
