#pragma once

#include "engine/core/text/EkString.h"

#include <utility>
#include <vector>

class CEkXmlStreamAttributes;

// Replacement attributes a rewrite gives for one start element, by name.
using EkXmlAttributeList = std::vector<std::pair<CEkString, CEkString>>;

// Changes the attributes of start elements while a storyboard text is copied.
class IEkStoryboardXmlRewrite {
public:
    // Fills the replacements for the element; false (or nothing filled)
    // keeps its attributes as they are.
    virtual bool rewrite(const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                         EkXmlAttributeList* replacements) const = 0;

protected:
    ~IEkStoryboardXmlRewrite() = default;
};

// The text copied through the engine's XML reader and writer: start and end
// elements and character data, with each element's attributes that are not
// replaced first, in their order, then the replacements. Comments,
// processing instructions and the declaration are dropped. A text without
// root element (a fragment of sibling elements) is read inside a wrapper that
// is not written. A read error ends the copy with what was written so far.
CEkString EkRewriteStoryboardXml(const CEkString& text, bool hasRootElement,
                                 const IEkStoryboardXmlRewrite& rewrite);

// The path of a package folder relative to the folder a sticker description
// is rendered from: "../../", the part of the package folder below the root,
// and a final "/".
CEkString EkMakeRelativeResourcePrefix(const CEkString& packageDirectory, const CEkString& root);

// The rewrite of a sticker animation fragment: key times scaled and shifted
// (milliseconds), resource paths put behind the package's prefix.
struct SEkStickerAnimationRewrite : IEkStoryboardXmlRewrite {
    bool rescale = false;
    double timeRatio = 1.0;
    int32_t timeOffset = 0;
    CEkString resourcePrefix;

    bool rewrite(const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                 EkXmlAttributeList* replacements) const override;
    // time x ratio truncated toward zero, plus the offset; kept inside the
    // 32-bit range.
    int32_t scaledTime(int64_t time) const;
};
