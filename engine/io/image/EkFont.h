#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkStringList.h"

#include <cstdint>

class QFont;
class QFontMetricsF;
class QString;

// A font as callers describe it; the defaults are what text layout starts from.
struct SEkFontDesc {
    // A family name, optionally followed by a space and "[foundry]".
    CEkString family;
    float size = 72.0f;  // pixels
    int32_t weight = 50; // toolkit weight 0..99; negative means 50
    int32_t stretch = 0; // 0 = any
    bool ignorePitch = true;
    bool fixedPitch = false;
    int32_t style = 0; // 0 normal, 1 italic, 2 oblique
    CEkString styleName;
    uint16_t styleStrategy = 1;
    uint8_t styleHint = 5;
    int32_t hintingPreference = 0;
    int32_t letterSpacingType = 0; // 1 absolute pixels, otherwise percentage
    float letterSpacing = 0.0f;    // pixels, or percent where 100 is neutral
    float wordSpacing = 0.0f;      // extra pixels between words
    int32_t capitalization = 0;
};

// A reference-counted, immutable font. The toolkit font and its metrics are
// made on first use, unlocked: a font is first measured by the thread that
// lays out text with it. Text layout reads the packed words directly, so
// their bit layout is part of the type.
class CEkFont : public CEkRefCountedObjBase {
public:
    // Bits of fontBits().
    static constexpr uint32_t StyleStrategyMask = 0xffff; // bits 0-15
    static constexpr int StyleHintShift = 16;             // bits 16-23
    static constexpr int WeightShift = 24;                // bits 24-30
    static constexpr uint32_t FixedPitchBit = 1u << 31;
    // Bits of styleBits().
    static constexpr uint32_t StyleMask = 0x3; // bits 0-1
    static constexpr int StretchShift = 2;     // bits 2-13
    static constexpr int HintingShift = 14;    // bits 14-15
    static constexpr uint32_t IgnorePitchBit = 1u << 16;
    // Bits of flags().
    static constexpr uint32_t LetterSpacingOff = 1u << 0;
    static constexpr uint32_t AlwaysSet = 1u << 4;
    static constexpr int CapitalizationShift = 5; // bits 5-7
    static constexpr uint32_t LetterSpacingAbsolute = 1u << 8;

    // letterSpacingOff keeps letter spacing away from the toolkit font.
    CEkFont(const SEkFontDesc& desc, bool letterSpacingOff);

    // Makes the toolkit font and metrics when absent; always true.
    bool ensureFont();
    float ascent();
    float descent();
    float height();
    float charWidth(char16_t unit);
    float pointSize() const { return m_size; }

    const CEkString& family() const { return m_family; }
    const CEkString& styleName() const { return m_styleName; }
    const CEkStringList& families() const { return m_families; }
    uint32_t fontBits() const { return m_fontBits; }
    uint32_t styleBits() const { return m_styleBits; }
    uint32_t flags() const { return m_flags; }
    float letterSpacing() const { return m_letterSpacing; }
    float wordSpacing() const { return m_wordSpacing; }
    int weight() const { return int((m_fontBits >> WeightShift) & 0x7f); }
    int stretch() const { return int((m_styleBits >> StretchShift) & 0xfff); }
    // The toolkit font, made on first call.
    const QFont& toolkitFont();
    const QFontMetricsF& metrics();

protected:
    ~CEkFont() override;

private:
    CEkString m_family;
    CEkString m_styleName;
    CEkStringList m_families;
    float m_size;
    uint32_t m_fontBits;
    uint32_t m_styleBits;
    uint32_t m_flags;
    float m_letterSpacing;
    float m_wordSpacing;
    QFont* m_font = nullptr;
    QFontMetricsF* m_metrics = nullptr;
};

// Stores a new font with one reference in *holder; nothing without a holder.
void EkCreateFont(const SEkFontDesc& desc, bool letterSpacingOff, CEkFont** holder);

// The family to give the toolkit: the default family for an empty name,
// else the name without its bracketed foundry.
QString EkResolveFontFamily(const CEkString& family);
// The system's default family, detected once per process.
QString EkDefaultFontFamily();
// "Family [Foundry]" -> family and foundry; without a '[' before the last ']'
// the whole text is the family and the foundry is null.
void EkSplitFontFamily(const CEkString& text, CEkString* family, CEkString* foundry);

// Toolkit weights 0..99 and CSS weights 100..900.
int EkQtWeightToCssWeight(int weight);
int EkCssWeightToQtWeight(int cssWeight);

// Registers a font file (":/" names from the engine's resource trees) with
// the toolkit's font database; the font id, or -1.
int EkAddApplicationFont(const CEkString& path);
CEkStringList EkApplicationFontFamilies(int id);
