// The descriptor of "inflation" against its parameter table, before its
// renderer lands.
#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

TEST(EkInflationEffectDescTest, DefinesItsTableAndRefusesTheEffect)
{
    EkRegisterBuiltinVideoEffects({EkBuiltinSkinEffectRows()});
    EkExpectEngineDescriptorAsTabled({"inflation", "flags 0xe3, inputs 1..1, progress 0", "none"});
    EkExpectEffectNotImplemented("inflation");
}

} // namespace
