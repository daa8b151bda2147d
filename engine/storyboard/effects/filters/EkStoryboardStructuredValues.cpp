/*
 * Parses list-valued parameter texts with one shared splitter: points and opacities are split
 * once, colours first into entries and then into channels.
 */
#include "engine/storyboard/effects/filters/EkStoryboardStructuredValues.h"

#include "engine/core/text/EkStringList.h"

namespace {

std::vector<float> floatsSeparatedBy(const CEkString& text, char separator)
{
    std::vector<float> values;
    // Empty pieces count too, so "1||3" gives 1, 0, 3 and later values keep their positions.
    for (const CEkString& piece : text.split(CEkChar(separator)))
        values.push_back(piece.toFloat());
    return values;
}

} // namespace

std::vector<float> EkParseStoryboardPointList(const CEkString& text)
{
    return floatsSeparatedBy(text, ',');
}

std::vector<float> EkParseStoryboardFloatList(const CEkString& text)
{
    return floatsSeparatedBy(text, '|');
}

std::vector<SEkColor> EkParseStoryboardColorList(const CEkString& text)
{
    std::vector<SEkColor> colors;
    for (const CEkString& entry : text.split(CEkChar('|'))) {
        const std::vector<float> channels = floatsSeparatedBy(entry, ',');
        // A dropped entry leaves no gap; later colours move up one index.
        if (channels.size() == 4)
            colors.push_back(SEkColor{channels[0], channels[1], channels[2], channels[3]});
    }
    return colors;
}
