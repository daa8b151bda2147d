#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/project/EkAssetPackages.h"

#include <vector>

// One caption of a compound caption as its package describes it (the
// project keeps its own item per caption).
struct SEkCompoundCaptionEntry {
    CEkString captionStyleFileBaseName;
    // Already translated.
    CEkString placeholderText;
    int32_t renderOrder = 0;
};

// Captions designed together, each with its caption style files.
class CEkCompoundCaptionAssetPackage
    : public CEkProjectAssetPackage<IEkCompoundCaptionAssetPackage> {
public:
    CEkCompoundCaptionAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;

    int captionCount() const override { return int(m_captions.size()); }
    const std::vector<SEkCompoundCaptionEntry>& captions() const { return m_captions; }
    // Empty for an index outside the captions.
    CEkString captionStyleFilePath(int index, uint32_t aspectFlag) const override;
    CEkString placeholderText(int index) const override;
    int32_t renderOrder(int index) const override;
    CEkString frameBounding() const override { return m_frameBounding; }

private:
    const SEkCompoundCaptionEntry* item(int index) const;

    CEkString m_frameBounding;
    std::vector<SEkCompoundCaptionEntry> m_captions;
};
