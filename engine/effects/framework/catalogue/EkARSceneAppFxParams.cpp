/*
 * Declares the parameters of the AR scene effect and, at render time, turns chosen package ids
 * into file paths. Declaration mixes literal lists with families whose names and engine ids are
 * computed from small tables of parts. Rendering walks a separate list that pairs each package-id
 * name with the engine id of its file parameter, asks the package manager for the path and writes
 * it into the settings. The two sides meet only through the parameter names and ids, so the tables
 * that both read must keep their wording, order and spacing.
 */
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/catalogue/EkAppFxPackageLookups.h"
#include "engine/effects/framework/catalogue/EkFaceWarpFeatures.h"
#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <deque>

// "AR Scene": ten blocks of declarations, the regular families written from
// their rules, and the package ids resolved into files at every render.

namespace {

// An avatar part with its ids; 0 where the part has no such parameter.
struct SEkAvatarPart {
    // The middle of the generated names: "Hair" gives "Custom Avatar Hair Model Id" and "Custom
    // Avatar Hair Material Id". Changing a word renames the declared parameters and the ones
    // looked up at render together.
    const char* word;
    int32_t modelId, modelFile, materialId, materialFile;
};

// Model ids and files go in this order, materials in the same order
// without the face and the body.
constexpr SEkAvatarPart kAvatarParts[] = {
    {"Face", 5500, 5600, 0, 0},           {"Body", 5700, 5750, 0, 0},
    {"Hair", 5800, 5900, 7800, 7900},     {"Hat", 6000, 6100, 8000, 8100},
    {"Glasses", 6200, 6300, 8200, 8300},  {"Eyeshadow", 6400, 6500, 8400, 8500},
    {"Eyeliner", 6600, 6700, 8600, 8700}, {"Eyebrow", 6800, 6900, 8800, 8900},
    {"Blusher", 7000, 7100, 9000, 9100},  {"Lip", 7200, 7300, 9200, 9300},
    {"Mustache", 7400, 7500, 9400, 9500}, {"Background", 7600, 7700, 9600, 9700},
};

// The avatar colours in id order, from 9800 in steps of 100.
const char* const kAvatarColorParts[] = {"Skin", "Eyeshadow", "Eyeliner", "Eyebrow",   "Blusher",
                                         "Lip",  "Mustache",  "Hair",     "Background"};

// The makeup parts of the package ids (from 12700), colours (13600) and
// intensities (14500); the compound package id (12600) comes first, apart.
const char* const kMakeupParts[] = {"Lip",     "Eyebrow", "Eyeshadow", "Eyelash", "Eyeliner",
                                    "Blusher", "Shadow",  "Brighten",  "Eyeball"};

const char* const kSkinColorDistrictItems[][2] = {
    {"EastAsia", "EastAsia"},         {"SouthAsia", "SouthAsia"}, {"NorthAmerica", "NorthAmerica"},
    {"SouthAmerica", "SouthAmerica"}, {"Oceania", "Oceania"},     {"Europe", "Europe"},
    {"MiddleEast", "MiddleEast"},     {"Africa", "Africa"},
};

// Names made from rules, kept while their declarations or lookups use them.
class CEkNameList {
public:
    // The returned pointer stays valid while the list lives, because a deque does not move its
    // elements when it grows at the end. In a vector, growth would move the strings, and short
    // ones stored inside the object would leave dangling pointers.
    const char* add(std::string name) { return m_names.emplace_back(std::move(name)).c_str(); }

private:
    // Must remain a container with stable element addresses, and entries must not be removed while
    // a declaration still points at them.
    std::deque<std::string> m_names;
};

enum class EkPackageKind { ARScene, AvatarModel, AvatarMaterial, Makeup };

// A package-id parameter and the engine parameter its file goes to.
struct SEkPackageParam {
    // Not owned: it points at a literal or into the static name list of packageParams.
    const char* idName;
    EkPackageKind kind;
    // The id of the file parameter that receives the path, not of the parameter holding the
    // package id. "Scene Id" is declared as 100, but its path goes to 200, "Description File".
    int32_t fileEngineId;
};

// The package-id parameters in lookup order, with their names made once.
const std::vector<SEkPackageParam>& packageParams()
{
    // Declared before params, so it is built first and destroyed last, and the pointers stored in
    // params stay valid throughout. Both are initialised once, on the first call.
    static CEkNameList names;
    static const std::vector<SEkPackageParam> params = [] {
        std::vector<SEkPackageParam> made{{"Scene Id", EkPackageKind::ARScene, 200}};
        const std::string avatar = "Custom Avatar ";
        for (const SEkAvatarPart& part : kAvatarParts)
            made.push_back({names.add(avatar + part.word + " Model Id"), EkPackageKind::AvatarModel,
                            part.modelFile});
        // The zero material id of the face and the body keeps them out, so twelve model entries
        // are followed by ten material entries. With the scene, the compound makeup and nine
        // makeup parts, the list has 33 entries.
        for (const SEkAvatarPart& part : kAvatarParts)
            if (part.materialId)
                made.push_back({names.add(avatar + part.word + " Material Id"),
                                EkPackageKind::AvatarMaterial, part.materialFile});
        // The makeup files (11600 on) have no display parameter.
        made.push_back({"Makeup Compound Package Id", EkPackageKind::Makeup, 11600});
        // Part 2, "Eyeshadow", gives "Makeup Eyeshadow Package Id" with file id 11700 + 200 =
        // 11900. The ninth part ends at 12500, and a tenth would land on 12600, the compound
        // package id. The literal 9 has to match the length of kMakeupParts.
        for (int32_t part = 0; part < 9; ++part)
            made.push_back({names.add(std::string("Makeup ") + kMakeupParts[part] + " Package Id"),
                            EkPackageKind::Makeup, 11700 + 100 * part});
        return made;
    }();
    return params;
}

// Resolves one id with the manager call that belongs to its kind. There is no default case, so a
// kind added to the enum without a case here would fall through to the empty path.
CEkString lookUpPackageFile(IEkAssetPackageManager* manager, EkPackageKind kind,
                            const CEkString& id, uint32_t aspectFlag)
{
    switch (kind) {
    case EkPackageKind::ARScene:
        return manager->getARSceneDescriptionPath(id, aspectFlag);
    case EkPackageKind::AvatarModel:
        return manager->getAvatarModelDescriptionPath(id, aspectFlag);
    case EkPackageKind::AvatarMaterial:
        return manager->getAvatarMaterialDescriptionPath(id, aspectFlag);
    case EkPackageKind::Makeup:
        return manager->getMakeupDescriptionPath(id, aspectFlag);
    }
    return CEkString();
}

// Three passes over the same table declare all degrees, then all strategies, then all description
// files. Names and ids both come from the feature row, so a row added to the table brings three
// new parameters with it.
void declareFaceShape(CEkAppFxDesc* desc, CEkNameList* names)
{
    std::vector<SEkAppFxParamDecl> params;
    for (const SEkFaceWarpFeature& feature : kEkFaceWarpFeatures)
        params.push_back(
            {names->add(EkFaceWarpParamName(feature, "Degree")), feature.arSceneDegree});
    for (const SEkFaceWarpFeature& feature : kEkFaceWarpFeatures)
        params.push_back(
            {names->add(EkFaceWarpParamName(feature, "Strategy")), feature.arSceneStrategy});
    for (const SEkFaceWarpFeature& feature : kEkFaceWarpFeatures)
        params.push_back({names->add(EkFaceWarpParamName(feature, "Custom Description File")),
                          feature.arSceneDescriptionFile});
    EkDeclareAppFxParams(desc, params);
}

// The " Model Id" and " Material Id" names must be spelled exactly as in packageParams, which
// builds them separately and reads them from the instance by name. A difference between the two
// would make the render ask for a parameter that was not declared.
void declareAvatarParts(CEkAppFxDesc* desc, CEkNameList* names)
{
    const std::string avatar = "Custom Avatar ";
    std::vector<SEkAppFxParamDecl> params;
    for (const SEkAvatarPart& part : kAvatarParts)
        params.push_back({names->add(avatar + part.word + " Model Id"), part.modelId});
    for (const SEkAvatarPart& part : kAvatarParts)
        params.push_back(
            {names->add(avatar + part.word + " Model Description File"), part.modelFile});
    // Without this test the face and the body would both declare material parameters with id 0.
    for (const SEkAvatarPart& part : kAvatarParts)
        if (part.materialId)
            params.push_back({names->add(avatar + part.word + " Material Id"), part.materialId});
    for (const SEkAvatarPart& part : kAvatarParts)
        if (part.materialId)
            params.push_back(
                {names->add(avatar + part.word + " Material Info File"), part.materialFile});
    // Ids follow from position alone: "Skin" is 9800, "Eyeshadow" 9900 and "Background", the
    // ninth, 10600. Inserting a word shifts the ids of all that follow, and a tenth would reach
    // 10700, which "Custom Avatar Nose Bridge Height" already uses.
    int32_t colorId = 9800;
    for (const char* word : kAvatarColorParts) {
        params.push_back({names->add(avatar + word + " Color"), colorId});
        colorId += 100;
    }
    EkDeclareAppFxParams(desc, params);
}

void declareMakeupParts(CEkAppFxDesc* desc, CEkNameList* names)
{
    std::vector<SEkAppFxParamDecl> params;
    // Each family has room for exactly nine parts at steps of 100: package ids run from 12700 to
    // 13500, colours from 13600 to 14400 and intensities from 14500 to 15300. A tenth package id
    // would be 13600, the id of the lip colour.
    const struct {
        const char* ending;
        int32_t firstId;
    } families[] = {{" Package Id", 12700}, {" Color", 13600}, {" Intensity", 14500}};
    for (const auto& family : families)
        for (int32_t part = 0; part < 9; ++part)
            params.push_back(
                {names->add(std::string("Makeup ") + kMakeupParts[part] + family.ending),
                 family.firstId + 100 * part});
    EkDeclareAppFxParams(desc, params);
}

} // namespace

void CEkARSceneAppFxDesc::defineParams()
{
    // Shared by the three helpers below and gone when this method returns, unlike the static list
    // in packageParams, whose names are needed again at each render.
    CEkNameList names;
    // Scene, face tracking and beauty.
    EkDeclareAppFxParams(this, {
                                   {"Scene Id", 100},
                                   {"Description File", 200},
                                   {"Single Buffer Mode", 250},
                                   {"Fast Face Detection", 260},
                                   {"Face Camera Fovy", 270},
                                   {"Beauty Effect", 300},
                                   {"Beauty Strength", 400},
                                   {"Beauty Whitening", 500},
                                   {"Beauty Reddening", 600},
                                   {"Default Beauty Enabled", 700},
                                   {"Default Intensity", 800},
                                   {"Default Sharpen Enabled", 900},
                                   {"Default Beauty Lut File", 1000},
                                   {"Whitening Lut File", 1100},
                                   {"Reddening Lut File", 1200},
                                   {"Whitening Lut Enabled", 1300},
                                   {"Beauty Fast Mode Enabled", 1400},
                                   {"Beauty Shape", 1500},
                               });
    declareFaceShape(this, &names);
    // Distortion, LUT, detection, skin colour and advanced beauty.
    EkDeclareAppFxParams(this, {
                                   {"Distortion Degree", 3300},
                                   {"Distortion No Warp Info Cache", 3350},
                                   {"Lut Data File Path", 3400},
                                   {"Lut Intensity", 3500},
                                   {"Force Detect", 3600},
                                   {"Force No Detect", 3650},
                                   {"Output Face Data", 3700},
                                   {"Output Face Data File", 3800},
                                   {"Unified Max Faces", 3900},
                                   {"Max Faces Respect Min", 3950},
                                   {"Min Detect Ratio", 4100},
                                   {"Detection ROI", 4150},
                                   {"Skin Color Effect Enable", 4300},
                                   {"Skin Color Intensity", 4400},
                                   {"Skin Color Selected Color", 4500},
                                   {"Skin Color Auto Adjust", 4800},
                                   {"Beauty Face Only", 4200},
                                   {"Advanced Beauty Enable", 4900},
                                   {"Advanced Beauty Intensity", 4910},
                                   {"Advanced Beauty Remove Dark Circles Intensity", 4920},
                                   {"Advanced Beauty Remove Nasolabial Folds Intensity", 4930},
                                   {"Advanced Beauty Brighten Eyes Intensity", 4940},
                                   {"Advanced Beauty Brighten Eyes Lut File", 4950},
                                   {"Advanced Beauty Whiten Teeth Intensity", 4960},
                                   {"Advanced Beauty Whiten Teeth Lut File", 4970},
                                   {"Use Face Extra Info", 4000},
                                   {"Custom Avatar Enabled", 5100},
                                   {"Custom Avatar Preview Face Tracking", 5200},
                                   {"Custom Avatar Preview Body Fixed", 5300},
                                   {"Custom Avatar No Background", 5400},
                               });
    declareAvatarParts(this, &names);
    EkDeclareAppFxParams(this, {
                                   {"Custom Avatar Nose Bridge Height", 10700},
                                   {"Custom Avatar Nose Tip Size", 10800},
                                   {"Custom Avatar Lip Thickness", 10900},
                                   {"Custom Avatar Eye Type", 11000},
                                   {"Custom Avatar Malar Type", 11100},
                                   {"Custom Avatar Chin Type", 11200},
                                   {"Makeup Custom Info", 11300},
                                   {"Makeup Custom Enabled Flag", 11400},
                                   {"Makeup Intensity", 11500},
                                   {"Makeup Compound Package Id", 12600},
                               });
    // Kept apart from the compound package id declared just above, which has neither a colour nor
    // an intensity and so does not fit the part families.
    declareMakeupParts(this, &names);
    EkDeclareAppFxParams(this, {EkMenuDecl("Skin Color District", 4700, kSkinColorDistrictItems)});
}

void CEkARSceneAppFxDesc::applyAssetPackageParams(CEkAppFxInstance* instance,
                                                  IEkEffectSettings* settings)
{
    // Without a package manager nothing is resolved, and the file parameters in the settings keep
    // the values they already have.
    IEkAssetPackageManager* manager = EkAppFxPackageManagerOf(instance);
    if (!manager)
        return;
    // Exactly the render's ratio: a package without a file for it gives the
    // empty path, never another ratio's file.
    const uint32_t aspectFlag = EkAppFxRenderAspectFlag(settings);
    // Ids are read from the instance by name, while paths are written to the settings by engine
    // id, so the instance itself is not changed here.
    for (const SEkPackageParam& param : packageParams()) {
        const CEkString id = instance->getStringVal(param.idName);
        // An empty id leaves the file parameter alone, so a "Description File" set directly still
        // counts. A non-empty id overwrites it, even when the lookup answers with an empty path.
        if (!id.isEmpty())
            settings->SetStringVal(param.fileEngineId,
                                   lookUpPackageFile(manager, param.kind, id, aspectFlag));
    }
}
