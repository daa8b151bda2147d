/*
 * Checks that effect resource paths resolve to files the engine registers, and that a filled
 * instance hands the engine the right one. The fixture registers effects and resources before each
 * test. One test walks the declarations table; the other creates instances, fills settings for an
 * aspect-ratio index and compares the path strings stored under engine ids.
 */
#include "engine/io/files/EkFile.h"
#include "engine/io/resources/EkResourceBundles.h"
#include "engine/project/EkAspectRatio.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

int aspectRatioIndexOf(float ratio)
{
    return EkAspectRatioFlagToIndex(EkGetAspectRatioFlag(ratio));
}

class EkAppFxResourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterExistingEngineEffects();
        EkRegisterEngineResources();
    }
};

} // namespace

TEST_F(EkAppFxResourcesTest, EveryFixedPathAndVariantIsAnEngineResource)
{
    int paths = 0;
    for (const auto& row : EkReadCatalogueData("declarations.txt")) {
        if (row[0] != "F" || row[3] != "string")
            continue;
        ++paths;
        EXPECT_TRUE(CEkFile::exists(CEkString(row[4].c_str()))) << row[4];
        // Rows with "yes" here also come in aspect-ratio variants, so the files for suffix indices
        // 1 to 6 must exist besides the plain path.
        if (row[5] != "yes")
            continue;
        for (int index = 1; index <= 6; ++index) {
            const CEkString variant = EkAppendAspectRatioSuffix(CEkString(row[4].c_str()), index);
            EXPECT_TRUE(CEkFile::exists(variant)) << EkU8(variant);
        }
    }
    // Pins the number of rows checked, since a table that yielded no matching rows would otherwise
    // pass without a single check.
    EXPECT_EQ(paths, 23);
}

TEST_F(EkAppFxResourcesTest, AWipeReadsTheVariantOfTheRendersAspectRatio)
{
    const EkAppFxDescPtr desc = EkCreateCatalogueDesc("Dip To Black");
    ASSERT_TRUE(desc);
    EXPECT_EQ(EkDeclaredParams(*desc).size(), 9u);
    const EkAppFxInstancePtr instance(desc->createInstance());
    const char* const base = ":/appfx/storyboard/transition/diptoblack/";
    EXPECT_EQ(
        EkU8(EkFilledSettings(instance.get(), aspectRatioIndexOf(9.0f / 16))->GetStringVal(100)),
        std::string(base) + "wipemask9v16.xml");
    // Ratios 2.39 and 16:9 both give a file without a suffix, while 9:16 puts "9v16" before the
    // extension.
    EXPECT_EQ(EkU8(EkFilledSettings(instance.get(), aspectRatioIndexOf(2.39f))->GetStringVal(200)),
              std::string(base) + "wipeoverlay.xml");
    EXPECT_EQ(
        EkU8(EkFilledSettings(instance.get(), aspectRatioIndexOf(16.0f / 9))->GetStringVal(100)),
        std::string(base) + "wipemask.xml");

    // A filter's description has no variants.
    const EkAppFxDescPtr fresh = EkCreateCatalogueDesc("Fresh");
    ASSERT_TRUE(fresh);
    const EkAppFxInstancePtr filter(fresh->createInstance());
    const EkEngineSettingsPtr settings = EkFilledSettings(filter.get(), aspectRatioIndexOf(1.0f));
    EXPECT_EQ(EkU8(settings->GetStringVal(100)), ":/appfx/storyboard/filter/fresh/fx.xml");
    EXPECT_TRUE(settings->GetBooleanVal(300));
}
