#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"

#include <vector>

// The texts of list-valued storyboard parameters. Every piece is read as a
// float, so text that is not a number, and an empty piece, reads as 0.

// Comma-separated coordinates, x and y alternating.
std::vector<float> EkParseStoryboardPointList(const CEkString& text);
// Values separated by vertical bars.
std::vector<float> EkParseStoryboardFloatList(const CEkString& text);
// Colours separated by vertical bars, each four comma-separated channels
// (red, green, blue, alpha); entries of another length are dropped.
std::vector<SEkColor> EkParseStoryboardColorList(const CEkString& text);
