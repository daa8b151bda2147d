/*
 * Turns the shape's settings into drawable values: path commands, a gradient fill and a placement
 * transform. Both parsers split their text at semicolons and read parenthesised lists through the
 * same helpers, which replace an unreadable number by 0 instead of failing. They differ in
 * strictness: the path parser skips a bad part and goes on, while the gradient parser needs its
 * three parts in order. Path commands and gradient stops are appended, so callers pass in a fresh
 * path or fill.
 */
#include "engine/face/effects/EkShapeDescriptions.h"

#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringList.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/face/effects/EkShape.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathFill.h"

#include <cmath>
#include <vector>

namespace {

// The items of "(...)" between separators, empty ones dropped; `ok` is false
// when the parentheses are missing.
CEkStringList parenthesisedItems(const CEkString& part, char separator, bool* ok)
{
    *ok = part.size() >= 2 && part.startsWith(CEkChar('(')) && part.endsWith(CEkChar(')'));
    // Nothing is trimmed, so a space before the opening parenthesis makes the part malformed. "()"
    // is well formed and gives no items.
    return *ok ? part.mid(1, part.size() - 2).split(CEkChar(separator), SkipEmptyParts)
               : CEkStringList();
}

// An unreadable number, or one out of float range, reads 0.
float number(const CEkString& text)
{
    const float value = text.toFloat();
    return std::isfinite(value) ? value : 0.0f;
}

bool parenthesisedNumbers(const CEkString& part, std::vector<float>* numbers)
{
    bool ok = false;
    // Dropped empty items close up: "(1,,2)" gives the two numbers 1 and 2.
    for (const CEkString& item : parenthesisedItems(part, ',', &ok))
        numbers->push_back(number(item));
    return ok;
}

// Reads n without looking at its size; EkParseShapePath calls this only once the count matches
// numbersOf. The default case is C, since a letter with count 0 does not get here.
void appendCommand(char16_t letter, const std::vector<float>& n, CEkGraphicsPath* path)
{
    switch (letter) {
    case 'M':
        path->moveTo({n[0], n[1]});
        break;
    case 'L':
        path->lineTo({n[0], n[1]});
        break;
    case 'Q':
        path->quadTo({n[0], n[1]}, {n[2], n[3]});
        break;
    default:
        path->cubicTo({n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]});
        break;
    }
}

size_t numbersOf(char16_t letter)
{
    switch (letter) {
    case 'M':
    case 'L':
        return 2;
    case 'Q':
        return 4;
    case 'C':
        return 6;
    default:
        return 0;
    }
}

// Up to four colour components, missing ones 0.
SEkGradientStop stopColor(const CEkString& text)
{
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int index = 0;
    // "1,,0,1" gives red 1, green 0, blue 1 and alpha 0: the empty item is dropped and the later
    // ones move up.
    for (const CEkString& item : text.split(CEkChar(','), SkipEmptyParts)) {
        if (index == 4)
            break;
        components[index++] = number(item);
    }
    SEkGradientStop stop;
    stop.red = components[0];
    stop.green = components[1];
    stop.blue = components[2];
    stop.alpha = components[3];
    return stop;
}

float finiteOr(double value, float fallback)
{
    return std::isfinite(value) ? float(value) : fallback;
}

// Whether a scale factor is 1 within the relative tolerance of a float.
bool isOne(float s)
{
    return std::fabs(s - 1.0f) * 100000.0f <= std::fmin(std::fabs(s), 1.0f);
}

} // namespace

void EkParseShapePath(const CEkString& description, CEkGraphicsPath* path)
{
    for (const CEkString& raw : description.split(CEkChar(';'), SkipEmptyParts)) {
        const CEkString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        const char16_t letter = part.at(0).toUpper().unicode();
        const size_t count = numbersOf(letter);
        std::vector<float> numbers;
        // In "M(0,0); l(100,0);X(1);Q(1,2)" the first two parts become commands; X has count 0 and
        // Q brings 2 of its 4 numbers, so both are skipped.
        if (count && parenthesisedNumbers(part.mid(1), &numbers) && numbers.size() == count)
            appendCommand(letter, numbers, path);
    }
}

void EkParseShapeGradient(const CEkString& description, SEkPathFill* fill)
{
    // Set before any check, so even a malformed text leaves a linear gradient, with the points and
    // stops the fill already had.
    fill->kind = EkPathFillLinearGradient;
    const CEkStringList parts = description.split(CEkChar(';'), SkipEmptyParts);
    if (parts.size() != 3)
        return;
    float* points[2][2] = {{&fill->gradientStartX, &fill->gradientStartY},
                           {&fill->gradientEndX, &fill->gradientEndY}};
    for (int i = 0; i < 2; ++i) {
        std::vector<float> numbers;
        if (!parenthesisedNumbers(parts[size_t(i)], &numbers))
            return;
        // One number is enough: "(5)" becomes the point (5, 0). Numbers after the second are
        // dropped.
        numbers.resize(2, 0.0f);
        *points[i][0] = numbers[0];
        *points[i][1] = numbers[1];
    }
    bool ok = false;
    const CEkStringList items = parenthesisedItems(parts[2], '|', &ok);
    // Items go in pairs of colour and position, and an unpaired last colour is dropped. Writing i
    // + 1 < size also copes with an empty list, where size - 1 would wrap round. Stops keep their
    // written order.
    for (size_t i = 0; ok && i + 1 < items.size(); i += 2) {
        SEkGradientStop stop = stopColor(items[i]);
        stop.position = number(items[i + 1]);
        fill->stops.push_back(stop);
    }
}

CEkTransform EkApplyShapeTransform(IEkEffectSettings* settings)
{
    CEkTransform transform;
    float base[6];
    if (settings->GetFloatArraySize(CEkShapeDesc::ParamBaseMatrix) == 6 &&
        settings->GetFloatArrayRange(CEkShapeDesc::ParamBaseMatrix, 0, 6, base)) {
        bool finite = true;
        for (float value : base)
            finite = finite && std::isfinite(value);
        // One value that is not finite discards the whole base matrix, not just that entry.
        if (finite)
            transform = CEkTransform(base[0], base[1], base[2], base[3], base[4], base[5], 0.0f,
                                     0.0f, 1.0f);
    }
    const auto value = [&](int32_t id, float fallback) {
        return finiteOr(settings->GetFloatVal(id), fallback);
    };
    // The calls below act on a point in reverse order: minus the anchor, scale, rotation, then
    // anchor plus translation. With anchor x 10, scale 2, translation 5 and no rotation, x = 12
    // becomes 2, then 4, then 19, while the anchor itself lands on 15.
    const float anchorX = value(CEkShapeDesc::ParamAnchorX, 0.0f);
    const float anchorY = value(CEkShapeDesc::ParamAnchorY, 0.0f);
    transform.translate(value(CEkShapeDesc::ParamTransX, 0.0f) + anchorX,
                        value(CEkShapeDesc::ParamTransY, 0.0f) + anchorY);
    const float rotation = value(CEkShapeDesc::ParamRotZ, 0.0f);
    if (std::fabs(rotation) > 1e-5f)
        transform.rotate(rotation);
    const float scaleX = value(CEkShapeDesc::ParamScaleX, 1.0f);
    const float scaleY = value(CEkShapeDesc::ParamScaleY, 1.0f);
    if (!isOne(scaleX) || !isOne(scaleY))
        transform.scale(scaleX, scaleY);
    transform.translate(-anchorX, -anchorY);
    return transform;
}
