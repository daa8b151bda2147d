#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlFragment.h"

// Caption descriptions edited as text: each edit rewrites the "textTrack"
// start tag and returns a new description, leaving the rest of the text as
// it was. A description without a "<textTrack" tag is returned unchanged, and
// every getter then gives its default.

// Splits around the first "<textTrack" start tag. Without one, before is the
// whole description and tag and after are left as given.
void EkCaptionDescFindTextTrack(const CEkString& description, CEkString& before, CEkString& tag,
                                CEkString& after);

// A start tag with the named attributes replaced or added (after the kept
// ones); self-closing and opening tags keep their kind. An empty map, or a
// text without a start element, gives the tag unchanged.
CEkString EkReplaceTagAttribute(const CEkString& tag, const CEkString& name,
                                const CEkString& value);
CEkString EkReplaceTagAttributes(const CEkString& tag, const CEkStringHashMap& attributes);

CEkString EkCaptionDescSetTextTrackAttribute(const CEkString& description, const CEkString& name,
                                             const CEkString& value);
CEkString EkCaptionDescSetTextTrackAttributes(const CEkString& description,
                                              const CEkStringHashMap& attributes);

// From "<complexRender" up to and including the next "</complexRender>";
// empty when either is missing.
CEkString EkCaptionDescExtractComplexRender(const CEkString& description);

CEkString EkCaptionDescGetSource(const CEkString& description);
SEkColor EkCaptionDescGetTextColor(const CEkString& description);
SEkColor EkCaptionDescGetSecondaryColor(const CEkString& description);
SEkColor EkCaptionDescGetBackgroundColor(const CEkString& description);
float EkCaptionDescGetBackgroundRadius(const CEkString& description);
// "letterSpacing" when set; else 100 for a "percentage" type (or none) and 0
// for any other type.
float EkCaptionDescGetLetterSpacing(const CEkString& description);
// Absent attributes give the defaults; present but empty ones convert as
// they stand (a colour (0, 0, 0, 0), a number 0, a flag false).
void EkCaptionDescGetOutline(const CEkString& description, bool* draw, SEkColor* color,
                             float* width);
void EkCaptionDescGetShadow(const CEkString& description, bool* draw, SEkColor* color,
                            float* offsetX, float* offsetY, float* feather);

CEkString EkCaptionDescSetSource(const CEkString& description, const CEkString& text);
CEkString EkCaptionDescSetFontFamily(const CEkString& description, const CEkString& family);
CEkString EkCaptionDescSetHeight(const CEkString& description, float height);
// A toolkit weight, written as its CSS weight.
CEkString EkCaptionDescSetWeight(const CEkString& description, int weight);
CEkString EkCaptionDescSetItalic(const CEkString& description, bool italic);
CEkString EkCaptionDescSetColor(const CEkString& description, const SEkColor& color);
CEkString EkCaptionDescSetBackgroundColor(const CEkString& description, const SEkColor& color);
CEkString EkCaptionDescSetBackgroundRadius(const CEkString& description, float radius);
CEkString EkCaptionDescSetLetterSpacing(const CEkString& description, float spacing);
CEkString EkCaptionDescSetLetterSpacingType(const CEkString& description, int type);
CEkString EkCaptionDescSetLineSpacing(const CEkString& description, float spacing);
CEkString EkCaptionDescSetTextAlign(const CEkString& description, int align);
CEkString EkCaptionDescSetInnerTextAlign(const CEkString& description, int align);
CEkString EkCaptionDescSetPaddingFontSizeRatio(const CEkString& description, float ratio);
CEkString EkCaptionDescSetOutline(const CEkString& description, bool draw, const SEkColor& color,
                                  float width);
CEkString EkCaptionDescSetShadow(const CEkString& description, bool draw, const SEkColor& color,
                                 float offsetX, float offsetY, float feather);

// 0 "left", 1 "center", 2 "right", 3 "top", 4 "bottom", 5 "vcenter"; others "left".
CEkString EkTextAlignToString(int align);
// 0 "percentage", anything else "absolute".
CEkString EkLetterSpacingTypeToString(int type);
