#pragma once

#include "engine/assets/EkAssetPackage.h"

class CEkByteArray;

// A theme: everything lies in "/theme.xml", whose "theme" element carries the
// package metadata and translations.
class CEkThemeAssetPackage : public CEkAssetPackage {
public:
    CEkThemeAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    // The metadata of the first "theme" element of the file's text; a text
    // without one loads with nothing set.
    int32_t readMetadata(const CEkByteArray& text);
};
