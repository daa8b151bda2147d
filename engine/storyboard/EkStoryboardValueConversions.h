#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringToBool.h"
#include "engine/core/geometry/EkVector3D.h"

// Attribute texts of storyboard, caption and sticker descriptions to values
// and back. No conversion fails: a component that is not a number is 0.

// Up to four comma-separated floats (empty parts dropped): red, green, blue,
// alpha; missing components are 0, so three values give alpha 0.
SEkColor EkStringToColor(const CEkString& text);
SEkColor EkStringRefToColor(const CEkStringRef& text);
// "r,g,b,a", each with six significant digits.
CEkString EkColorToString(const SEkColor& color);

// Two and three components, read like colours.
CEkPointF EkStringRefToPointF(const CEkStringRef& text);
CEkVector3D EkStringToVector3(const CEkString& text);
CEkVector3D EkStringRefToVector3(const CEkStringRef& text);

// Lets the text library read the colours of "complexRender" blocks with
// these conversions. Called before a block is parsed; calling it again is
// harmless.
void EkInstallStoryboardTextConversions();
