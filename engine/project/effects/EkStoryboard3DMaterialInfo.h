#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

// The five texture files of one material variant; the 3D storyboard effect
// assigns each slot its role.
struct SEkMaterialTextureSet {
    std::array<CEkString, 5> paths;
};

// The texture sets of the materials of a 3D storyboard scene, by material
// name, each material's sets in index order.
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
