#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/project/EkAssetPackages.h"

#include <memory>
#include <unordered_map>

class CEkByteArray;
class CEkThemeDescription;

// A theme: everything lies in "/theme.xml", whose "theme" element carries the
// package metadata and translations. The theme of each resolved aspect ratio
// is parsed on its first request and kept as long as the package.
class CEkThemeAssetPackage : public CEkProjectAssetPackage<IEkThemeAssetPackage> {
public:
    CEkThemeAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);
    ~CEkThemeAssetPackage() override;

    int32_t load(const CEkString& folder) override;
    // The metadata of the first "theme" element of the file's text; a text
    // without one loads with nothing set.
    int32_t readMetadata(const CEkByteArray& text);

    // The theme for the requested ratio, read with the manager's effect
    // registry; null (after a critical line) when it cannot be read.
    const CEkThemeDescription* loadTheme(const CEkAssetPackageManager* manager,
                                         int32_t aspectFlag) const;

    // IEkThemeAssetPackage, through the manager that registered the package.
    // The caption style is the clip caption style of the ratio last loaded.
    CEkString captionStyleDescription() const override;
    bool loadTheme(uint32_t aspectFlag, SEkThemeDescription* theme) const override;

private:
    mutable std::unordered_map<int32_t, std::unique_ptr<CEkThemeDescription>> m_themes;
    mutable const CEkThemeDescription* m_lastTheme = nullptr;
};
