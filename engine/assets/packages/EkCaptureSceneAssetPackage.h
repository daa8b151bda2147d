#pragma once

#include "engine/assets/EkAssetPackage.h"

// A capture scene composed around the camera picture.
class CEkCaptureSceneAssetPackage : public CEkAssetPackage {
public:
    CEkCaptureSceneAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);

    int32_t load(const CEkString& folder) override;
    bool useKeyer() const { return m_useKeyer; }

private:
    bool m_useKeyer = false;
};
