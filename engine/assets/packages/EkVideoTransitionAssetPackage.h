#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/project/EkAssetPackages.h"

#include <vector>

// A packaged transition: a 3D transition, a wipe with its mask and optional
// overlay, and storyboard filters, each file per aspect ratio.
class CEkVideoTransitionAssetPackage
    : public CEkProjectAssetPackage<IEkVideoTransitionAssetPackage> {
public:
    CEkVideoTransitionAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;

    bool is3D() const override { return m_is3D; }
    bool noBackground() const override { return m_noBackground; }
    CEkString transition3dFilePath(uint32_t aspectFlag) const override;
    CEkString wipeMaskFilePath(uint32_t aspectFlag) const override;
    // Empty when the package has no overlay file for the ratio.
    CEkString wipeOverlayFilePath(uint32_t aspectFlag) const override;
    CEkString wipeOverlayDescription(uint32_t aspectFlag) const;
    int filterCount() const override { return int(m_filterNames.size()); }
    // Empty for an index outside the filters.
    CEkString filterDescriptionFilePath(int index, uint32_t aspectFlag) const override;

private:
    bool m_is3D = false;
    bool m_noBackground = false;
    std::vector<CEkString> m_filterNames;
};
