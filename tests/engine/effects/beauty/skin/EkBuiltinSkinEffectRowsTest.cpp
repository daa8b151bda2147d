// The descriptor of "skin color": its parameter table and its dependent
// "lut"; its effect needs a resource manager.
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/support/EkEffectDescriptorText.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// The descriptor row is checked first, because creating the effect looks it up by the same name.
TEST(EkBuiltinSkinEffectRowsTest, SkinColorDescriptorAndEffectWithoutManager)
{
    EkRegisterBuiltinEffectsOnce();
    // Capture starts after registration, so the log searched below holds what was written from
    // here on.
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
    IEkVideoEffect* effect = nullptr;
    EXPECT_EQ(EkCreateVideoEffect("skin color", nullptr, false, nullptr), EkErrNullPointer);
    // With a valid output pointer, the error can no longer come from a null output argument as it
    // could in the call above.
    EXPECT_EQ(EkCreateVideoEffect("skin color", nullptr, false, &effect), EkErrNullPointer);
    EXPECT_EQ(effect, nullptr);
}

} // namespace
