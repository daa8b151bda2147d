#include "engine/face/detector/EkHumanDetectorPool.h"

#include <unordered_map>

namespace {

struct FakeFaceModel {
    const char* fileName;
    const char* path;
};

constexpr FakeFaceModel kFakeFaceModels[] = {
    {"default-fake-face.fbx", ":/ar/default-fake-face.fbx"},
    {"lip-fake-face.fbx", ":/ar/makeup/lip-fake-face.fbx"},
    {"blusher-fake-face.fbx", ":/ar/makeup/blusher-fake-face.fbx"},
    {"eyebrow-fake-face.fbx", ":/ar/makeup/eyebrow-fake-face.fbx"},
    {"eye-fake-face.fbx", ":/ar/makeup/eye-fake-face.fbx"},
    {"front-fake-face.fbx", ":/ar/makeup/front-fake-face.fbx"},
};
constexpr int kFakeFaceModelCount = sizeof kFakeFaceModels / sizeof kFakeFaceModels[0];

} // namespace

bool CEkHumanDetectorPool::registerClient(bool, int&, uint32_t)
{
    return false;
}

IEkHumanDetector* CEkHumanDetectorPool::getDetector(int, int, bool, bool)
{
    return nullptr;
}

bool CEkHumanDetectorPool::releaseClient(bool, int)
{
    return false;
}

bool CEkHumanDetectorPool::registerFakeFaceModel(bool, int, int& entryId)
{
    entryId = -1;
    return false;
}

CEkStoryboard3DModel* CEkHumanDetectorPool::getFakeFaceModel(int, bool, uint32_t)
{
    return nullptr;
}

bool CEkHumanDetectorPool::releaseFakeFaceModel(bool, int)
{
    return false;
}

int EkDetectorSlotForFeatures(uint64_t features)
{
    if (features & 0x10)
        return 1;
    return (features & 0x40) ? 2 : 0;
}

int EkFakeFaceModelType(const std::string& fileName)
{
    static const std::unordered_map<std::string, int> types = [] {
        std::unordered_map<std::string, int> map;
        for (int type = 0; type < kFakeFaceModelCount; ++type)
            map.emplace(kFakeFaceModels[type].fileName, type);
        return map;
    }();
    const auto found = types.find(fileName);
    return found == types.end() ? -1 : found->second;
}

std::string EkFakeFaceModelPath(int type)
{
    return type >= 0 && type < kFakeFaceModelCount ? kFakeFaceModels[type].path : std::string();
}
