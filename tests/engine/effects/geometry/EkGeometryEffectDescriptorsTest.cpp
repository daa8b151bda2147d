// The descriptors of the geometry effects that the application catalogue
// wraps or that other effects render, against their tables.
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/support/EkArbitraryDataCases.h"
#include "tests/support/EkEngineDescriptorTable.h"

#include <gtest/gtest.h>

namespace {

// Descriptors whose effects render already.
const SEkEngineDescriptorCase kRenderedDescriptors[] = {
    {"gpu_positioner", "flags 0x7, inputs 1..1, progress 0",
     "fast blur, gpu_resizer, gpu_compositor, storyboard, storyboard3d, shape mask"},
    {"texture warp", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"shape mask", "flags 0x43, inputs 1..1, progress 0", "gaussian blur"},
    {"mosaic", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"distortion", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"emptiness", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"liquefaction", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"vr rotation", "flags 0x13, inputs 1..1, progress 0", "none"},
    {"water ripple", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"outer glow", "flags 0xe3, inputs 1..1, progress 0", "gaussian blur"},
    {"line", "flags 0x13, inputs 1..1, progress 0", "none"},
    {"vignette", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"kaleido", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"grid", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"multi shots", "flags 0x13, inputs 1..1, progress 0", "none"},
    {"camera distortion", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"optical compensation", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"noise wave", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"point net", "flags 0xe3, inputs 1..1, progress 0", "none"},
    {"set alpha", "flags 0xe1, inputs 2..2, progress 0", "none"},
    {"mask generator", "flags 0x47, inputs 1..1, progress 0", "storyboard, shape mask"},
    {"blend with mask", "flags 0x43, inputs 3..3, progress 0", "none"},
    {"panoramic mapping", "flags 0xc3, inputs 2..2, progress 0", "none"},
    {"general warp", "flags 0xe7, inputs 1..1, progress 0", "none"},
    {"specific warp", "flags 0xe7, inputs 1..1, progress 0", "none"},
};

// Fixture for the tests that run once for each row of a descriptor table. A row carries the
// effect's name, its flags, input range and progress as one text, and the names of its dependents
// as another, so a changed flag or dependent shows up as a text difference.
class EkGeometryEffectDescriptorsTest : public ::testing::TestWithParam<SEkEngineDescriptorCase> {
protected:
    // Dependents live in the colour, storyboard and face libraries too.
    void SetUp() override { EkRegisterGeometryEffectsOnce(); }
};

// Its tests look up their effects by name themselves and take no row, so the fixture derives from
// the plain test class and repeats the registration.
class EkGeometryRegionDataTest : public ::testing::Test {
protected:
    // Has to run before the first lookup, because descriptors are found by name among the
    // registered effects.
    void SetUp() override { EkRegisterGeometryEffectsOnce(); }
};

// Adds no behaviour; it gives the suite its own name, so its rows are instantiated apart from any
// other suite built on the same base.
class EkRenderedGeometryEffectDescriptorsTest : public EkGeometryEffectDescriptorsTest {};

TEST_P(EkRenderedGeometryEffectDescriptorsTest, DefinesItsTableAndResolvesItsDependents)
{
    EkExpectEngineDescriptorAsTabled(GetParam());
}

// gtest accepts only letters, digits and underscores in test names, while rows have names such as
// "texture warp", so a function supplies the name. A new row needs a name that stays distinct from
// the others.
INSTANTIATE_TEST_SUITE_P(Descriptors, EkRenderedGeometryEffectDescriptorsTest,
                         ::testing::ValuesIn(kRenderedDescriptors), EkEngineDescriptorTestName);

TEST_F(EkGeometryRegionDataTest, RegionsAndLandmarksStartAsNewObjectsOfTheirClasses)
{
    // The same id can stand for different things: 200 yields a region info for two effects, while
    // 100 yields a face model set for the specific warp and nothing for the general warp below.
    const SEkArbitraryDataCase cases[] = {
        EkArbitraryDataCase<CEkMaskGeneratorRegionInfo>("gpu_positioner", 3800, "region info"),
        EkArbitraryDataCase<CEkMaskGeneratorRegionInfo>("shape mask", 200, "region info"),
        EkArbitraryDataCase<CEkMaskGeneratorRegionInfo>("mask generator", 200, "region info"),
        EkArbitraryDataCase<CEkFxArbitraryDataFaceModel2DSet>("specific warp", 100,
                                                              "face model set"),
    };
    for (const SEkArbitraryDataCase& row : cases)
        EkExpectArbitraryDataCase(row);
    // The general warp's landmarks are only what a caller sets.
    IEkEffectDescriptor* descriptor = nullptr;
    // Must be an ASSERT, since the lines below call through the pointer.
    ASSERT_EQ(EkCreateVideoEffectDescriptor("general warp", &descriptor), EkOk);
    // Starts as null, so the check holds whether the call writes null or leaves the pointer alone.
    CEkFxArbitraryData* data = nullptr;
    descriptor->CreateArbitraryData(100, &data);
    EXPECT_EQ(data, nullptr);
    // Balances the creation above, as the test holds the descriptor through a raw pointer.
    descriptor->Release();
}

TEST_F(EkGeometryRegionDataTest, FaceModelSetIsCopiedWhole)
{
    // A set that was never filled has to report no faces.
    CEkFxArbitraryDataFaceModel2DSet set;
    EXPECT_EQ(set.snapshot().faceCount, 0);
    // One face with id 7, two landmark values and one weight. The three parts differ in value and
    // length, so a mix-up between them would be noticed.
    set.replace(1, {{7, {1.0f, 2.0f}, {0.5f}}});
    const SEkFaceModel2DList copy = set.snapshot();
    // The count and the list are separate members, so both are checked; the list comes first and
    // stops the test before faces[0] is read from an empty one.
    ASSERT_EQ(copy.faces.size(), 1u);
    EXPECT_EQ(copy.faceCount, 1);
    EXPECT_EQ(copy.faces[0].faceId, 7);
    EXPECT_EQ(copy.faces[0].landmarks, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(copy.faces[0].weights, (std::vector<float>{0.5f}));
}

} // namespace
