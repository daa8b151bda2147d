/*
 * Scans the text once from left to right and adds a keyframe to the new curve each time three
 * bracketed pairs have been collected.
 */
#include "engine/core/geometry/EkBezierCurve.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"

EkBezierCurve* EkParseBezierCurve(const CEkString& text)
{
    if (text.isEmpty())
        return nullptr;
    EkBezierCurve* curve = EkCreateBezierCurve();
    if (!curve)
        return nullptr;

    // Items "(x,y)" in triples: point, in control, out control.
    double triple[3][2];
    int items = 0;
    int from = 0;
    for (;;) {
        const int open = text.indexOf(CEkChar('('), from);
        if (open < 0)
            break;
        const int close = text.indexOf(CEkChar(')'), open + 1);
        if (close < 0)
            break;
        // Moves past the item before it is checked, so a rejected item is not read again.
        from = close + 1;
        const std::vector<CEkStringRef> parts =
            text.midRef(open + 1, close - open - 1).split(CEkChar(','), KeepEmptyParts);
        // A skipped item does not advance items, so the next valid pair takes its slot. Empty
        // parts are kept, so "(1,)" still counts as two.
        if (parts.size() != 2) {
            ekWarning("Invalid coordinates!");
            continue;
        }
        triple[items][0] = parts[0].toDouble();
        triple[items][1] = parts[1].toDouble();
        if (++items == 3) {
            EkAddBezierCurvePoint(curve, triple[0], triple[1], triple[2]);
            items = 0;
        }
    }
    if (items != 0)
        ekWarning("Coordinates count is not multiple of 3!");
    return curve;
}
