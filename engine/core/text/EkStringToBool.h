#pragma once

#include "engine/core/text/EkString.h"

// Attribute and tag texts to a flag. Empty is false; an integer is true when
// not 0; otherwise "true" or "yes" in any ASCII letter case.
bool EkStringToBool(const CEkString& text);
bool EkStringRefToBool(const CEkStringRef& text);
