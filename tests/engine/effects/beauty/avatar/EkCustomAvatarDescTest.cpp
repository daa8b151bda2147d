// The descriptor of "custom avatar" against its parameter table, with its
// "storyboard3d" resolved; its effect needs a resource manager.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarAlignmentInfo.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

TEST(EkCustomAvatarDescTest, DefinesItsTableAndNeedsAManager)
{
    // Both lookups below find the effect by name, so registration has to come first. Each test
    // registers for itself and therefore also passes when run alone.
    EkRegisterBuiltinEffectsOnce();
    EkExpectEngineDescriptorAsTabled(
        {"custom avatar", "flags 0xe7, inputs 1..1, progress 0", "storyboard3d"});
    IEkVideoEffect* effect = nullptr;
    EXPECT_EQ(EkCreateVideoEffect("custom avatar", nullptr, false, nullptr), EkErrNullPointer);
    // The output pointer is valid this time, so the error comes from the null manager, and the
    // failed call must leave no object behind.
    EXPECT_EQ(EkCreateVideoEffect("custom avatar", nullptr, false, &effect), EkErrNullPointer);
    EXPECT_EQ(effect, nullptr);
}

TEST(EkCustomAvatarDescTest, AlignmentStartsAsNineZeros)
{
    EkRegisterBuiltinEffectsOnce();
    EkExpectArbitraryDataCase(
        EkArbitraryDataCase<CEkCustomAvatarAlignmentInfo>("custom avatar", 500, "alignment info"));
    // Checked on a default-constructed object, without any effect or settings involved.
    const CEkCustomAvatarAlignmentInfo alignment;
    for (const float value : alignment.values)
        EXPECT_EQ(value, 0.0f);
}

} // namespace
