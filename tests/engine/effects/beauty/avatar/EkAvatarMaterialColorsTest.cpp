// The material colour parameters of "custom avatar" as texture recolourings.
#include "engine/effects/beauty/avatar/EkAvatarMaterialColors.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/avatar/EkCustomAvatar.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"

#include <gtest/gtest.h>

namespace {

// Colours set on a real settings object are collected into a list of prefix and premultiplied
// colour, while the background colour is also written to a separate record. The first pass checks
// which groups enter and in what order, the second that a clear background leaves the record
// alone.
TEST(EkAvatarMaterialColorsTest, SetGroupsEnterTheirPrefixPremultiplied)
{
    // The effect is created by name, so the registration has to come first.
    EkRegisterBuiltinEffectsOnce();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("custom avatar", &descriptor), EkOk);
    IEkEffectSettings* settings = nullptr;
    ASSERT_EQ(descriptor->CreateSettings(&settings), EkOk);
    descriptor->Release();
    // Skin half transparent, lip nearly clear (skipped), hair opaque, the
    // background half transparent red.
    settings->SetColorVal(2200, SEkColor{0.8f, 0.6f, 0.4f, 0.5f});
    settings->SetColorVal(2700, SEkColor{1.0f, 0.0f, 0.0f, 0.000005f});
    settings->SetColorVal(2900, SEkColor{0.2f, 0.1f, 0.0f, 1.0f});
    settings->SetColorVal(3000, SEkColor{1.0f, 0.0f, 0.0f, 0.5f});
    CEkStoryboard3DTextureInfo colors;
    std::array<float, 4> background{};
    EkCollectAvatarMaterialColors(settings, &colors, &background);
    // Four colours were set, but the one with an alpha near zero is dropped.
    ASSERT_EQ(colors.entries.size(), 3u);
    EXPECT_EQ(colors.entries[0].first, CEkString("avatar_skin_"));
    EXPECT_FLOAT_EQ(colors.entries[0].second.red, 0.4f);
    EXPECT_FLOAT_EQ(colors.entries[0].second.blue, 0.2f);
    EXPECT_FLOAT_EQ(colors.entries[0].second.alpha, 0.5f);
    EXPECT_EQ(colors.entries[1].first, CEkString("avatar_hair_"));
    EXPECT_EQ(colors.entries[2].first, CEkString("avatar_background_"));
    EXPECT_EQ(background, (std::array<float, 4>{0.5f, 0.0f, 0.0f, 0.5f}));

    // Without a background colour the record keeps its own.
    settings->SetColorVal(3000, SEkColor{1.0f, 1.0f, 1.0f, 0.0f});
    CEkStoryboard3DTextureInfo again;
    // Distinct non-zero values, so that any overwriting would show.
    std::array<float, 4> kept{0.1f, 0.2f, 0.3f, 0.4f};
    EkCollectAvatarMaterialColors(settings, &again, &kept);
    EXPECT_EQ(kept, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    // Skin and hair are still set; just the background has gone.
    EXPECT_EQ(again.entries.size(), 2u);
    settings->Release();
}

} // namespace
