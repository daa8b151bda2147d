#pragma once

#include <cstdint>

class CEkString;
class CEkStoryboard3DModel;

// The built-in fake-face models of the face tracker: two registries chosen
// by the effect's instance flag. The detector pool implements and installs
// it; until then every lookup answers no model.
class IEkStoryboard3DFakeFaceRegistry {
public:
    virtual ~IEkStoryboard3DFakeFaceRegistry() = default;
    // Stores a new handle of model `type` in `handleSlot` unless it already
    // holds one; false, with the slot set to -1, when the chosen registry
    // does not exist.
    virtual bool registerModel(bool instanceFlag, int32_t type, int32_t& handleSlot) = 0;
    // The model of a handle, imported on first use with the import flags;
    // null (logged) when it cannot be imported. The registry owns it.
    virtual CEkStoryboard3DModel* getModel(int32_t handle, bool instanceFlag,
                                           uint32_t importFlags) = 0;
    virtual void unregisterModel(bool instanceFlag, int32_t handle) = 0;
};

// The installed registry, or one without any registry when none is; never
// null. Installing null restores that default.
IEkStoryboard3DFakeFaceRegistry* EkStoryboard3DFakeFaceRegistry();
void EkInstallStoryboard3DFakeFaceRegistry(IEkStoryboard3DFakeFaceRegistry* registry);

// The built-in model type of a model file name: "default-fake-face.fbx" 0,
// "lip-" 1, "blusher-" 2, "eyebrow-" 3, "eye-" 4, "front-fake-face.fbx" 5;
// -1 for any other name.
int32_t EkStoryboard3DFakeFaceModelType(const CEkString& fileName);
constexpr int32_t kEkStoryboard3DFakeFaceModelTypes = 6;
