/*
 * Parses an avatar material file into a set that maps each material index to its texture paths,
 * colours and numbers. EkLoadAvatarMaterialSet fills the path fields, parses the file and passes
 * each usable array element to readMaterial, which resolves textures against the folder stored
 * just before and reads colours through EkAvatarMaterialColor. Problems with the file are logged,
 * not returned, so a caller sees them only as a set that gained no materials.
 */
#include "engine/effects/beauty/avatar/EkCustomAvatarParts.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"
#include "engine/storyboard3d/avatar/EkPackagePath.h"

namespace {

// A texture named relative to the material file's folder.
CEkString texturePath(const CEkString& folder, const CEkJsonValue& value)
{
    // A value that is not a string counts as an empty name, and an empty name stays an empty path
    // instead of being joined to the folder.
    const CEkString name = value.type() == EkJsonTypeString ? value.toString() : CEkString();
    return name.isEmpty() ? CEkString() : EkJoinPackagePath(folder, name);
}

SEkColor colorOf(const CEkJsonValue& value)
{
    return value.type() == EkJsonTypeString ? EkAvatarMaterialColor(value.toString())
                                            : SEkColor{0.0f, 0.0f, 0.0f, 0.0f};
}

// Absent keys keep the defaults of SEkMaterialTextureSet. A key that is present with the wrong
// type does not: it gives an empty path, an all-zero colour or the number 0.
SEkMaterialTextureSet readMaterial(const CEkJsonObject& object, const CEkString& folder)
{
    SEkMaterialTextureSet material;
    const auto has = [&](const char* key) { return object.contains(CEkLatin1String(key)); };
    const auto value = [&](const char* key) { return object.value(CEkLatin1String(key)); };
    material.index = value("index").toInt(0);
    if (has("name"))
        material.name = value("name").toString();
    // Pairs each key with the address of its field in material, so that one loop serves all of
    // them.
    const struct {
        const char* key;
        CEkString* path;
    } textures[] = {{"diffuseTexture", &material.diffuseTexture},
                    {"reflectionTexture", &material.reflectionTexture},
                    {"normalTexture", &material.normalTexture},
                    {"specularTexture", &material.specularTexture}};
    for (const auto& texture : textures)
        if (has(texture.key))
            *texture.path = texturePath(folder, value(texture.key));
    const struct {
        const char* key;
        SEkColor* color;
    } colors[] = {{"diffuseColor", &material.diffuseColor},
                  {"specularColor", &material.specularColor},
                  {"ambientColor", &material.ambientColor},
                  {"emissiveColor", &material.emissiveColor}};
    for (const auto& color : colors)
        if (has(color.key))
            *color.color = colorOf(value(color.key));
    const struct {
        const char* key;
        float* number;
    } numbers[] = {{"shininess", &material.shininess},
                   {"reflectivity", &material.reflectivity},
                   {"opacity", &material.opacity}};
    for (const auto& number : numbers)
        if (has(number.key))
            *number.number = float(value(number.key).toDouble(0.0));
    return material;
}

} // namespace

// Empty parts are dropped before counting, so "1,,0.5" gives 1, 0.5, 0, 0: later numbers move up.
// Numbers after the fourth are ignored.
SEkColor EkAvatarMaterialColor(const CEkString& text)
{
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int count = 0;
    for (const CEkString& part : text.split(CEkChar(','), SkipEmptyParts)) {
        if (count == 4)
            break;
        components[count++] = part.trimmed().toFloat();
    }
    return {components[0], components[1], components[2], components[3]};
}

void EkLoadAvatarMaterialSet(const CEkString& path, SEkCustomAvatarMaterialSet* set)
{
    const CEkFileInfo info(path);
    // Stored before the file is opened, so these fields are filled even when loading fails.
    set->path = path;
    set->folder = info.path();
    set->baseName = info.baseName();
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open custom avatar material file " << path << " due to "
                     << file.errorString();
        return;
    }
    const CEkJsonDocument document = CEkJsonDocument::fromJson(file.readAll());
    file.close();
    if (document.isNull()) {
        ekCritical() << "Custom avatar material file: " << path << " is invalid!";
        return;
    }
    const CEkJsonArray materials = document.object().value(CEkLatin1String("materials")).toArray();
    for (int i = 0; i < materials.size(); ++i) {
        const CEkJsonValue element = materials.at(i);
        if (element.type() != EkJsonTypeObject)
            continue;
        const CEkJsonObject object = element.toObject();
        // An index that is present but not an integer passes here and is read as 0 by
        // readMaterial.
        if (object.isEmpty() || !object.contains(CEkLatin1String("index")))
            continue;
        SEkMaterialTextureSet material = readMaterial(object, set->folder);
        const int32_t index = material.index;
        // The map is not cleared first, so an index that the set already holds also keeps its old
        // material.
        set->materials.emplace(index, std::move(material));
    }
}
