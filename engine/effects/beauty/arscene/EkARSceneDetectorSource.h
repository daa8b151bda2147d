#pragma once

#include <cstdint>
#include <memory>

class IEkHumanDetector;

// Where an "ar scene" instance gets its human detectors: the process-wide
// detector pools (of which the system makes none, so that scenes render
// without faces) unless a test hands a pool of its own.
class IEkARSceneDetectorSource {
public:
    virtual ~IEkARSceneDetectorSource() = default;
    // A free slot of the pool; false without one, slot unchanged.
    virtual bool reserve(bool poolFlag, int32_t& slot) = 0;
    // The slot's detector of a kind (0-2), loaded first unless noWait; null
    // while loading or without one. No reference is added.
    virtual IEkHumanDetector* detector(bool poolFlag, int32_t slot, int32_t kind, bool noWait) = 0;
    virtual void giveBack(bool poolFlag, int32_t slot) = 0;
};

// The source over CEkHumanDetectorPool.
std::shared_ptr<IEkARSceneDetectorSource> EkARScenePoolDetectorSource();
