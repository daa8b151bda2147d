// The descriptors of this library's rows: what the application catalogue
// and the storyboard filters read of them.
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/support/EkEffectDescriptorText.h"

#include <gtest/gtest.h>

namespace {

// Expected parameters are text, one per line: "300 float 70 0..360" is id, type, default and
// range. The progress number of "page curl" is the id of a parameter in its list; rows without one
// have 0. The array parameters show only id and type, and their ids are repeated in the last
// field.
const SEkDescriptorRowCase kRows[] = {
    {"page curl", "flags 0xe3, inputs 1..2, progress 1300",
     "1400 float 0 0..1\n"
     "1300 float 0 0..1\n"
     "300 float 70 0..360\n"
     "400 float 0.5 0.01..1\n"
     "100 menu 0/2\n"
     "500 float 1 0..1\n"
     "600 float 1 0..1\n"
     "700 float 1 0..1\n"
     "800 float 0.4 0..10\n"
     "900 float 0 0..360\n"
     "1000 float 0 0..360\n"
     "1100 float 0 0..360\n"
     "1200 bool true\n",
     "none"},
    {"horror", "flags 0xe1, inputs 1..1, progress 0", "", "none"},
    {"pixel gap fill", "flags 0xe3, inputs 1..1, progress 0", "", "none"},
    {"gpu_compositor",
     "flags 0x1, inputs 1..32, progress 0",
     "-100 int array\n-200 float array\n",
     "none",
     {-100, -200}},
};

class EkBuiltinGeometryEffectRowsTest : public ::testing::TestWithParam<SEkDescriptorRowCase> {
protected:
    // Runs before every row, so the registration must bear repeated calls.
    void SetUp() override { EkRegisterGeometryEffectsOnce(); }
};

TEST_P(EkBuiltinGeometryEffectRowsTest, DescriptorAnswersAsTheEffectDefinesThem)
{
    EkExpectDescriptorRow(GetParam());
}

// Row names such as "page curl" contain spaces, which gtest names do not allow, so a function
// derives the test name.
INSTANTIATE_TEST_SUITE_P(Rows, EkBuiltinGeometryEffectRowsTest, ::testing::ValuesIn(kRows),
                         EkDescriptorRowTestName);

} // namespace
