// The descriptors of "storyboard" and "storyboard wipe": their parameter
// tables, which the application catalogue and the presets address by id,
// and their dependents, the engine effects behind the storyboard filters.
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "tests/support/EkEffectDescriptorText.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Each test that needs the effects calls this itself, so it also works when run alone.
void registerRowsOnce()
{
    // The initialiser of a function-local static runs once, however many tests call this, so the
    // rows are not registered twice.
    static const bool registered = [] {
        // Colour and geometry rows go in as well, because the storyboard effects depend on filters
        // beyond their own table.
        EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows(),
                                       EkBuiltinStoryboardEffectRows()});
        return true;
    }();
    (void)registered;
}

// One literal shared by both rows. It ends without a comma, so the wipe row can append ",
// storyboard" to it.
#define EK_FILTER_EFFECTS                                                                          \
    "lut, color remap, distortion, basic cc, fast blur, gaussian blur, dir blur, zoom blur, "      \
    "spiral blur, sharpen, shape, vignette, camera distortion, optical compensation, "             \
    "signal generator, texture style, texture warp, noise, static frame, fill color, "             \
    "color offset, grid, water ripple, noise wave, glitter, chromatic aberration, video echo, "    \
    "shape mask, horror, line, multi shots, edge, liquefaction, outer glow, pixel gap fill, hdr, " \
    "line refiner, line color, page curl, mosaic, point net, segmentation, segmentation edge, "    \
    "particle blur, emptiness, plugin video fx"

// A parameter line gives the id, the type, the default and, for numbers, the range: "450 float 1
// 0..1" is id 450 with default 1. Ids need not ascend; 200 stands before 130. The wipe's progress
// 400 is also the id of its 0..1 float, while the plain storyboard has progress 0 and no parameter
// with that id.
const SEkDescriptorRowCase kRows[] = {
    {"storyboard", "flags 0x7, inputs 1..2, progress 0",
     "100 string 2\n"
     "110 string 1\n"
     "120 string 2\n"
     "200 menu 0/3\n"
     "130 float 0 0..8192\n"
     "140 float 0 0..8192\n"
     "300 bool false\n"
     "320 colour 0,0,0,1\n"
     "310 menu 0/2\n"
     "400 bool false\n"
     "450 float 1 0..1\n"
     "500 bool false\n"
     "510 bool false\n"
     "520 int 600 0..3600000\n"
     "530 int 500 0..3600000\n"
     "540 int 500 0..3600000\n"
     "600 bool false\n"
     "610 bool false\n"
     "620 bool false\n"
     "630 float 1 0..16\n"
     "710 float 0 -100000..100000\n"
     "720 float 0 -100000..100000\n"
     "730 float 1 -1000..1000\n"
     "740 float 1 -1000..1000\n"
     "750 float 0 -3.6e+06..3.6e+06\n"
     "800 float 0 -100000..100000\n"
     "900 float 0 -100000..100000\n"
     "910 bool false\n"
     "920 float 90 0..180\n"
     "930 float 180 -180..180\n"
     "940 float 30 0..180\n"
     "950 float 256 0..8192\n"
     "960 float 256 0..8192\n"
     "970 float 1 -1000..1000\n"
     "980 float 1 -1000..1000\n"
     "990 float 0 -3.6e+06..3.6e+06\n"
     "1000 bool false\n"
     "1100 bool false\n"
     "1200 float 1 -1000..1000\n"
     "1300 bool false\n"
     "1400 bool false\n"
     "1500 float 0 -3.6e+06..3.6e+06\n"
     "1600 float 0 -100000..100000\n"
     "1700 float 0 -100000..100000\n"
     "1800 float 0 -100000..100000\n"
     "1900 float 0 -100000..100000\n"
     "1110 int 600 0..3600000\n"
     "1120 int 500 0..3600000\n"
     "1130 int 500 0..3600000\n"
     "1910 bool false\n"
     "1920 float 90 0..180\n"
     "1930 float 180 -180..180\n"
     "1940 float 30 0..180\n"
     "1950 float 256 0..8192\n"
     "1960 float 256 0..8192\n"
     "1970 float 1 -1000..1000\n"
     "1980 float 0 -3.6e+06..3.6e+06\n"
     "2000 string 2\n"
     "2100 string 2\n"
     "2200 string 2\n"
     "3000 string 4\n",
     EK_FILTER_EFFECTS},
    {"storyboard wipe", "flags 0xe7, inputs 2..2, progress 400",
     "100 string 2\n"
     "700 string 1\n"
     "800 string 2\n"
     "200 string 2\n"
     "300 menu 0/3\n"
     "400 float 0 0..1\n"
     "500 bool true\n"
     "600 bool false\n",
     EK_FILTER_EFFECTS ", storyboard"},
};

class EkBuiltinStoryboardEffectRowsTest : public ::testing::TestWithParam<SEkDescriptorRowCase> {
protected:
    // Runs before every row, which costs nothing after the first time.
    void SetUp() override { registerRowsOnce(); }
};

TEST_P(EkBuiltinStoryboardEffectRowsTest, DescriptorAnswersAsTheEffectDefinesThem)
{
    EkExpectDescriptorRow(GetParam());
}

// Both effects need a resource manager (their flags lack 0x10) and an out
// pointer.
TEST(EkBuiltinStoryboardEffectTest, StoryboardIsCreatedOnlyWithAManager)
{
    // Without registration the names would be unknown, and the calls below could fail for that
    // reason instead of the absent manager.
    registerRowsOnce();
    for (const char* name : {"storyboard", "storyboard wipe"}) {
        IEkVideoEffect* effect = nullptr;
        // The null second argument is the manager under test. The flags are 0x7 and 0xe7, and
        // neither has bit 0x10 set.
        EXPECT_EQ(EkCreateVideoEffect(name, nullptr, false, &effect), EkErrNullPointer) << name;
        // A refused creation must leave the caller's pointer null.
        EXPECT_EQ(effect, nullptr) << name;
    }
    // Here the name is valid and only the out pointer is missing.
    EXPECT_EQ(EkCreateStoryboardDesc("storyboard", nullptr), EkErrNullPointer);
}

// Makes one test for each entry of kRows, so a new row is covered without further code.
INSTANTIATE_TEST_SUITE_P(Rows, EkBuiltinStoryboardEffectRowsTest, ::testing::ValuesIn(kRows),
                         EkDescriptorRowTestName);

// Dependents that are registered come with the descriptor; each one not
// built yet is logged and left out, and the descriptor is still made.
TEST(EkBuiltinStoryboardDependentsTest, RegisteredDependentsResolveAndMissingOnesAreLogged)
{
    registerRowsOnce();
    // Capturing starts before the descriptor is made, so that messages about dependents logged
    // during its creation are included.
    EkLogCapture log;
    IEkEffectDescriptor* wipe = nullptr;
    // Stops the test on failure, since wipe is dereferenced from here on.
    ASSERT_EQ(EkCreateVideoEffectDescriptor("storyboard wipe", &wipe), EkOk);
    for (const char* present : {"storyboard", "fast blur", "lut", "color remap", "page curl", "horror"}) {
        IEkEffectDescriptor* dependent = nullptr;
        wipe->GetDependentEffectDescriptor(CEkByteArray(present), &dependent);
        ASSERT_NE(dependent, nullptr) << present;
        // Each lookup hands out a reference of its own, which is given back separately from the
        // one on wipe.
        dependent->Release();
    }
    IEkEffectDescriptor* missing = nullptr;
    // This program registers no face effects: "shape" stands for a dependent not built.
    wipe->GetDependentEffectDescriptor(CEkByteArray("shape"), &missing);
    EXPECT_EQ(missing, nullptr);
    // The line break pins the end of the name; without it "shape mask" would match as well.
    EXPECT_TRUE(log.contains("Failed to create effect descriptor: shape\n"));
    EXPECT_FALSE(log.contains("Failed to create effect descriptor: storyboard\n"));
    // No line break here, so any message whose name begins with "fast blur" would fail the check.
    EXPECT_FALSE(log.contains("Failed to create effect descriptor: fast blur"));
    wipe->Release();
}

} // namespace
