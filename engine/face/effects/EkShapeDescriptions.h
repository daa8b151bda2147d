#pragma once

// The texts and values "shape" is drawn from: the path description, the
// gradient description and the placement of the shape on the canvas.
class CEkGraphicsPath;
class CEkString;
class CEkTransform;
struct IEkEffectSettings;
struct SEkPathFill;

// Appends the commands of a description such as "M(0,0);L(100,0);Q(1,2,3,4);C(1,2,3,4,5,6)"
// to `path`: parts split at ";", the letter in any case, its numbers in
// parentheses. A malformed part is skipped; the parts after it still count.
void EkParseShapePath(const CEkString& description, CEkGraphicsPath* path);

// Makes `fill` a linear gradient of "(x0,y0);(x1,y1);(r,g,b,a|position|r,g,b,a|position...)".
// Parsing stops at the first malformed part, keeping what came before it.
void EkParseShapeGradient(const CEkString& description, SEkPathFill* fill);

// The model transform of the settings: the base matrix (float array -100,
// used with exactly 6 values), then translation, rotation about the anchor
// and scale about the anchor. Values that are not numbers count as neutral.
CEkTransform EkApplyShapeTransform(IEkEffectSettings* settings);
