#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlFragment.h"

#include <functional>

class CEkXmlStreamAttributes;
class CEkXmlStreamWriter;

// What a rewrite noticed besides the elements: the marker comments of
// caption animations, and whether the whole input could be read.
struct SEkCaptionRewriteReport {
    bool hasConstraint = false;
    bool hasKaraoke = false;
    // The last comment other than the markers' own, trimmed; captured only
    // when asked for.
    CEkString karaokeMode;
    bool wellFormed = true;
};

// Fills the attributes to add or replace on one start element.
using EkCaptionElementRule = std::function<void(
    const CEkStringRef& name, const CEkXmlStreamAttributes& attributes, CEkStringHashMap* changes)>;

// A streaming copy of a description, or of a fragment of elements, with the
// rule's attributes in place; comments are dropped. The report may be null.
CEkString EkRewriteCaptionDescription(const CEkString& description, bool wholeDocument,
                                      const EkCaptionElementRule& rule,
                                      SEkCaptionRewriteReport* report,
                                      bool captureKaraokeMode = false);

// The description with the fragment in place of its "complexRender" block,
// or at the end of "textTrack" when it has none.
CEkString EkReplaceComplexRender(const CEkString& description, const CEkString& fragment);
// Writes the elements and character data of a fragment.
void EkCopyXmlFragment(CEkXmlStreamWriter& writer, const CEkString& fragment);

// Each part of a comma-separated list, empty ones too, behind the prefix.
CEkString EkPrefixFileList(const CEkString& list, const CEkString& prefix);
// The package directory below the root, ending with '/'.
CEkString EkRelativePackageDir(const CEkString& directory, const CEkString& root);

// A renderer's complex render with its layer images behind the prefix and
// its reference font height set (when above 0).
CEkString EkRewriteRendererFragment(const CEkString& fragment, const CEkString& prefix,
                                    int32_t referenceFontHeight,
                                    SEkCaptionRewriteReport* report = nullptr);
// A context description with its files behind the prefix and the attributes
// set on its text track.
CEkString EkRewriteContextDescription(const CEkString& description, const CEkString& prefix,
                                      const CEkStringHashMap& textTrackAttributes,
                                      SEkCaptionRewriteReport* report = nullptr);
