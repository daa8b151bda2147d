#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/packages/EkAnimationAssetPackage.h"
#include "engine/project/EkAssetPackages.h"

// An animated sticker ("sticker" files) and the period, in and out
// animations of stickers.
class CEkAnimatedStickerAssetPackage
    : public CEkProjectAssetPackage<IEkAnimatedStickerAssetPackage> {
public:
    CEkAnimatedStickerAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString descriptionFilePath(uint32_t aspectFlag) const;
    CEkString stickerDescription(uint32_t aspectFlag) const override;
    bool isCustom() const { return m_isCustom; }

private:
    bool m_isCustom = false;
};

class CEkAnimatedStickerAnimationAssetPackage
    : public CEkAnimationAssetPackage<IEkStickerAnimationAssetPackage> {
public:
    CEkAnimatedStickerAnimationAssetPackage(int32_t status, const CEkUuid& id,
                                            const CEkString& idString);

    int32_t duration() const override { return refDuration(); }
};

// Type 17 (in) or 18 (out).
class CEkAnimatedStickerInOutAnimationAssetPackage
    : public CEkAnimationAssetPackage<IEkStickerAnimationAssetPackage> {
public:
    CEkAnimatedStickerInOutAnimationAssetPackage(bool in, int32_t status, const CEkUuid& id,
                                                 const CEkString& idString);

    int32_t duration() const override { return refDuration(); }
};
