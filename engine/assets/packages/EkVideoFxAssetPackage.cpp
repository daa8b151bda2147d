#include "engine/assets/packages/EkVideoFxAssetPackage.h"

#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

namespace {

const CEkLatin1String kStoryboard("Storyboard");
const CEkLatin1String kStoryboard3D("Storyboard 3D");
const CEkLatin1String kParticleSystem("Particle System");

} // namespace

CEkVideoFxAssetPackage::CEkVideoFxAssetPackage(int32_t status, const CEkUuid& id,
                                               const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::VideoFx, status, id, idString),
      m_effectName(kStoryboard)
{
}

int32_t CEkVideoFxAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open meta file ", &root);
    if (result != EkAssetPackageResult::Ok)
        return result;
    m_noBackground = root.value(CEkLatin1String("noBackground")).toBool(false);
    const CEkString effectType = root.value(CEkLatin1String("effectType")).toString();
    if (effectType.compare(CEkLatin1String("particle"), CaseInsensitive) == 0)
        m_effectName = kParticleSystem;
    else if (effectType.compare(CEkLatin1String("storyboard3d"), CaseInsensitive) == 0)
        m_effectName = kStoryboard3D;
    else
        m_effectName = kStoryboard;
    if (root.contains(CEkLatin1String("effectDesc"))) {
        const CEkJsonDocument desc(root.value(CEkLatin1String("effectDesc")).toObject());
        m_effectDesc = CEkString::fromUtf8(desc.toJson());
    }
    return EkAssetPackageResult::Ok;
}

CEkString CEkVideoFxAssetPackage::descriptionFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/fx%2.xml", int32_t(aspectFlag));
}

bool CEkVideoFxAssetPackage::isParticleSystem() const
{
    return m_effectName.compare(kParticleSystem, CaseInsensitive) == 0;
}
