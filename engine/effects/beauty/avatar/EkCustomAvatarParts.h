#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorScene.h"

#include <map>
#include <memory>

struct SEkCustomAvatarPart;
struct SEkCustomAvatarMaterialSet;
using EkCustomAvatarPartRegistry = CEkStoryboardObjectRegistry<SEkCustomAvatarPart>;
using EkCustomAvatarMaterialRegistry = CEkStoryboardObjectRegistry<SEkCustomAvatarMaterialSet>;

// One avatar part (the layers of one description file), shared by path
// through the effect's part registry.
struct SEkCustomAvatarPart {
    EkCustomAvatarPartRegistry* registry = nullptr;
    int32_t slot = 0; // the slot that first opened it
    CEkStoryboard3dAbstractorScene description;
    CEkString path;
    CEkString folder;
};

// One avatar material file, shared by path through the material registry:
// its materials by index, and the base name (file name up to its first dot)
// that the scene's models are matched by.
struct SEkCustomAvatarMaterialSet {
    EkCustomAvatarMaterialRegistry* registry = nullptr;
    int32_t slot = 0;
    CEkString path;
    CEkString folder;
    CEkString baseName;
    std::map<int32_t, SEkMaterialTextureSet> materials;
};

// Fills the set from its avatar material file (JSON, a "materials" array):
// texture paths are taken relative to the file's folder and refused when
// they lead out of it; colours are texts of up to four comma-separated
// numbers, missing components 0; the first material of an index wins and
// one without "index" is dropped. A file that cannot be read or is not JSON
// leaves the set empty after a critical line.
void EkLoadAvatarMaterialSet(const CEkString& path, SEkCustomAvatarMaterialSet* set);

// The colour of a material text such as "0.5,0.5,0.5" (alpha 0 there).
SEkColor EkAvatarMaterialColor(const CEkString& text);
