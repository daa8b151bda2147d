/*
 * Holds the reference skin colours and rules of automatic mode, the shader constants of the
 * presets, and the search for the nearest reference. A caller picks a district, passes it to
 * EkChooseSkinColorSlot with an RGB colour, and uses the returned slot to index the rules of that
 * same district. The rule then names either a colour table or a preset type, whose constants
 * EkSkinColorPresetOf gives. References stay on the 0 to 255 scale in the tables and are brought
 * to 0 to 1 during the search.
 */
#include "engine/effects/beauty/skin/EkSkinColorDistricts.h"

#include <cmath>
#include <limits>

namespace {

// Far outside 0 to 255, so an empty slot loses to any filled one: its distance comes to about 25,
// while a filled slot stays below 0.65 for colours in 0 to 1.
constexpr float kEmpty = 9999.9f;

struct SReference {
    float y, cb, cr;
    SEkSkinColorRule rule;
};

// The values follow the member order of SEkSkinColorRule, so kind and strength come before the
// preset type, which stays 0 and names no preset.
SEkSkinColorRule table(int32_t kind, double strength)
{
    return {true, kind, strength, 0};
}
SEkSkinColorRule preset(int32_t type, double strength)
{
    return {false, 0, strength, type};
}

// The list may hold at most kSlots references, because each one is written to the next slot of
// fixed arrays. The index affects nothing but the strength of the empty slots.
SEkSkinColorDistrict district(int32_t index, std::initializer_list<SReference> filled)
{
    SEkSkinColorDistrict made;
    // Empty slots are never nearest; their rule adjusts nothing.
    const SEkSkinColorRule empty = preset(0, index == 0 ? 1.0 : 0.0);
    int32_t slot = 0;
    for (; slot < SEkSkinColorDistrict::kSlots; ++slot) {
        made.references[size_t(slot)] = {kEmpty, kEmpty, kEmpty};
        made.rules[size_t(slot)] = empty;
    }
    slot = 0;
    for (const SReference& reference : filled) {
        made.references[size_t(slot)] = {reference.y, reference.cb, reference.cr};
        made.rules[size_t(slot)] = reference.rule;
        ++slot;
    }
    return made;
}

} // namespace

EkSkinColorDistricts EkMakeSkinColorDistricts()
{
    // The position in this list is what the district parameter selects, so the order must stay as
    // it is; the number passed to district() does not place the entry.
    return {{
        district(0, {{174.51216f, 117.96122f, 144.45045f, table(0, 0.35)},
                     {146.01488f, 110.92619f, 152.49356f, table(0, 0.7)},
                     {128.89626f, 106.701546f, 155.22812f, table(0, 0.5)},
                     {75.87115f, 118.01181f, 153.13608f, preset(4, 1.0)}}),
        district(1, {{174.52248f, 117.95865f, 144.45058f, table(0, 0.35)},
                     {145.99516f, 110.83669f, 153.62682f, table(0, 0.7)},
                     {134.90036f, 106.66176f, 155.29852f, table(0, 0.5)},
                     {96.95191f, 117.96789f, 146.32059f, table(0, 0.25)}}),
        district(2, {{166.49088f, 118.06846f, 144.20778f, preset(3, 1.0)},
                     {160.60579f, 114.74135f, 149.85254f, table(0, 0.5)},
                     {136.90366f, 108.37141f, 154.44798f, preset(2, 1.0)},
                     {121.435745f, 107.02629f, 157.92035f, preset(4, 1.0)},
                     {96.98491f, 117.966194f, 146.3186f, preset(5, 1.0)}}),
        district(3, {{166.21713f, 118.07099f, 144.22162f, preset(3, 0.7)},
                     {136.21078f, 108.43785f, 154.3099f, preset(2, 1.0)},
                     {120.596466f, 107.20922f, 157.7237f, preset(4, 0.7)},
                     {120.596466f, 107.20922f, 157.7237f, table(2, 0.7)}}),
        district(4, {{166.21713f, 118.07099f, 144.22162f, preset(3, 1.0)},
                     {158.44841f, 114.85076f, 149.65984f, table(0, 0.5)},
                     {136.21078f, 108.43785f, 154.3099f, preset(2, 1.0)},
                     {106.94519f, 113.93664f, 150.69203f, preset(4, 1.0)}}),
        district(5, {{166.21713f, 118.07099f, 144.22162f, table(0, 0.35)},
                     {135.83347f, 108.492004f, 154.43713f, preset(2, 1.0)},
                     {110.24801f, 112.00362f, 152.5757f, preset(4, 0.5)}}),
        district(6, {{166.86725f, 118.02248f, 144.35794f, table(0, 0.35)},
                     {135.83347f, 108.492004f, 154.43713f, table(0, 0.5)},
                     {110.24801f, 112.00362f, 152.5757f, preset(4, 0.5)}}),
        district(7, {{162.38087f, 116.688675f, 146.66272f, table(0, 0.5)},
                     {136.90366f, 108.37141f, 154.44798f, preset(2, 0.7)},
                     {120.596466f, 107.20922f, 157.7237f, preset(4, 1.0)},
                     {96.83007f, 118.09495f, 146.07877f, preset(5, 1.0)}}),
    }};
}

bool EkIsSkinColorPreset(int32_t presetType)
{
    return presetType >= 1 && presetType <= 5;
}

SEkSkinColorPreset EkSkinColorPresetOf(int32_t presetType)
{
    static const SEkSkinColorPreset kPresets[5] = {
        {{0.6f, 0.74f, 0.8f}, 0.0f, 0.35f, 0.05f, 0.9f, 0.0f, 0.0f},
        {{0.69f, 0.79f, 0.84f}, 0.0f, 0.35f, 0.05f, 0.9f, 0.0f, 0.0f},
        {{0.73f, 0.95f, 1.2f}, 0.6f, 0.35f, 0.05f, 0.95f, 1.0f, 0.0f},
        {{0.88f, 1.1f, 1.25f}, 0.2f, 0.26f, 0.05f, 0.9f, 1.0f, 0.08f},
        {{0.9f, 1.12f, 1.35f}, 0.3f, 0.26f, 0.05f, 0.9f, 1.0f, 0.08f},
    };
    // Type 1 maps to row 0 and type 5 to row 4; the range test runs first, so the table is not
    // indexed with any other type.
    return EkIsSkinColorPreset(presetType) ? kPresets[presetType - 1] : SEkSkinColorPreset();
}

std::array<float, 3> EkSkinColorToYCbCr(const float rgb[3])
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    // White gives Y = 0.8588 + 0.0627 = 0.9216, which is 235 / 255. The Cb and Cr factors each sum
    // to about 0, so every grey lands on 128 / 255 in both.
    return {0.18259f * r + 0.61423f * g + 0.06201f * b + 16.0f / 255.0f,
            -0.10064f * r - 0.33857f * g + 0.43922f * b + 128.0f / 255.0f,
            0.43922f * r - 0.39894f * g - 0.04027f * b + 128.0f / 255.0f};
}

SEkSkinColorChoice EkChooseSkinColorSlot(const SEkSkinColorDistrict& district, const float rgb[3])
{
    const std::array<float, 3> ycbcr = EkSkinColorToYCbCr(rgb);
    // Mid grey (0.5, 0.5, 0.5) in district 0 lies about 0.063, 0.053, 0.056 and 0.070 from the
    // four filled slots, so slot 1 wins and its rule asks for table kind 0 at strength 0.7.
    SEkSkinColorChoice choice{0, std::numeric_limits<float>::infinity()};
    for (int32_t slot = 0; slot < SEkSkinColorDistrict::kSlots; ++slot) {
        const std::array<float, 3>& reference = district.references[size_t(slot)];
        // The weights make a chroma difference count roughly one and a half times as much as an
        // equal luma difference, so brightness matters less than tone.
        const float dy = 0.283f * (reference[0] / 255.0f - ycbcr[0]);
        const float dcb = 0.416f * (reference[1] / 255.0f - ycbcr[1]);
        const float dcr = 0.411f * (reference[2] / 255.0f - ycbcr[2]);
        const float distance = std::sqrt(dy * dy + dcb * dcb + dcr * dcr);
        // A colour holding NaN fails every comparison and leaves slot 0 with an infinite distance.
        if (distance < choice.distance)
            choice = {slot, distance};
    }
    return choice;
}
