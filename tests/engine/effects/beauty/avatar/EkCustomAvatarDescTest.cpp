// The descriptor of "custom avatar" against its parameter table, with its
// "storyboard3d" resolved, before its renderer lands.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarAlignmentInfo.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

TEST(EkCustomAvatarDescTest, DefinesItsTableAndResolvesItsStoryboard)
{
    EkRegisterBuiltinEffectsOnce();
    EkExpectEngineDescriptorAsTabled(
        {"custom avatar", "flags 0xe7, inputs 1..1, progress 0", "storyboard3d"});
    EkExpectEffectNotImplemented("custom avatar");
}

TEST(EkCustomAvatarDescTest, AlignmentStartsAsNineZeros)
{
    EkRegisterBuiltinEffectsOnce();
    EkExpectArbitraryDataCase(
        EkArbitraryDataCase<CEkCustomAvatarAlignmentInfo>("custom avatar", 500, "alignment info"));
    const CEkCustomAvatarAlignmentInfo alignment;
    for (const float value : alignment.values)
        EXPECT_EQ(value, 0.0f);
}

} // namespace
