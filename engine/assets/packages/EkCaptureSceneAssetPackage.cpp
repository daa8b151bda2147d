#include "engine/assets/packages/EkCaptureSceneAssetPackage.h"

#include "engine/assets/scene/EkCaptureSceneDescription.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

CEkCaptureSceneAssetPackage::CEkCaptureSceneAssetPackage(int32_t status, const CEkUuid& id,
                                                         const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::CaptureScene, status, id, idString)
{
}

CEkCaptureSceneAssetPackage::~CEkCaptureSceneAssetPackage() = default;

int32_t CEkCaptureSceneAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file ", &root);
    if (result == EkAssetPackageResult::Ok)
        m_useKeyer = root.value(CEkLatin1String("useKeyer")).toBool(false);
    return result;
}

const CEkCaptureSceneDescription*
CEkCaptureSceneAssetPackage::loadCaptureScene(const CEkAssetPackageManager* manager,
                                              int32_t aspectFlag)
{
    if (!manager)
        return nullptr;
    const int32_t resolved = resolveAspectRatio(aspectFlag);
    const auto cached = m_scenes.find(resolved);
    if (cached != m_scenes.end())
        return cached->second.get();
    auto scene = std::make_unique<CEkCaptureSceneDescription>(m_useKeyer);
    if (!scene->parse(directory(), uint32_t(resolved))) {
        CEkMessageLogger().critical() << "Failed to load capture scene from " << directory();
        return nullptr;
    }
    return m_scenes.emplace(resolved, std::move(scene)).first->second.get();
}
