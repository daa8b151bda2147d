#pragma once

#include <cstdint>

class CXraTexture;

// Makes the one-row texture that weights shadows (red), midtones (green) and
// highlights (blue) over the brightness range, `count` texels wide, on the
// current render context; one reference for the caller, or null.
using FEkToneWeightTextureFactory = CXraTexture* (*)(int32_t count, float shadowWidth,
                                                     float highlightWidth);

// The texture is made by the 3D storyboard library, which sits above the
// colour effects; start-up installs its factory here so that the tone mode of
// "basic cc" reaches it without a library cycle.
void EkSetToneWeightTextureHook(FEkToneWeightTextureFactory factory);
// The installed factory, or null before start-up installed one.
FEkToneWeightTextureFactory EkToneWeightTextureHook();
