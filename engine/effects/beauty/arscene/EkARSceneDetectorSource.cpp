/*
 * Provides detectors by forwarding to the static functions of CEkHumanDetectorPool. The adapter
 * holds no state, so one shared object serves every caller and the slot number is what ties a
 * client to its pool entry.
 */
#include "engine/effects/beauty/arscene/EkARSceneDetectorSource.h"

#include "engine/face/detector/EkHumanDetectorPool.h"

namespace {

class CEkPoolDetectorSource : public IEkARSceneDetectorSource {
public:
    bool reserve(bool poolFlag, int32_t& slot) override
    {
        // Registration works on a copy, so a failure leaves the caller's slot untouched.
        int id = slot;
        // No model loads on reservation: the detection step asks for its kind.
        if (!CEkHumanDetectorPool::registerClient(poolFlag, id, 0))
            return false;
        slot = id;
        return true;
    }
    IEkHumanDetector* detector(bool poolFlag, int32_t slot, int32_t kind, bool noWait) override
    {
        return CEkHumanDetectorPool::getDetector(slot, kind, poolFlag, noWait);
    }
    void giveBack(bool poolFlag, int32_t slot) override
    {
        CEkHumanDetectorPool::releaseClient(poolFlag, slot);
    }
};

} // namespace

std::shared_ptr<IEkARSceneDetectorSource> EkARScenePoolDetectorSource()
{
    static const std::shared_ptr<IEkARSceneDetectorSource> pools =
        std::make_shared<CEkPoolDetectorSource>();
    return pools;
}
