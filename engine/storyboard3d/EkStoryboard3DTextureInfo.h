#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>
#include <utility>
#include <vector>

// Recolourings of a 3D scene's diffuse textures: the first entry whose key
// is a prefix of a texture's file name recolours it with the entry's colour.
class CEkStoryboard3DTextureInfo : public CEkFxArbitraryData {
public:
    // 1 recolours by colour offset, anything else by fill colour.
    int32_t mode = 0;
    std::vector<std::pair<CEkString, SEkColor>> entries;
};
