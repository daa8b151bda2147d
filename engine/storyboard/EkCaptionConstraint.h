#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardExpression.h"

// Caption constraints: expressions over the caption's box ("cl", "cr", "ct",
// "cb", "chc", "cvc", "cw", "ch") and the enclosing compound caption's box
// (the same names after "cc", as "ccl").

// Compiles count ':'-separated expressions into expressions[0..count).
// False when the text is empty or holds another number of parts (nothing is
// stored), or at the first part that does not compile (stored as null; the
// parts before it stay stored).
bool EkCompileExpressionList(const CEkStringRef& text, int count,
                             CEkStoryboardExpressionPtr* expressions);

// The value of a constraint for the two boxes; 0 for a null expression.
float EkEvaluateCaptionConstraint(const CEkStoryboardExpressionPtr& expression,
                                  const SEkRect& captionBox, const SEkRect& compoundBox);
