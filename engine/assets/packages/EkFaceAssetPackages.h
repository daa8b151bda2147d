#pragma once

#include "engine/assets/EkAssetPackage.h"

// The packages the AR scene draws faces with: avatar models ("fx" files),
// avatar materials (one file named by the metadata) and makeup ("makeup"
// files). Each carries translations of its texts.

class CEkAvatarModelAssetPackage : public CEkAssetPackage {
public:
    CEkAvatarModelAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString descriptionFilePath(uint32_t aspectFlag) const;
};

class CEkAvatarMaterialAssetPackage : public CEkAssetPackage {
public:
    CEkAvatarMaterialAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    // The same file for every ratio.
    CEkString materialFilePath() const;
    const CEkString& materialInfo() const { return m_materialInfo; }

private:
    CEkString m_materialInfo;
};

class CEkMakeupAssetPackage : public CEkAssetPackage {
public:
    CEkMakeupAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    CEkString descriptionFilePath(uint32_t aspectFlag) const;
};
