#include "engine/storyboard3d/effect/EkStoryboard3DFakeFaceRegistry.h"

#include "engine/core/text/EkString.h"

#include <atomic>

namespace {

// No registry exists: nothing registers, nothing is found.
class CEkNoFakeFaceRegistry : public IEkStoryboard3DFakeFaceRegistry {
public:
    bool registerModel(bool, int32_t, int32_t& handleSlot) override
    {
        handleSlot = -1;
        return false;
    }
    CEkStoryboard3DModel* getModel(int32_t, bool, uint32_t) override { return nullptr; }
    void unregisterModel(bool, int32_t) override {}
};

CEkNoFakeFaceRegistry g_noRegistry;
std::atomic<IEkStoryboard3DFakeFaceRegistry*> g_registry{nullptr};

} // namespace

IEkStoryboard3DFakeFaceRegistry* EkStoryboard3DFakeFaceRegistry()
{
    IEkStoryboard3DFakeFaceRegistry* installed = g_registry.load();
    return installed ? installed : &g_noRegistry;
}

void EkInstallStoryboard3DFakeFaceRegistry(IEkStoryboard3DFakeFaceRegistry* registry)
{
    // The pointer is not owned: the registry must live until another, or null, is installed.
    g_registry.store(registry);
}

int32_t EkStoryboard3DFakeFaceModelType(const CEkString& fileName)
{
    static const char* const kNames[kEkStoryboard3DFakeFaceModelTypes] = {
        "default-fake-face.fbx", "lip-fake-face.fbx", "blusher-fake-face.fbx",
        "eyebrow-fake-face.fbx", "eye-fake-face.fbx", "front-fake-face.fbx"};
    // The index is the type, so the order of the names is fixed; the match is exact, without a
    // folder.
    for (int32_t type = 0; type < kEkStoryboard3DFakeFaceModelTypes; ++type) {
        if (fileName == CEkString::fromLatin1(kNames[type]))
            return type;
    }
    return -1;
}
