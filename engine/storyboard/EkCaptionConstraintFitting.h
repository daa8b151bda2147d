#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"

// The caption description with its "captionConstraint" parts placed for the
// caption's box and the enclosing compound caption's box (a plain caption
// passes its box twice). Starts with an XML declaration.
CEkString EkApplyCaptionConstraint(const CEkString& description, const SEkRect& captionBox,
                                   const SEkRect& compoundBox);

// The caption re-timed to duration milliseconds: the text track stretched,
// tracks and track groups by their "timeAmendmentMode". The input itself
// when the duration is refused (logged) or already the caption's.
CEkString EkCaptionDescSetDuration(const CEkString& description, int32_t duration);
