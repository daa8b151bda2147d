// The descriptors of "storyboard3d" and "particle": their parameter tables,
// which the application catalogue and the 3D transitions address by id, and
// the empty data objects the 3D storyboard hands out for its object ids.
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"
#include "tests/engine/storyboard3d/EkStoryboard3DEffectsRegistered.h"
#include "tests/support/EkEffectDescriptorText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The filters of image sources and the texture recolouring render through
// the engine effects behind the storyboard filters.
#define EK_FILTER_EFFECTS                                                                          \
    "lut, color remap, distortion, basic cc, fast blur, gaussian blur, dir blur, zoom blur, "      \
    "spiral blur, sharpen, shape, vignette, camera distortion, optical compensation, "             \
    "signal generator, texture style, texture warp, noise, static frame, fill color, "             \
    "color offset, grid, water ripple, noise wave, glitter, chromatic aberration, video echo, "    \
    "shape mask, horror, line, multi shots, edge, liquefaction, outer glow, pixel gap fill, hdr, " \
    "line refiner, line color, page curl, mosaic, point net, segmentation, segmentation edge, "    \
    "particle blur, emptiness, plugin video fx"

// In the parameter tables a line gives the id, the type, then the default and range where there is
// one: "1100 float 20.4079 1..175" is id 1100, default 20.4079, range 1 to 175. The ids closing
// the first row repeat its two float arrays; the particle row has none and leaves that list out.
const SEkDescriptorRowCase kRows[] = {
    {"storyboard3d",
     "flags 0x7, inputs 1..2, progress 300",
     "100 string 2\n"
     "125 string 1\n"
     "150 string 2\n"
     "200 colour 0,0,0,1\n"
     "250 bool false\n"
     "300 float 0 0..1\n"
     "400 bool false\n"
     "500 object\n"
     "600 point3d 0,1,0\n"
     "1000 bool false\n"
     "1050 int -1 -1..10000\n"
     "1100 float 20.4079 1..175\n"
     "1110 float 1 1..1e+06\n"
     "1120 float 10000 1..1e+06\n"
     "1200 bool false\n"
     "1300 string 2\n"
     "1350 object\n"
     "1400 bool false\n"
     "1500 object\n"
     "1600 object\n"
     "1700 object\n"
     "1800 object\n"
     "1900 object\n"
     "2000 bool false\n"
     "2100 bool true\n"
     "2200 bool false\n"
     "-1000 float array\n"
     "-1100 float array\n",
     EK_FILTER_EFFECTS,
     {-1000, -1100}},
    {"particle", "flags 0x7, inputs 1..1, progress 0",
     "100 string 2\n"
     "110 string 1\n"
     "120 string 2\n"
     "130 float 0 0..2\n",
     "none"},
};

class EkBuiltinStoryboard3DEffectRowsTest : public ::testing::TestWithParam<SEkDescriptorRowCase> {
protected:
    // Runs before each case, which is harmless although the registry takes one registration: the
    // function-local static in the helper makes later calls do nothing.
    void SetUp() override { EkRegisterStoryboard3DEffectsOnce(); }
};

TEST_P(EkBuiltinStoryboard3DEffectRowsTest, DescriptorAnswersAsTheEffectDefinesThem)
{
    EkExpectDescriptorRow(GetParam());
}

// Both effects draw, but only with a resource manager: their flags lack 0x10.
TEST_P(EkBuiltinStoryboard3DEffectRowsTest, EffectIsRefusedWithoutManager)
{
    // The pointer starts null and must still be null after the refused call, so a caller that
    // ignores the error code has no half-made effect to release.
    IEkVideoEffect* effect = nullptr;
    EXPECT_EQ(EkCreateVideoEffect(GetParam().name, nullptr, false, &effect), EkErrNullPointer);
    EXPECT_EQ(effect, nullptr);
    // A null result slot gives the same error code instead of being written through.
    EXPECT_EQ(EkCreateVideoEffect(GetParam().name, nullptr, false, nullptr), EkErrNullPointer);
}

// Two rows and two TEST_P bodies make four cases. A descriptor added to the rows gets both checks
// without further code.
INSTANTIATE_TEST_SUITE_P(Rows, EkBuiltinStoryboard3DEffectRowsTest, ::testing::ValuesIn(kRows),
                         EkDescriptorRowTestName);

// Pairs a parameter id with a test for the class its data object must have. The predicate is a
// std::function because the classes differ from case to case while the array needs one element
// type.
struct SDataCase {
    int32_t id;
    std::function<bool(CEkFxArbitraryData*)> isExpectedClass;
};

// Answers by dynamic_cast, so a class derived from T passes too, and a null pointer gives false.
template <typename T>
std::function<bool(CEkFxArbitraryData*)> isA()
{
    return [](CEkFxArbitraryData* data) { return dynamic_cast<T*>(data) != nullptr; };
}

TEST(EkStoryboard3DArbitraryDataTest, ObjectIdsGiveTheirEmptyObjectsAndOtherIdsNull)
{
    // This test does not use the fixture, so it registers by itself; it then also works when run
    // alone through a filter.
    EkRegisterStoryboard3DEffectsOnce();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("storyboard3d", &descriptor), EkOk);
    // These are the seven ids that the storyboard3d table lists as "object". A new object
    // parameter needs a line in both places.
    const SDataCase cases[] = {
        {500, isA<CEkStoryboard3DSceneAnimInfo>()},
        {1350, isA<CEkStoryboard3DFakeFaceLandmarks>()},
        {1500, isA<CEkStoryboard3DMorphingInfo>()},
        {1600, isA<CEkStoryboard3DSceneTexControlInfo>()},
        {1700, isA<CEkStoryboard3DMaterialInfo>()},
        {1800, isA<CEkStoryboard3DTextureInfo>()},
        {1900, isA<CEkStoryboard3DBoneOpInfo>()},
    };
    for (const SDataCase& c : cases) {
        // Starts null, so a call that stores nothing is caught by the assertion before the pointer
        // is used.
        CEkFxArbitraryData* data = nullptr;
        descriptor->CreateArbitraryData(c.id, &data);
        ASSERT_NE(data, nullptr) << c.id;
        EXPECT_TRUE(c.isExpectedClass(data)) << c.id;
        // A count of one means the caller holds the sole reference, which the release below gives
        // back.
        EXPECT_EQ(data->refCount(), 1) << c.id;
        data->release();
    }
    // A 3-D point and an unknown id store null over what the slot held.
    CEkFxArbitraryData* held = new CEkStoryboard3DSceneAnimInfo();
    // 600 is the point3d of the table and 12345 is not in it. The slot is filled with a live
    // object first, so a null afterwards proves that the call wrote to it.
    for (int32_t id : {600, 12345}) {
        CEkFxArbitraryData* data = held;
        descriptor->CreateArbitraryData(id, &data);
        EXPECT_EQ(data, nullptr) << id;
    }
    // The loop handed out plain copies of this pointer without adding references, so one release
    // is due here. It relies on the call overwriting the slot without releasing what was in it.
    held->release();
    // A null slot must be tolerated. There is no result to compare: the check is that the call
    // returns.
    descriptor->CreateArbitraryData(500, nullptr);
    descriptor->Release();
}

} // namespace
