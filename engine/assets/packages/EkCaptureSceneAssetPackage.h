#pragma once

#include "engine/assets/EkAssetPackage.h"

#include <memory>
#include <unordered_map>

class CEkCaptureSceneDescription;

// A capture scene composed around the camera picture. The scene of each
// resolved aspect ratio is parsed on its first request and kept as long as
// the package; a failed parse is tried again on the next request.
class CEkCaptureSceneAssetPackage : public CEkAssetPackage {
public:
    CEkCaptureSceneAssetPackage(int32_t status, const CEkUuid& id, const CEkString& idString);
    ~CEkCaptureSceneAssetPackage() override;

    int32_t load(const CEkString& folder) override;
    bool useKeyer() const { return m_useKeyer; }

    // Null without a manager or (after a critical line) when the scene file
    // of the resolved ratio cannot be read.
    const CEkCaptureSceneDescription* loadCaptureScene(const CEkAssetPackageManager* manager,
                                                       int32_t aspectFlag);

private:
    bool m_useKeyer = false;
    std::unordered_map<int32_t, std::unique_ptr<CEkCaptureSceneDescription>> m_scenes;
};
