#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/captions/EkCaptionRewriter.h"

// The durations an animation fragment is re-timed for, in milliseconds.
struct SEkAnimationTiming {
    int32_t referenceDuration = 0; // what the package was authored for
    int32_t duration = 1;          // the caption's
    int32_t period = 0;
    int32_t inDuration = 0;
    int32_t outDuration = 0;
};

// A loop (asset type 10), in- (11) or out-animation (12) fragment re-timed
// to the caption, its files behind the prefix and its parts given the
// in or out caption role. The report tells the marker comments;
// charAnimation whether the fragment animates single characters.
CEkString EkRetimeAnimationFragment(int32_t assetType, const CEkString& fragment,
                                    const CEkString& prefix, const SEkAnimationTiming& timing,
                                    SEkCaptionRewriteReport* report, bool* charAnimation);

// The attribute of the last "charAnimationDesc" of the fragment; empty when none.
CEkString EkReadCharAnimationAttribute(const CEkString& fragment, const char* name);

// The "track" elements of a fragment, whole, go to outer; everything else
// to inner.
void EkSplitAnimationFragment(const CEkString& fragment, CEkString* outer, CEkString* inner);
