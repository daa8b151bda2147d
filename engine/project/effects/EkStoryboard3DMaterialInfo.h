#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>
#include <map>
#include <unordered_map>

// One material's override: its textures (paths used as written), colours
// and surface values.
struct SEkMaterialTextureSet {
    int32_t index = -1;
    CEkString name;
    CEkString diffuseTexture;
    CEkString reflectionTexture;
    CEkString normalTexture;
    CEkString specularTexture;
    SEkColor diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    SEkColor specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    SEkColor ambientColor{0.0f, 0.0f, 0.0f, 1.0f};
    SEkColor emissiveColor{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 20.0f;
    float reflectivity = 0.0f;
    float opacity = 1.0f;
};

// Material overrides of the models of a 3D storyboard scene: by a key that
// prefixes a model file's base name, each model's overrides by material
// index.
class CEkStoryboard3DMaterialInfo : public CEkFxArbitraryData {
public:
    struct NameHash {
        size_t operator()(const CEkString& name) const { return EkHashString(name); }
    };
    using Materials =
        std::unordered_map<CEkString, std::map<int32_t, SEkMaterialTextureSet>, NameHash>;

    Materials& materials() { return m_materials; }
    const Materials& materials() const { return m_materials; }

private:
    Materials m_materials;
};
