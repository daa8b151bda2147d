#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"

#include <cstdint>
#include <map>

using EkMakeupMaterials = std::map<int32_t, SEkMaterialTextureSet>;

// Reads the JSON material file at path into materials (the earlier record of
// a material number stays). Texture paths are joined onto folder. A file
// that cannot be opened or parsed is logged and leaves materials as it was.
void EkReadMakeupMaterialFile(EkMakeupMaterials& materials, const CEkString& path,
                              const CEkString& folder);
