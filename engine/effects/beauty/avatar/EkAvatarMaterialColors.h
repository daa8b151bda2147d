#pragma once

#include <array>

class CEkStoryboard3DTextureInfo;
struct IEkEffectSettings;

// The recolouring the nine material colour parameters of "custom avatar"
// ask for: every group whose alpha is not within 1e-5 of 0 enters its name
// prefix with the colour premultiplied by its alpha; the last group's colour
// is also the background colour (left as it is when that group is unset).
void EkCollectAvatarMaterialColors(IEkEffectSettings* settings, CEkStoryboard3DTextureInfo* colors,
                                   std::array<float, 4>* background);
