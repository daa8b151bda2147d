#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

// Unordered containers keyed by engine strings hash them with the engine's
// string hash.
struct SEkStringHasher {
    size_t operator()(const CEkString& text) const { return EkHashString(text); }
};
using CEkStringHashSet = std::unordered_set<CEkString, SEkStringHasher>;
using CEkStringHashMap = std::unordered_map<CEkString, CEkString, SEkStringHasher>;

// The start tag of the first element called `tagName` in `text`, from its '<'
// up to and including the next '>'; the null string when there is none. The
// name must end at white space, '>' or '/', so "textTrack" does not match
// <textTrackStyle ...>.
CEkString EkExtractXmlTag(const CEkString& text, const CEkString& tagName);

// The wanted attributes of the first start element of an XML fragment, by
// local name; the first of repeated names wins. Malformed XML gives what was
// read before the reader stopped.
CEkStringHashMap EkParseXmlAttributes(const CEkString& xml, const CEkStringHashSet& wanted);
