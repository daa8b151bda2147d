#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkUuid.h"

#include <cstdint>

class CEkXmlStreamReader;

// The "captionStyleInfo" of a caption-style package. The caller initialises
// it; absent attributes keep what it holds.
struct SEkCaptionStyleInfo {
    CEkUuid uuid;
    int32_t version = 0;
    CEkString minSdkVersion;
    CEkString supportedAspectRatio;
};

// Reads every top-level "captionStyleInfo" of the file (elements nested in
// others are skipped with them); true when the record's uuid is then valid.
bool EkReadCaptionStyleInfo(const CEkString& path, SEkCaptionStyleInfo& info);

// Fills the record from the "captionStyleInfo" start element the reader
// stands on; an invalid uuid is logged and stops it.
void EkParseCaptionStyleInfo(CEkXmlStreamReader& reader, SEkCaptionStyleInfo& info);
