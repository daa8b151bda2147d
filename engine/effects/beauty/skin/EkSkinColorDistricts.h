#pragma once

#include <array>
#include <cstdint>

// What automatic skin-colour adjustment does for skin near one reference
// colour: hand the frame to the "lut" sub-effect with a colour table, or run
// the adjustment pass with a preset.
struct SEkSkinColorRule {
    bool useColorTable = false;
    int32_t tableKind = 0; // 0 Nature, 1 fair, 2 bronze, other: no table
    double strength = 0.0;
    int32_t presetType = 0; // 1 to 5; other values: all adjustment constants 0
};

// Five reference colours (Y, Cb, Cr on the 0 to 255 scale; 9999.9 marks an
// empty slot) and the rule of each.
struct SEkSkinColorDistrict {
    static constexpr int32_t kSlots = 5;
    std::array<std::array<float, 3>, kSlots> references;
    std::array<SEkSkinColorRule, kSlots> rules;
};

constexpr int32_t kEkSkinColorDistrictCount = 8;
using EkSkinColorDistricts = std::array<SEkSkinColorDistrict, kEkSkinColorDistrictCount>;

// The eight districts, indexed by the effect's district parameter.
EkSkinColorDistricts EkMakeSkinColorDistricts();

// The constants of the adjustment shader for one preset type.
struct SEkSkinColorPreset {
    float rgbGamma[3] = {0.0f, 0.0f, 0.0f};
    float enhanceFactor = 0.0f;
    float iwRGB = 0.0f;
    float stepLB = 0.0f;
    float stepUB = 0.0f;
    float ifSmooth = 0.0f;
    float blackLight = 0.0f;
};

// Whether the preset type names one of the five presets; the others have
// all constants 0, for which the shader's step has no defined value.
bool EkIsSkinColorPreset(int32_t presetType);
// The constants of a preset type (all 0 for an unknown one).
SEkSkinColorPreset EkSkinColorPresetOf(int32_t presetType);

// BT.709 studio-range Y, Cb, Cr (0 to 1 scale) of an RGB colour in 0 to 1.
std::array<float, 3> EkSkinColorToYCbCr(const float rgb[3]);

// The slot of the district whose reference colour lies nearest the colour
// (weighted YCbCr distance; the first one on ties), with that distance.
struct SEkSkinColorChoice {
    int32_t slot = 0;
    float distance = 0.0f;
};
SEkSkinColorChoice EkChooseSkinColorSlot(const SEkSkinColorDistrict& district, const float rgb[3]);
