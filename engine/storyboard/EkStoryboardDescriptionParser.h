#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkStoryboardParseContext;
class CEkXmlStreamReader;
class CEkXmlStreamAttributes;
struct SEkStoryboardCharAnimation;
struct SEkStoryboardDescription;
struct SEkStoryboardTextLayout;
struct SEkStoryboardTrack;
struct SEkStoryboardTrackGroup;

// Parse flags: a wipe description (set by the wipe transition), and the
// stretch a track inherits from an enclosing group.
enum EkStoryboardParseFlag : int { EkStoryboardWipeFlag = 1, EkStoryboardStretchFlag = 2 };

// Reads the "storyboard" element the reader stands on into a new
// description (never null; the caller owns it). Bad elements are logged
// one critical line each and skipped; an unusable document gives an empty
// description.
SEkStoryboardDescription* EkParseStoryboardDescription(CEkStoryboardParseContext* context,
                                                       CEkXmlStreamReader& reader, int flags);

// Element steps: each starts on the element's start tag and returns after
// its end tag. The track and group steps answer whether the element is
// kept; depth counts the groups around the element.
void EkParseStoryboardRoot(SEkStoryboardDescription* description, CEkXmlStreamReader& reader,
                           int flags);
bool EkParseStoryboardTrack(SEkStoryboardTrack* track, CEkXmlStreamReader& reader, int flags);
bool EkParseStoryboardTrackGroup(SEkStoryboardTrackGroup* group, CEkXmlStreamReader& reader,
                                 int flags, int depth);
void EkParseWipeSrcTrack(SEkStoryboardDescription* description, CEkXmlStreamReader& reader);
void EkParseWipeDstTrack(SEkStoryboardDescription* description, CEkXmlStreamReader& reader);
void EkParseTextTrackLayout(SEkStoryboardTextLayout& layout,
                            const CEkXmlStreamAttributes& attributes);
void EkParseCharAnimationDesc(SEkStoryboardTrack* track, CEkXmlStreamReader& reader,
                              int32_t duration);
void EkParseCharAnimation(SEkStoryboardCharAnimation* animation, CEkStoryboardParseContext* context,
                          CEkXmlStreamReader& reader, int32_t duration);

// A blending-mode name to its number; an unknown name logs and gives 0.
int32_t EkParseBlendingMode(CEkStoryboardParseContext* context, const CEkString& name);
// "left,right,bottom,top" with -1, 1, -1, 1 for missing parts.
SEkRect EkParseStoryboardROI(const CEkString& text);
