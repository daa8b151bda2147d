#pragma once

#include "engine/core/text/EkString.h"

#include <vector>

class CEkStoryboard3DModel;

// A texture file of an imported model's materials.
struct SEkStoryboard3DModelTexture {
    CEkString path;          // full
    bool isSequence = false; // a ".caf" image sequence
};

// The textures of every material's diffuse, reflection, normal and specular
// slot, in material and slot order.
std::vector<SEkStoryboard3DModelTexture>
EkStoryboard3DModelTextures(const CEkStoryboard3DModel& model);
// Some material has a normal map or a specular map.
bool EkStoryboard3DModelHasNormalOrSpecularMaps(const CEkStoryboard3DModel& model);
// Some mesh has bones with their per-vertex records.
bool EkStoryboard3DModelIsSkinned(const CEkStoryboard3DModel& model);
