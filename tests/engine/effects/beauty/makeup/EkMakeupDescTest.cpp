// The descriptor of "makeup" against its parameter table, with its seven
// sub-effects resolved.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

TEST(EkMakeupDescTest, DefinesItsTableAndResolvesItsSubEffects)
{
    // The descriptor and its sub-effects are found by name, so registration comes first. It may be
    // called by each test, in any order.
    EkRegisterBuiltinEffectsOnce();
    // The last string lists the sub-effects in the order the descriptor resolves them.
    EkExpectEngineDescriptorAsTabled({"makeup", "flags 0xe7, inputs 1..1, progress 0",
                                      "storyboard3d, storyboard, general warp, local highlight, "
                                      "lut, shape mask, blend with mask"});
}

TEST(EkMakeupDescTest, CustomMakeupAndFaceStartAsNewObjects)
{
    EkRegisterBuiltinEffectsOnce();
    // Parameters 100 and 600 hold objects instead of plain values, and each is checked against its
    // own class.
    EkExpectArbitraryDataCase(
        EkArbitraryDataCase<CEkMakeupEffectInfo>("makeup", 100, "makeup effect info"));
    EkExpectArbitraryDataCase(EkArbitraryDataCase<CEkStoryboard3DFakeFaceLandmarks>(
        "makeup", 600, "fake face landmarks"));
}

} // namespace
