#pragma once

#include <cstdint>
#include <string>

class CEkStoryboard3DModel;
class IEkHumanDetector;

// Process-wide sharing of loaded human detectors and fake-face models, one
// pool per pool flag. The system creates no pool, so every operation answers
// as an absent pool does and callers carry on without detection.
class CEkHumanDetectorPool {
public:
    // False, id unchanged.
    static bool registerClient(bool poolFlag, int& clientId, uint32_t flags);
    // Null (no reference added).
    static IEkHumanDetector* getDetector(int clientId, int slot, bool poolFlag, bool noWait);
    static bool releaseClient(bool poolFlag, int clientId);
    // Id set to -1, false.
    static bool registerFakeFaceModel(bool poolFlag, int type, int& entryId);
    static CEkStoryboard3DModel* getFakeFaceModel(int entryId, bool poolFlag, uint32_t loadFlags);
    static bool releaseFakeFaceModel(bool poolFlag, int entryId);
};

// The detector slot a feature word asks for: 1 with 0x10, else 2 with 0x40, else 0.
int EkDetectorSlotForFeatures(uint64_t features);
// Type 0-5 of a fake-face file name (whole name, case-sensitive), or -1.
int EkFakeFaceModelType(const std::string& fileName);
// The resource path of a fake-face type; empty for any other type.
std::string EkFakeFaceModelPath(int type);
