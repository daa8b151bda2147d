#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardAttributes.h"

#include <cstdint>
#include <vector>

class CEkXmlStreamReader;

// Reading helpers shared by the readers of AR scene descriptions.

// The typed attributes of the start element the reader stands on.
CEkStoryboardAttributes EkARSceneAttributes(const CEkXmlStreamReader& reader);

// Skips child elements whole up to the end element named name (or the end
// of the input).
void EkARSceneSkipToEnd(CEkXmlStreamReader& reader, const char* name);

// The non-empty parts of a list attribute.
std::vector<CEkStringRef> EkARSceneListParts(const CEkStringRef& text, char separator);

// A "source" attribute: a path inside the scene folder. Downloaded scenes
// are joined onto the scene folder, so an absolute path or one that climbs
// out of the folder is refused with a warning and reads as empty.
CEkString EkARSceneSourcePath(const CEkStringRef& text);
