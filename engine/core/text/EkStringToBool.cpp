/*
 * Tries an integer parse first and compares words only when that fails, so "0" and "12" never
 * reach the word comparison.
 */
#include "engine/core/text/EkStringToBool.h"

namespace {

bool equalsAsciiIgnoringCase(const CEkStringRef& text, const char* word)
{
    int i = 0;
    for (; word[i]; ++i) {
        // Checked before at(i), so "tru" fails at i = 3 instead of reading past its end.
        if (i == text.size())
            return false;
        char16_t unit = text.at(i).unicode();
        if (unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit - u'A' + u'a');
        if (unit != char16_t(word[i]))
            return false;
    }
    // Rejects longer texts: "yesterday" matches all of "yes" but leaves i at 3.
    return i == text.size();
}

} // namespace

bool EkStringRefToBool(const CEkStringRef& text)
{
    if (text.isEmpty())
        return false;
    bool isInteger = false;
    const int value = text.toInt(&isInteger);
    if (isInteger)
        return value != 0;
    return equalsAsciiIgnoringCase(text, "true") || equalsAsciiIgnoringCase(text, "yes");
}

bool EkStringToBool(const CEkString& text)
{
    return EkStringRefToBool(CEkStringRef(&text));
}
