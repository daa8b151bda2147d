#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardDescription.h"

class CEkExpressionVarCtx;

// The transform the caption description gives its text at its poster time:
// the description is parsed on its own and evaluated with the caption
// window (may be null: no window) and the variables (may be null). The
// identity when the text cannot be parsed or has no visible text track.
CEkTransform EkComputeCaptionPosterTransform(const CEkString& description,
                                             const SEkStoryboardCaptionWindow* captionWindow,
                                             const CEkExpressionVarCtx* vars);

// The transform of the first text track instance below a group's children,
// depth first in order; false (transform untouched) when there is none.
bool EkFindTextTrackTransform(const SEkStoryboardInstanceList& children, CEkTransform& transform);
