/*
 * Turns a size-independent font description into a font at a given size, and orders such
 * descriptions by the values that affect the result.
 */
#include "engine/text/EkTextFontSpec.h"

#include "engine/io/image/EkFont.h"

#include <tuple>

void SEkTextFontSpec::createFont(float size, bool vertical, CEkFont** out) const
{
    if (!out)
        return;
    SEkFontDesc desc;
    desc.family = family;
    desc.size = size;
    desc.weight = weight;
    desc.style = italic ? 1 : 0;
    desc.letterSpacingType = letterSpacingType;
    // Pixel spacing 4 given at size 72 becomes 2 at size 36, so referenceSize must not be 0 here;
    // a percentage is already relative to size.
    desc.letterSpacing =
        letterSpacingType != 0 ? letterSpacing * size / referenceSize : letterSpacing;
    EkCreateFont(desc, vertical, out);
}

bool SEkTextFontSpec::operator<(const SEkTextFontSpec& other) const
{
    if (family < other.family)
        return true;
    if (other.family < family)
        return false;
    const auto key = [](const SEkTextFontSpec& spec) {
        return std::make_tuple(spec.weight, spec.italic, spec.letterSpacingType,
                               spec.letterSpacing);
    };
    if (key(*this) != key(other))
        return key(*this) < key(other);
    // Percentage specs that differ only in referenceSize count as equivalent, since createFont
    // does not read it for them.
    return letterSpacingType != 0 && referenceSize < other.referenceSize;
}
