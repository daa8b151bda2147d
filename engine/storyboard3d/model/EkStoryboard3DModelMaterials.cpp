// Material records of an imported model: the model's own material
// properties, overridden per material by the companion file's "materials"
// or, per draw, by the effect's material info.
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <map>

namespace {

using Material = SEkStoryboard3DSceneMaterial;

// Assimp's texture type and the companion key of each slot, in slot order.
struct SEkSlotSource {
    aiTextureType type;
    const char* key;
};
// Indexed by the values of Material::Slot, so a change to that enum's order must be made here too.
constexpr SEkSlotSource kSlotSources[Material::SlotCount] = {
    {aiTextureType_DIFFUSE, "diffuseTexture"},
    {aiTextureType_REFLECTION, "reflectionTexture"},
    {aiTextureType_NORMALS, "normalTexture"},
    {aiTextureType_SPECULAR, "specularTexture"},
};

// Floor that buildMaterials puts under the shininess, so a zero or negative value from the model
// or its companion becomes 0.01.
constexpr float kMinShininess = 0.01f;

// Paths written on the authoring machine: backslashes become '/', and a path
// that names a drive or the file system's root is looked up by its file name
// beside the model, where the model's textures travel with it.
CEkString modelRelativePath(CEkString path)
{
    path.replace(CEkChar('\\'), CEkChar('/'));
    // The empty test comes first because at(0) needs a character to read.
    const char16_t first = path.isEmpty() ? 0 : path.at(0).unicode();
    // With the slashes already turned, "C:\tex\a.png" ends as "a.png", while the relative
    // "tex\a.png" keeps its folder as "tex/a.png".
    const bool driveLetter = path.size() >= 2 && path.at(1) == CEkChar(':') &&
                             ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
    if (driveLetter || first == '/')
        return path.mid(path.lastIndexOf(CEkChar('/')) + 1);
    return path;
}

CEkString materialString(const aiMaterial* material, const char* key, unsigned type, unsigned index)
{
    // A missing property and an empty one both come back as an empty string, so callers need just
    // one test for "no texture".
    aiString value;
    if (material->Get(key, type, index, value) != AI_SUCCESS)
        return CEkString();
    return CEkString::fromUtf8(value.C_Str(), int(value.length));
}

int32_t mapMode(const aiMaterial* material, const char* key, aiTextureType type)
{
    // A model that gives no mapping mode gets 0, which is wrap.
    int value = 0;
    return material->Get(key, type, 0, value) == AI_SUCCESS ? value : 0;
}

// The override's colour text when it has the key, else the model's colour
// with alpha 1, else `fallback`.
SEkColor materialColor(const aiMaterial* material, const CEkJsonObject* override,
                       const char* overrideKey, const char* modelKey, const SEkColor& fallback)
{
    // The key's presence decides, not its content: once the companion names a colour, the model's
    // own is no longer consulted.
    if (override && override->contains(CEkLatin1String(overrideKey)))
        return EkStringToColor(override->value(CEkLatin1String(overrideKey)).toString());
    aiColor4D color;
    if (material->Get(modelKey, 0, 0, color) == AI_SUCCESS)
        return {color.r, color.g, color.b, 1.0f};
    return fallback;
}

float materialNumber(const aiMaterial* material, const CEkJsonObject* override,
                     const char* overrideKey, const char* modelKey, float fallback)
{
    // Passes 0.0 as the default for a value that is not a number, so such an entry does not lead
    // back to the model's value or to `fallback`.
    if (override && override->contains(CEkLatin1String(overrideKey)))
        return float(override->value(CEkLatin1String(overrideKey)).toDouble(0.0));
    float value = 0.0f;
    return material->Get(modelKey, 0, 0, value) == AI_SUCCESS ? value : fallback;
}

// The companion's override objects by material index; empty objects count
// for nothing and the first object of an index wins.
std::map<int, CEkJsonObject> companionOverrides(const CEkJsonDocument& companion)
{
    std::map<int, CEkJsonObject> overrides;
    if (companion.isNull() || !companion.isObject())
        return overrides;
    const CEkJsonArray list = companion.object().value(CEkLatin1String("materials")).toArray();
    for (int i = 0; i < list.size(); ++i) {
        const CEkJsonObject object = list.at(i).toObject();
        if (!object.isEmpty())
            overrides.emplace(object.value(CEkLatin1String("index")).toInt(0), object);
    }
    return overrides;
}

void setOverridePath(SEkStoryboard3DSceneTextureSlot* slot, const CEkString& path)
{
    // The effect's path is taken as it stands, neither shortened to a file name nor joined to the
    // model's folder as readTextureSlot does.
    slot->path = path;
    slot->isSequence = EkIsCafSource(path);
}

} // namespace

// Appends one record per scene material in scene order, so a position in m_materials is the
// material index that meshes carry. The scene, the companion document, the model folder and the
// reflectivity list must be in place before this runs.
void CEkStoryboard3DModel::buildMaterials()
{
    // Has to live as long as the loop, because `override` points into this map.
    const std::map<int, CEkJsonObject> overrides = companionOverrides(m_companion);
    m_materials.reserve(m_aiScene->mNumMaterials);
    for (unsigned i = 0; i < m_aiScene->mNumMaterials; ++i) {
        const aiMaterial* source = m_aiScene->mMaterials[i];
        const auto found = overrides.find(int(i));
        const CEkJsonObject* override = found == overrides.end() ? nullptr : &found->second;
        Material material;
        for (int slot = 0; slot < Material::SlotCount; ++slot)
            readTextureSlot(source, override, slot, &material.textureSlots[slot]);
        // Each fallback is the value the fresh record already holds, so a property found nowhere
        // keeps the defaults of SEkStoryboard3DSceneMaterial.
        material.diffuseColor =
            materialColor(source, override, "diffuseColor", "$clr.diffuse", material.diffuseColor);
        material.specularColor = materialColor(source, override, "specularColor", "$clr.specular",
                                               material.specularColor);
        material.ambientColor =
            materialColor(source, override, "ambientColor", "$clr.ambient", material.ambientColor);
        material.emissiveColor = materialColor(source, override, "emissiveColor", "$clr.emissive",
                                               material.emissiveColor);
        material.shininess =
            std::max(kMinShininess, materialNumber(source, override, "shininess", "$mat.shininess",
                                                   material.shininess));
        material.opacity =
            materialNumber(source, override, "opacity", "$mat.opacity", material.opacity);
        m_materials.push_back(material);
    }
    // Clears just the paths, after the slots have been read, so map modes stay available to
    // findMaterialOverride. Textures that an effect's material info supplies per draw are not
    // affected by the flag.
    if (m_flags & NoModelTextures)
        for (Material& material : m_materials)
            for (SEkStoryboard3DSceneTextureSlot& slot : material.textureSlots)
                slot.path = CEkString();
}

void CEkStoryboard3DModel::readTextureSlot(const aiMaterial* material,
                                           const CEkJsonObject* override, int slotIndex,
                                           SEkStoryboard3DSceneTextureSlot* slot) const
{
    const SEkSlotSource& source = kSlotSources[slotIndex];
    CEkString path;
    // Textures are all or nothing, unlike colours and numbers: once a material has a companion
    // object, a slot whose key is absent there gets no texture, even if the model names one.
    if (override) {
        path = override->value(CEkLatin1String(source.key)).toString();
    }
    else {
        path = materialString(material, _AI_MATKEY_TEXTURE_BASE, source.type, 0);
        // Some Assimp importers, OBJ among them, report bump maps as height textures, so the
        // normal slot looks there when the model lists no normal map.
        if (path.isEmpty() && slotIndex == Material::Normal)
            path = materialString(material, _AI_MATKEY_TEXTURE_BASE, aiTextureType_HEIGHT, 0);
    }
    // Leaves the slot at its defaults: no texture, wrap in both directions and reflectivity 1.
    if (path.isEmpty())
        return;
    if (slotIndex == Material::Reflection) {
        if (override) {
            if (override->contains(CEkLatin1String("reflectivity")))
                slot->reflectivity =
                    float(override->value(CEkLatin1String("reflectivity")).toDouble(1.0));
        }
        else {
            // The lookup uses the path exactly as the model spells it, before slashes are turned
            // or folders cut, so a listed path must match that spelling. The list goes before the
            // model's own reflectivity property, and with neither the slot keeps 1.
            const auto listed = m_reflectivities.find(path);
            float reflectivity = 1.0f;
            if (listed != m_reflectivities.end())
                slot->reflectivity = listed->second;
            else if (material->Get(AI_MATKEY_REFLECTIVITY, reflectivity) == AI_SUCCESS)
                slot->reflectivity = reflectivity;
        }
    }
    const CEkString relative = modelRelativePath(path);
    slot->path = m_modelDir + relative;
    slot->isSequence = EkIsCafSource(relative);
    // Map modes come from the model's properties even when the companion supplied the path.
    slot->mapModeU = mapMode(material, _AI_MATKEY_MAPPINGMODE_U_BASE, source.type);
    slot->mapModeV = mapMode(material, _AI_MATKEY_MAPPINGMODE_V_BASE, source.type);
}

// Looks for the effect's replacement of one material. `output` is written only when the result is
// true, so on false the caller can still fill it from m_materials.
bool CEkStoryboard3DModel::findMaterialOverride(const CEkStoryboard3DMaterialInfo* info,
                                                int32_t materialIndex,
                                                SEkStoryboard3DSceneMaterial* output) const
{
    if (!info || info->materials().empty())
        return false;
    // The file name (the model path after its folder) up to its first dot.
    const int nameStart = m_modelDir.size();
    // The search starts behind the folder, so a dot in a folder name does not count. With folder
    // "/a.b/" and path "/a.b/head.v2.fbx" the start is 5, the dot is at 9 and the base name is
    // "head". A name without a dot is taken whole.
    const int dot = m_modelPath.indexOf(CEkChar('.'), nameStart);
    const CEkString baseName = m_modelPath.mid(nameStart, dot < 0 ? -1 : dot - nameStart);
    for (const auto& entry : info->materials()) {
        // The key need only be a prefix: "head" also matches a model called "head2". The first
        // matching entry settles the matter, and if it lacks this material index no later entry is
        // tried.
        if (!baseName.startsWith(entry.first))
            continue;
        const auto found = entry.second.find(materialIndex);
        if (found == entry.second.end())
            return false;
        const SEkMaterialTextureSet& override = found->second;
        // Starts from the defaults rather than from the model's record, so nothing but the map
        // modes copied below carries over from the model.
        Material result;
        setOverridePath(&result.textureSlots[Material::Diffuse], override.diffuseTexture);
        setOverridePath(&result.textureSlots[Material::Reflection], override.reflectionTexture);
        setOverridePath(&result.textureSlots[Material::Normal], override.normalTexture);
        setOverridePath(&result.textureSlots[Material::Specular], override.specularTexture);
        result.textureSlots[Material::Reflection].reflectivity = override.reflectivity;
        // The effect can name an index the model does not have; its slots then stay at wrap. The
        // sign is tested before the cast, which would turn a negative index into a huge one.
        if (materialIndex >= 0 && size_t(materialIndex) < m_materials.size())
            for (int slot = 0; slot < Material::SlotCount; ++slot) {
                result.textureSlots[slot].mapModeU =
                    m_materials[size_t(materialIndex)].textureSlots[slot].mapModeU;
                result.textureSlots[slot].mapModeV =
                    m_materials[size_t(materialIndex)].textureSlots[slot].mapModeV;
            }
        result.diffuseColor = override.diffuseColor;
        result.specularColor = override.specularColor;
        result.ambientColor = override.ambientColor;
        result.emissiveColor = override.emissiveColor;
        result.shininess = override.shininess;
        result.opacity = override.opacity;
        *output = result;
        return true;
    }
    return false;
}
