#pragma once

#include "engine/core/geometry/EkColor.h"

class CEkStringRef;

// Colour attributes of "complexRender" blocks are written like every colour
// of a caption description, and that conversion belongs to the storyboard's
// value conversions. The storyboard library builds on this one, so it fills
// this hook (EkInstallStoryboardTextConversions) before it hands a block to
// the parser. One process-wide pointer, swapped atomically.
using EkColorAttributeConversion = SEkColor (*)(const CEkStringRef& text);

// Installs `conversion` (null removes it) and returns the previous one.
EkColorAttributeConversion EkSetComplexRenderColorConversion(EkColorAttributeConversion conversion);

// The colour an attribute text names. With no conversion installed the
// colour is `unchanged` and the first such miss is logged.
SEkColor EkComplexRenderColor(const CEkStringRef& text, const SEkColor& unchanged);
