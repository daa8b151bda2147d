#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <functional>
#include <string>

class CEkStoryboard3DModel;
class IEkHumanDetector;

// One row of a pool's model table: the feature bits a model file brings,
// its path and its auxiliary string.
struct SEkDetectorModelEntry {
    uint64_t features = 0;
    CEkString path;
    CEkString aux;
};

// What a pool is made with. The system makes no pool; tests make pools over
// our packages.
struct SEkHumanDetectorPoolSetup {
    static constexpr int kModelCount = 8;
    SEkDetectorModelEntry models[kModelCount];
    // Used for a model entry whose auxiliary string is empty.
    CEkString defaultAux;
    // A new detector with its first reference taken, or null; an XS human
    // detector when not set.
    std::function<IEkHumanDetector*()> createDetector;
    // A fake-face model read from a path with load flags, or null when it does
    // not read as a valid model; freeFakeFace deletes what it returned. The
    // 3D model loader lives above the detectors, so it is handed in.
    std::function<CEkStoryboard3DModel*(const CEkString& path, uint32_t flags)> loadFakeFace;
    std::function<void(CEkStoryboard3DModel*)> freeFakeFace;
};

// Process-wide sharing of loaded human detectors and fake-face models, one
// pool per pool flag. Clients own up to three detectors (slots 0-2, loaded
// with different option bits) that a worker loads on the client's own
// "Human Detector Loader" thread. Without a pool every operation answers as
// an absent pool does and callers carry on without detection.
class CEkHumanDetectorPool {
public:
    // Makes the pool of a flag; false when it exists already.
    static bool createPool(bool poolFlag, SEkHumanDetectorPoolSetup setup);
    // Destroys the pool of a flag with its clients (waiting for their
    // loaders) and fake faces; the flag then has no pool again.
    static void destroyPool(bool poolFlag);

    // Takes the first free client or a new one; flags bit 0 leaves it free,
    // bit 1 loads slots 0, 1, 2 (bits 2, 3, 4) at once. No pool: false, id
    // unchanged.
    static bool registerClient(bool poolFlag, int& clientId, uint32_t flags);
    // The slot's detector (no reference added), loading it first; null while
    // a no-wait load runs, after a failed load, and without a pool.
    static IEkHumanDetector* getDetector(int clientId, int slot, bool poolFlag, bool noWait);
    // Frees the client: kept with its detectors when no other client is free,
    // else destroyed. No pool: false.
    static bool releaseClient(bool poolFlag, int clientId);
    // An entry of a fake-face type, kept when the id is registered already.
    // No pool: id set to -1, false.
    static bool registerFakeFaceModel(bool poolFlag, int type, int& entryId);
    // The entry's model, loaded on first use; null for an invalid file
    // (tried again next time) and without a pool.
    static CEkStoryboard3DModel* getFakeFaceModel(int entryId, bool poolFlag, uint32_t loadFlags);
    static bool releaseFakeFaceModel(bool poolFlag, int entryId);
};

// The detector slot a feature word asks for: 1 with 0x10, else 2 with 0x40, else 0.
int EkDetectorSlotForFeatures(uint64_t features);
// Type 0-5 of a fake-face file name (whole name, case-sensitive), or -1.
int EkFakeFaceModelType(const std::string& fileName);
// The resource path of a fake-face type; empty for any other type.
std::string EkFakeFaceModelPath(int type);
