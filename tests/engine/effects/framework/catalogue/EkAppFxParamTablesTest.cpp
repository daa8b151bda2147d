// The colour and tone, blur and stylise rows over their engine effects: what
// an instance stores and hands the engine, beyond the declaration tables
// that EkAppFxDeclarationsTest checks.
#include "engine/effects/color/EkFxValueArray.h"
#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"
#include "engine/io/files/EkFile.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkParamTableData.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

using EkAppFxParamTablesTest = EkAppFxInstancesTest;

// Gives a colour the tables' text form, such as "0,0,0,1", so that a failed comparison is
// readable.
std::string colourText(const SEkColor& colour)
{
    return EkParamTableValue(SEkFxParamVal::fromColor(colour));
}

} // namespace

// Out-of-range values are held to the engine's range by the instance, which
// hands the held value to the engine id behind the display name.
TEST_F(EkAppFxParamTablesTest, ValuesAreClampedToTheEngineRangeAndReachTheirEngineId)
{
    // The last two numbers are the value written and the value expected back. Values in range pass
    // unchanged, such as -0.5 for "Softeness Amendment", and the others stop at a limit:
    // "Blackpoint" 12 becomes 10 and "Tex Scale" 0 becomes 0.001. "Echo Frame Count" is tried at
    // both ends, where 1 becomes 2 and 30 becomes 22.
    const SEkAppFxClampCase rows[] = {
        {"Color Property", "Brightness", 500, 1.5, 1.5},
        {"Color Property", "Saturation", 100, 2, 2},
        {"Color Property", "Contrast", 200, 3, 3},
        {"BasicImageAdjust", "Blackpoint", 600, 12, 10},
        {"BasicImageAdjust", "Contrast", 500, 12, 1},
        {"Fast Blur", "Radius", 100, 100, 64},
        {"Gaussian Blur", "Radius", 100, 100, 100},
        {"Point Net", "Tex Scale", 200, 0, 0.001},
        {"Master Keyer", "Softeness Amendment", 200, -0.5, -0.5},
        {"Definition", "Highlight Boost", 110, 0.25, 0.25},
        {"Bilateral Filter", "Sample Count", 300, 2, 3},
        {"Video Echo", "Echo Frame Count", 100, 1, 2},
        {"Video Echo", "Echo Frame Count", 100, 30, 22},
        {"Video Echo", "Echo Frame Interval", 200, 9, 5},
        {"Static Frame", "Interval", 200, 2000000000, 1000000000},
    };
    // Every row gets a fresh instance, so no value carries over from the row before. The fixture
    // owns them all, which keeps the raw pointers valid until the test ends.
    for (const SEkAppFxClampCase& row : rows)
        EkExpectClampedValueReachesEngine(instanceOf(row.effect), row);
}

// "Color Property" is three master controls of "basic cc": its brightness is
// what "CC Basic" calls the master gain.
TEST_F(EkAppFxParamTablesTest, ColorPropertyBrightnessIsTheMasterGain)
{
    CEkAppFxInstance* property = instanceOf("Color Property");
    // Far above the upper limit, so both the instance and the engine must show 10.
    property->setFloatVal("Brightness", 500);
    EXPECT_EQ(property->getFloatVal("Brightness"), 10.0);
    const EkEngineSettingsPtr settings = EkFilledSettings(property);
    EXPECT_EQ(settings->GetFloatVal(500), 10.0);
    // Writing the brightness must not disturb its neighbours: id 100, the saturation, still has
    // its default.
    EXPECT_EQ(settings->GetFloatVal(100), 1.0);

    CEkAppFxInstance* basic = instanceOf("CC Basic");
    basic->setFloatVal("Master Gain Master", 1.5);
    // The same engine id 500 is reached here under another display name.
    EXPECT_EQ(EkFilledSettings(basic)->GetFloatVal(500), 1.5);
    EXPECT_EQ(basic->getDescriptor()->findParamDef("Shadows Gain Blue")->id, 2200);
}

TEST_F(EkAppFxParamTablesTest, TheSoftnessAmendmentKeepsItsStoredSpelling)
{
    CEkAppFxInstance* keyer = instanceOf("Master Keyer");
    const CEkAppFxDesc* desc = keyer->getDescriptor();
    ASSERT_NE(desc->findParamDef("Softeness Amendment"), nullptr);
    EXPECT_EQ(desc->findParamDef("Softeness Amendment")->id, 200);
    // Names are matched exactly, so the usual spelling finds nothing. Renaming the parameter would
    // break whoever looks it up by the stored name, as the clamp rows above do.
    EXPECT_EQ(desc->findParamDef("Softness Amendment"), nullptr);
}

// Menus start at the engine's default item and are chosen by item name.
TEST_F(EkAppFxParamTablesTest, MenusAreChosenByItemName)
{
    // The index counts from 0 in the engine's item order, so "RGB Mode" with index 2 is the third
    // item of its menu.
    const struct {
        const char* effect;
        const char* menu;
        int32_t engineId;
        const char* first;
        const char* chosen;
        uint32_t index;
    } menus[] = {
        {"Master Keyer", "Keyer Mode", 700, "Master Mode", "RGB Mode", 2},
        {"Line Color", "Postprocess Type", 500, "None", "Glow", 1},
        {"Line Color", "Fill Mode", 100, "Color", "Gradient", 1},
        {"Line Refiner", "Fill Mode", 400, "Color", "Gradient", 1},
    };
    for (const auto& row : menus) {
        SCOPED_TRACE(std::string(row.effect) + " " + row.menu);
        CEkAppFxInstance* instance = instanceOf(row.effect);
        EXPECT_EQ(EkU8(instance->getMenuVal(row.menu)), row.first);
        // Zero fits every row because the name in "first" is the item at index 0.
        EXPECT_EQ(EkFilledSettings(instance)->GetMenuVal(row.engineId), 0u);
        instance->setMenuValByName(row.menu, row.chosen);
        EXPECT_EQ(EkU8(instance->getMenuVal(row.menu)), row.chosen);
        // The choice was made by name, and this shows that the settings carry it as the matching
        // index.
        EXPECT_EQ(EkFilledSettings(instance)->GetMenuVal(row.engineId), row.index);
    }
}

TEST_F(EkAppFxParamTablesTest, DefaultColoursReachTheEngine)
{
    // No colour is set on the instances, so both reads below show defaults. The one of "Edge", for
    // example, must be "1,1,1,1" in the instance and again at engine id 500.
    const struct {
        const char* effect;
        const char* param;
        int32_t engineId;
        const char* colour;
    } colours[] = {
        {"Color Offset", "Color", 100, "0,0,0,0"},
        {"Fill Color", "Color", 100, "0,0,0,0"},
        {"Vignette", "Color", 110, "0,0,0,1"},
        {"Master Keyer", "Key Color", 100, "0,0,0,0"},
        {"Edge", "Color", 500, "1,1,1,1"},
        {"Line Color", "Color", 200, "0,0,0,1"},
        {"Line Stroking", "Line Color", 300, "0,0,0,0"},
        {"Line Stroking", "Background Color", 400, "1,1,1,1"},
    };
    for (const auto& row : colours) {
        SCOPED_TRACE(std::string(row.effect) + " " + row.param);
        CEkAppFxInstance* instance = instanceOf(row.effect);
        EXPECT_EQ(colourText(instance->getColorVal(row.param)), row.colour);
        SEkColor engine;
        EkFilledSettings(instance)->GetColorVal(row.engineId, &engine);
        EXPECT_EQ(colourText(engine), row.colour);
    }
}

// The per-echo opacities and colours start empty: the instance holds no
// object and the engine effect makes a float array and a colour array.
TEST_F(EkAppFxParamTablesTest, VideoEchoKeepsItsEchoesInArrays)
{
    CEkAppFxInstance* echo = instanceOf("Video Echo");
    // The default of 15 lies within the limits of 2 and 22 that the clamp rows show for this
    // parameter.
    EXPECT_EQ(echo->getIntVal("Echo Frame Count"), 15);
    EXPECT_EQ(echo->getIntVal("Echo Frame Interval"), 1);
    for (const char* param : {"Opacity Array", "Color Array"}) {
        CEkFxArbitraryData* data = echo->getArbDataVal(param);
        EXPECT_EQ(data, nullptr) << param;
        // A returned object comes with a reference for the caller, so it is released even when the
        // expectation above has failed.
        if (data)
            data->release();
    }

    IEkEffectDescriptor* engine = nullptr;
    echo->getDescriptor()->getEngineEffectDescriptor(&engine);
    ASSERT_NE(engine, nullptr);
    CEkFxArbitraryData* opacities = nullptr;
    CEkFxArbitraryData* colours = nullptr;
    // Id 300 makes the array for the opacities and id 400 the one for the colours.
    engine->CreateArbitraryData(300, &opacities);
    engine->CreateArbitraryData(400, &colours);
    // The arrays are used further on without this reference, as they are counted objects of their
    // own.
    engine->Release();
    // Checks the real type and rules out null at once, which is what makes the static_casts below
    // valid.
    ASSERT_NE(dynamic_cast<CEkFloatArray*>(opacities), nullptr);
    ASSERT_NE(dynamic_cast<CEkColorArray*>(colours), nullptr);
    EXPECT_TRUE(static_cast<CEkFloatArray*>(opacities)->values().empty());
    EXPECT_TRUE(static_cast<CEkColorArray*>(colours)->values().empty());

    // An array the user filled reaches the engine as the same object.
    static_cast<CEkFloatArray*>(opacities)->values() = {1.0f, 0.5f, 0.25f};
    echo->setArbDataVal("Opacity Array", opacities);
    CEkFxArbitraryData* handed = nullptr;
    // The settings are a temporary that ends with this statement, so the array handed out must
    // carry its own reference, which is released below.
    EkFilledSettings(echo)->GetArbDataVal(300, &handed);
    EXPECT_EQ(handed, opacities);
    if (handed)
        handed->release();
    // Gives back the references from CreateArbitraryData, which are separate from the one released
    // through "handed".
    opacities->release();
    colours->release();
}

TEST_F(EkAppFxParamTablesTest, SetAlphaAnswersItsAlphaFileAsItsOneAuxiliaryFile)
{
    CEkAppFxInstance* setAlpha = instanceOf("Set Alpha");
    // The count is 1 even while no file is set; the path at index 0 is then empty.
    EXPECT_EQ(setAlpha->getAuxiliaryFileCount(), 1);
    EXPECT_EQ(EkU8(setAlpha->getAuxiliaryFilePath(0)), "");
    setAlpha->setStringVal("Alpha File", CEkString("/media/mask.png"));
    EXPECT_EQ(EkU8(setAlpha->getAuxiliaryFilePath(0)), "/media/mask.png");
    // Index 1 lies past the only file and is answered with an empty path.
    EXPECT_EQ(EkU8(setAlpha->getAuxiliaryFilePath(1)), "");
    EXPECT_EQ(EkU8(EkFilledSettings(setAlpha)->GetStringVal(100)), "/media/mask.png");
}

namespace {

// The keyer's table with two deliberately wrong rows in the middle: an id
// the engine effect lacks and a menu of the wrong size.
inline constexpr SEkAppFxDescTraits kEkWrongKeyerAppFx =
    EkVideoAppFx("Wrong Keyer", "master keyer");
// Right rows stand before and after the wrong ones, so the test can tell a skipped row from a
// declaration that stops at the first error.
class EkWrongKeyerAppFxDesc final : public CEkCatalogueAppFxDesc<kEkWrongKeyerAppFx> {
protected:
    void defineParams() override
    {
        // Two items are too few: the menu test above picks "RGB Mode" at index 2 of engine
        // parameter 700, so that menu has at least three.
        const char* const twoModes[][2] = {{"Master Mode", "Master Mode"},
                                           {"Hsv Mode", "Hsv Mode"}};
        EkDeclareAppFxParams(this, {
                                       {"Key Color", 100},
                                       {"Softness Amendment", 250},
                                       EkMenuDecl("Keyer Mode", 700, twoModes),
                                       {"Aperture", 800},
                                   });
    }
};

} // namespace

TEST_F(EkAppFxParamTablesTest, AWrongRowIsLoggedAndLeftOutWhileTheOthersAreDeclared)
{
    // The rows are declared while the descriptor is being created, so the capture has to be
    // running by then.
    EkLogCapture log;
    const EkAppFxDescPtr desc(EkCreateCatalogueAppFxDesc<EkWrongKeyerAppFxDesc>());
    ASSERT_TRUE(desc);
    EXPECT_EQ(log.text(), "Invalid effect parameter id 250 for Wrong Keyer\n"
                          "Engine parameter 700 of Wrong Keyer is not a menu of 2 items\n");
    auto params = EkDeclaredParams(*desc);
    // Cuts off the nine common parameters at the end, leaving only what this table declared.
    params.resize(params.size() - 9);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].first, "Key Color");
    EXPECT_EQ(params[1].first, "Aperture");
    // The id shows that the last row kept its own engine parameter although two rows before it
    // were dropped.
    EXPECT_EQ(params[1].second.id, 800);
}

// "Cartoon" grades through a LUT the engine's resources carry.
TEST_F(EkAppFxParamTablesTest, CartoonsDefaultLutIsABundledResource)
{
    CEkAppFxInstance* cartoon = instanceOf("Cartoon");
    const CEkString lut = cartoon->getStringVal("Lut File");
    EXPECT_EQ(EkU8(lut), ":/videoeffect/assets/cartoon.xslut");
    // A matching path says nothing about the file behind it, so its presence is checked
    // separately.
    EXPECT_TRUE(CEkFile::exists(lut));
}
