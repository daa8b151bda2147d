/*
 * Turns a JSON list of materials into records keyed by material number. The file is read whole and
 * closed before it is parsed, then each usable object goes through readMaterial, where an absent
 * string, colour or number keeps the record's default. Texture paths are checked and joined to the
 * folder on the way. One flag is passed through all the colour reads, so many short colours lead
 * to a single warning.
 */
#include "engine/effects/beauty/makeup/EkMakeupMaterialFile.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/makeup/EkMakeupPackagePath.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

namespace {

// Present keys of another JSON type read as their accessor's fallback.
void readString(const CEkJsonObject& object, const char* key, CEkString& field)
{
    const CEkJsonValue value = object.value(CEkLatin1String(key));
    if (!value.isUndefined())
        field = value.toString();
}

// Unlike the other helpers, this one writes field even when the key is absent: relative then stays
// empty and so does the joined path. A path refused as outside the package ends the same way,
// while "tex/a.png" in folder "/pkg" becomes "/pkg/tex/a.png".
void readTexture(const CEkJsonObject& object, const char* key, const CEkString& folder,
                 CEkString& field)
{
    CEkString relative;
    readString(object, key, relative);
    field = EkMakeupJoinPackagePath(folder, EkMakeupPackageRelativePath(relative));
}

// A colour of fewer than four numbers reads with alpha 0, which hides the
// material: the caller warns once per file (shortAlpha).
void readColor(const CEkJsonObject& object, const char* key, SEkColor& field, bool& shortAlpha)
{
    const CEkJsonValue value = object.value(CEkLatin1String(key));
    if (value.isUndefined())
        return;
    const CEkString text = value.toString();
    field = EkStringToColor(text);
    // The flag is only ever raised, so one short colour is remembered across the whole file.
    // "1,0.5,0" has three parts and raises it; so does "1,,0,1", because empty parts are not
    // counted.
    if (value.type() == EkJsonTypeString &&
        CEkStringRef(&text).split(CEkChar(','), SkipEmptyParts).size() < 4)
        shortAlpha = true;
}

void readNumber(const CEkJsonObject& object, const char* key, float& field)
{
    const CEkJsonValue value = object.value(CEkLatin1String(key));
    if (!value.isUndefined())
        field = float(value.toDouble());
}

SEkMaterialTextureSet readMaterial(const CEkJsonObject& object, const CEkString& folder,
                                   bool& shortAlpha)
{
    SEkMaterialTextureSet material;
    material.index = object.value(CEkLatin1String("index")).toInt();
    readString(object, "name", material.name);
    readTexture(object, "diffuseTexture", folder, material.diffuseTexture);
    readTexture(object, "reflectionTexture", folder, material.reflectionTexture);
    readTexture(object, "normalTexture", folder, material.normalTexture);
    readTexture(object, "specularTexture", folder, material.specularTexture);
    readColor(object, "diffuseColor", material.diffuseColor, shortAlpha);
    readColor(object, "specularColor", material.specularColor, shortAlpha);
    readColor(object, "ambientColor", material.ambientColor, shortAlpha);
    readColor(object, "emissiveColor", material.emissiveColor, shortAlpha);
    readNumber(object, "shininess", material.shininess);
    readNumber(object, "reflectivity", material.reflectivity);
    readNumber(object, "opacity", material.opacity);
    return material;
}

} // namespace

void EkReadMakeupMaterialFile(EkMakeupMaterials& materials, const CEkString& path,
                              const CEkString& folder)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open makeup material file " << path << " due to "
                     << file.errorString();
        return;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    const CEkJsonDocument document = CEkJsonDocument::fromJson(bytes);
    if (document.isNull()) {
        ekCritical() << "Makeup material file: " << path << " is invalid!";
        return;
    }
    // An empty list is not an error here: nothing is added and nothing is logged.
    const CEkJsonArray list = document.object().value(CEkLatin1String("materials")).toArray();
    bool shortAlpha = false;
    for (int i = 0; i < list.size(); ++i) {
        const CEkJsonObject object = list.at(i).toObject();
        // The index becomes the map key. Without this test an object lacking one would be filed
        // under whatever toInt gives for a missing value.
        if (object.isEmpty() || !object.contains(CEkLatin1String("index")))
            continue;
        const SEkMaterialTextureSet material = readMaterial(object, folder, shortAlpha);
        // emplace does not overwrite: if two objects carry index 3, the second is read but
        // dropped, though its short colours still count for the warning.
        materials.emplace(material.index, material);
    }
    if (shortAlpha)
        ekWarning() << "Makeup material file: " << path
                    << " has colours without alpha; they read as transparent";
}
