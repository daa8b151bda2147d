#pragma once

#include <cstdint>

// Every search and comparison takes one; only CaseSensitive (1) is
// case-sensitive, every other value acts as CaseInsensitive.
enum CaseSensitivity { CaseInsensitive = 0, CaseSensitive = 1 };

enum SplitBehavior { KeepEmptyParts = 0, SkipEmptyParts = 1 };

// One UTF-16 code unit of an engine string. Units are not checked for
// well-formed UTF-16: unpaired surrogates are kept as they come.
class CEkChar {
public:
    constexpr CEkChar() : m_unit(0) {}
    constexpr CEkChar(char16_t unit) : m_unit(unit) {}
    constexpr CEkChar(unsigned short unit) : m_unit(unit) {}
    constexpr CEkChar(short unit) : m_unit(char16_t(unit)) {}
    constexpr CEkChar(int unit) : m_unit(char16_t(unit)) {}
    constexpr CEkChar(unsigned unit) : m_unit(char16_t(unit)) {}
    // A byte stands for the Latin-1 code point of the same value.
    constexpr CEkChar(char latin1) : m_unit(static_cast<unsigned char>(latin1)) {}

    constexpr char16_t unicode() const { return m_unit; }

    bool isSpace() const { return isSpace(m_unit); }
    CEkChar toUpper() const { return CEkChar(char16_t(toUpper(char32_t(m_unit)))); }
    CEkChar toLower() const { return CEkChar(char16_t(toLower(char32_t(m_unit)))); }
    constexpr bool isHighSurrogate() const { return isHighSurrogate(m_unit); }
    constexpr bool isLowSurrogate() const { return isLowSurrogate(m_unit); }

    // White space of trimming and simplifying: U+0009-U+000D, U+0020, U+0085,
    // U+00A0 and a fixed list above U+00FF.
    static bool isSpace(char32_t ucs4)
    {
        return ucs4 == 0x20 || (ucs4 >= 0x09 && ucs4 <= 0x0D) ||
               (ucs4 > 0x7F && (ucs4 == 0x85 || ucs4 == 0xA0 || isSpace_helper(ucs4)));
    }
    static bool isSpace_helper(char32_t ucs4);

    // Case mapping touches only the ASCII letters.
    static constexpr char32_t toUpper(char32_t ucs4)
    {
        return (ucs4 >= 'a' && ucs4 <= 'z') ? ucs4 - 32 : ucs4;
    }
    static constexpr char32_t toLower(char32_t ucs4)
    {
        return (ucs4 >= 'A' && ucs4 <= 'Z') ? ucs4 + 32 : ucs4;
    }
    static constexpr bool isHighSurrogate(char32_t ucs4) { return (ucs4 & 0xFFFFFC00) == 0xD800; }
    static constexpr bool isLowSurrogate(char32_t ucs4) { return (ucs4 & 0xFFFFFC00) == 0xDC00; }
    static constexpr bool isSurrogate(char32_t ucs4) { return (ucs4 & 0xFFFFF800) == 0xD800; }
    static constexpr char32_t surrogateToUcs4(char16_t high, char16_t low)
    {
        return (char32_t(high) << 10) + low - ((0xD800u << 10) + 0xDC00u - 0x10000u);
    }
    static constexpr char16_t highSurrogate(char32_t ucs4)
    {
        return char16_t((ucs4 >> 10) + 0xD7C0);
    }
    static constexpr char16_t lowSurrogate(char32_t ucs4)
    {
        return char16_t(0xDC00 + (ucs4 & 0x3FF));
    }

    friend constexpr bool operator==(CEkChar a, CEkChar b) { return a.m_unit == b.m_unit; }
    friend constexpr bool operator!=(CEkChar a, CEkChar b) { return a.m_unit != b.m_unit; }
    friend constexpr bool operator<(CEkChar a, CEkChar b) { return a.m_unit < b.m_unit; }
    friend constexpr bool operator>(CEkChar a, CEkChar b) { return a.m_unit > b.m_unit; }
    friend constexpr bool operator<=(CEkChar a, CEkChar b) { return a.m_unit <= b.m_unit; }
    friend constexpr bool operator>=(CEkChar a, CEkChar b) { return a.m_unit >= b.m_unit; }

private:
    char16_t m_unit;
};

static_assert(sizeof(CEkChar) == 2, "strings store CEkChar as UTF-16 code units");

// The engine's one folding rule: 'A'-'Z' fold to 'a'-'z', nothing else folds.
constexpr char32_t EkFoldCase(char32_t ucs4)
{
    return CEkChar::toLower(ucs4);
}
