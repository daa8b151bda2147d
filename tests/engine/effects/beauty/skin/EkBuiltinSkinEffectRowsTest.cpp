// The descriptor of "skin color": its parameter table and its dependent
// "lut".
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/support/EkEffectDescriptorText.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(EkBuiltinSkinEffectRowsTest, SkinColorDescriptorAndRefusedEffect)
{
    EkRegisterBuiltinEffectsOnce();
    EkLogCapture log;
    EkExpectDescriptorRow({"skin color", "flags 0xe3, inputs 1..1, progress 0",
                           "500 menu 0/8\n"
                           "200 int 0 0..9\n"
                           "300 float 1 0..1\n"
                           "600 bool true\n"
                           "100 object\n"
                           "400 bool false\n",
                           "lut"});
    EXPECT_FALSE(log.contains("Failed to create effect descriptor")) << log.text();
    EkExpectEffectNotImplemented("skin color");
}

} // namespace
