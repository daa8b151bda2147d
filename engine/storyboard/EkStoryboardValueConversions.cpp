/*
 * Turns comma-separated attribute text into colours, points and vectors, and colours back into
 * text. The readers all end in readComponents, which fills an array as long as the target type
 * needs; the CEkString forms only wrap their text in a CEkStringRef first.
 */
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include "engine/text/EkComplexRenderColorConversion.h"

#include <vector>

namespace {

// The first count comma-separated numbers of the text, 0 where absent.
template <int count>
void readComponents(const CEkStringRef& text, float (&values)[count])
{
    // Empty parts are dropped before positions are assigned, so later numbers move up: for a
    // point, "1,,3" gives (1, 3), "5" gives (5, 0), and "1,2,3" gives (1, 2) with the third number
    // ignored.
    const std::vector<CEkStringRef> parts = text.split(CEkChar(u','), SkipEmptyParts);
    for (int i = 0; i < count; ++i)
        values[i] = i < int(parts.size()) ? parts[size_t(i)].toFloat() : 0.0f;
}

} // namespace

SEkColor EkStringRefToColor(const CEkStringRef& text)
{
    float values[4];
    readComponents(text, values);
    return SEkColor{values[0], values[1], values[2], values[3]};
}

SEkColor EkStringToColor(const CEkString& text)
{
    return EkStringRefToColor(CEkStringRef(&text));
}

CEkString EkColorToString(const SEkColor& color)
{
    static const CEkString pattern("%1,%2,%3,%4");
    return pattern.arg(double(color.red))
        .arg(double(color.green))
        .arg(double(color.blue))
        .arg(double(color.alpha));
}

CEkPointF EkStringRefToPointF(const CEkStringRef& text)
{
    float values[2];
    readComponents(text, values);
    return CEkPointF(values[0], values[1]);
}

CEkVector3D EkStringRefToVector3(const CEkStringRef& text)
{
    float values[3];
    readComponents(text, values);
    return CEkVector3D(values[0], values[1], values[2]);
}

CEkVector3D EkStringToVector3(const CEkString& text)
{
    return EkStringRefToVector3(CEkStringRef(&text));
}

void EkInstallStoryboardTextConversions()
{
    EkSetComplexRenderColorConversion(&EkStringRefToColor);
}
