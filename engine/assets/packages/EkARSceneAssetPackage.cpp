#include "engine/assets/packages/EkARSceneAssetPackage.h"

#include "engine/assets/metadata/EkPackageMetadata.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

namespace {

void readFloat(const CEkJsonObject& object, const char* key, float* value)
{
    *value = float(object.value(CEkLatin1String(key)).toDouble(*value));
}

void readBool(const CEkJsonObject& object, const char* key, bool* value)
{
    *value = object.value(CEkLatin1String(key)).toBool(*value);
}

std::unique_ptr<SEkArBeautyPreset> readBeautyPreset(const CEkJsonObject& object)
{
    if (object.isEmpty())
        return nullptr;
    auto preset = std::make_unique<SEkArBeautyPreset>();
    readBool(object, "enabled", &preset->enabled);
    readFloat(object, "amplitude", &preset->amplitude);
    readFloat(object, "whitening", &preset->whitening);
    readFloat(object, "reddening", &preset->reddening);
    readBool(object, "sharpenEnabled", &preset->sharpenEnabled);
    readBool(object, "defaultBeautyEnabled", &preset->defaultBeautyEnabled);
    readFloat(object, "defaultBeautyIntensity", &preset->defaultBeautyIntensity);
    return preset;
}

std::unique_ptr<SEkArShapePreset> readShapePreset(const CEkJsonObject& object)
{
    if (object.isEmpty())
        return nullptr;
    auto preset = std::make_unique<SEkArShapePreset>();
    readBool(object, "enabled", &preset->enabled);
    const std::pair<const char*, float*> warps[] = {
        {"eyeSizeWarp", &preset->eyeSizeWarp},
        {"eyeCornerStretch", &preset->eyeCornerStretch},
        {"faceWidthWarp", &preset->faceWidthWarp},
        {"faceLengthWarp", &preset->faceLengthWarp},
        {"foreheadWarp", &preset->foreheadWarp},
        {"hairlineWarp", &preset->hairlineWarp},
        {"malarWarp", &preset->malarWarp},
        {"jawWarp", &preset->jawWarp},
        {"chinWarp", &preset->chinWarp},
        {"eyebrowWarp", &preset->eyebrowWarp},
        {"eyeDistanceWarp", &preset->eyeDistanceWarp},
        {"noseLengthWarp", &preset->noseLengthWarp},
        {"noseWidthWarp", &preset->noseWidthWarp},
        {"mouthSizeWarp", &preset->mouthSizeWarp},
        {"mouthWidthWarp", &preset->mouthWidthWarp},
        {"mouthCornerLift", &preset->mouthCornerLift},
        {"faceSizeWarp", &preset->faceSizeWarp},
    };
    for (const auto& warp : warps)
        readFloat(object, warp.first, warp.second);
    return preset;
}

} // namespace

CEkARSceneAssetPackage::CEkARSceneAssetPackage(int32_t status, const CEkUuid& id,
                                               const CEkString& idString)
    : CEkAssetPackage(EkAssetPackageType::ARScene, status, id, idString)
{
}

int32_t CEkARSceneAssetPackage::load(const CEkString& folder)
{
    CEkJsonObject root;
    const int32_t result = readJsonMetadata(folder, "Failed to open ar scene meta file ", &root);
    if (result != EkAssetPackageResult::Ok)
        return result;
    readJsonTranslations(root);
    m_prompt = translate(root.value(CEkLatin1String("prompt")).toString());
    m_beautyPreset = readBeautyPreset(root.value(CEkLatin1String("beautyPreset")).toObject());
    m_shapePreset =
        readShapePreset(root.value(CEkLatin1String("shapeBeautificationPreset")).toObject());
    return EkAssetPackageResult::Ok;
}

CEkString CEkARSceneAssetPackage::descriptionFilePath(uint32_t aspectFlag) const
{
    return variantPath("%1/arscene%2.xml", int32_t(aspectFlag));
}
