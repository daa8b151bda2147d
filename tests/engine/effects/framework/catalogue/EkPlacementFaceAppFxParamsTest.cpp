// The placement, lens, face and AR scene rows over their engine effects:
// what an instance stores and hands the engine, beyond the declaration tables
// that EkAppFxDeclarationsTest checks.
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

using EkPlacementFaceAppFxParamsTest = EkAppFxInstancesTest;

} // namespace

// Out-of-range values are held to the engine's range; every value reaches the
// engine id behind its display name.
TEST_F(EkPlacementFaceAppFxParamsTest, ValuesAreClampedToTheEngineRangeAndReachTheirEngineId)
{
    // Columns are effect, parameter, engine id, value set and value expected. Kaleido's Amount of
    // 2 is raised to 4, and Positioner's Rotation of -3600001 is held at -3600000. Rows whose last
    // two numbers agree, such as Scale X at -2, check that the range lets the value through
    // unchanged.
    const SEkAppFxClampCase rows[] = {
        {"Kaleido", "Amount", 100, 2, 4},
        {"Multi Shots", "Horizontal Shot Count", 100, 4, 3},
        {"Multi Shots", "Vertical Shot Count", 200, 0, 1},
        {"Noise Wave", "Wave Amplify", 200, 0.5, 0.1},
        {"Liquefaction", "Point X", 100, 10000, 10000},
        {"Freckle", "Level", 100, 3, 2},
        {"Specific Warp Effect", "Input Landmark Type", 110, 300, 255},
        {"Specific Warp Effect", "Process Landmark Type", 120, 300, 255},
        {"Specific Warp Effect", "Face Size Warp Degree", 300, 0.5, 0.5},
        {"AR Scene", "Face Camera Fovy", 270, 0, 1},
        {"AR Scene", "Face Camera Fovy", 270, 180, 179},
        {"AR Scene", "Temple Width Warp Degree", 3276, -0.5, -0.5},
        {"AR Scene", "Head Size Warp Strategy", 3280, 2, 2},
        {"Positioner", "Scale X", 130, -2, -2},
        {"Positioner", "Rotation", 300, -3600001, -3600000},
        {"Positioner", "Package Effect Out", 2700, 2147483647, 2147483647},
        {"Transform 2D", "Scale Y", 200, -1001, -1000},
    };
    for (const SEkAppFxClampCase& row : rows)
        EkExpectClampedValueReachesEngine(instanceOf(row.effect), row);
}

// Menus start at the engine's default item, which is not always the first,
// and are chosen by item name, never by label.
TEST_F(EkPlacementFaceAppFxParamsTest, MenusStartAtTheEngineDefaultAndAreChosenByItemName)
{
    // Each menu is known in two forms: the instance answers with the item's name, the engine
    // settings with its index. The first pair is the state before any change and the second the
    // state after choosing an item.
    const struct {
        const char* effect;
        const char* menu;
        int32_t engineId;
        const char* first;
        uint32_t firstIndex;
        const char* chosen;
        uint32_t index;
    } menus[] = {
        {"Positioner", "Fill Mode", 100, "AspectFit", 1, "PanAndScan", 0},
        {"Positioner", "Background Mode", 1300, "Color Solid", 0, "Image File", 2},
        {"Transform 2D", "Tex Wrap Mode", 900, "Clamp To Edge", 0, "Repeat", 2},
        {"Shape", "FillMode", 1500, "Color", 0, "Gradient", 1},
        {"Grid", "Mode", 200, "Grid", 0, "Point", 2},
        {"AR Scene", "Skin Color District", 4700, "EastAsia", 0, "Oceania", 4},
    };
    for (const auto& row : menus) {
        SCOPED_TRACE(std::string(row.effect) + " " + row.menu);
        CEkAppFxInstance* instance = instanceOf(row.effect);
        EXPECT_EQ(EkU8(instance->getMenuVal(row.menu)), row.first);
        // Fill Mode of Positioner starts as "AspectFit", which the engine sees as index 1 under id
        // 100; choosing "PanAndScan" must turn that into 0.
        EXPECT_EQ(EkFilledSettings(instance)->GetMenuVal(row.engineId), row.firstIndex);
        instance->setMenuValByName(row.menu, row.chosen);
        EXPECT_EQ(EkU8(instance->getMenuVal(row.menu)), row.chosen);
        // The settings are filled again after the change, so this compares the new choice and not
        // the values read before it.
        EXPECT_EQ(EkFilledSettings(instance)->GetMenuVal(row.engineId), row.index);
    }

    CEkAppFxInstance* positioner = instanceOf("Positioner");
    // "Aspect Fit" with a space is not an item name. The call must log the problem and leave the
    // menu at the item it had, not reset it or pick a near match.
    EkLogCapture log;
    positioner->setMenuValByName("Fill Mode", CEkString("Aspect Fit"));
    EXPECT_TRUE(log.contains("Invalid menu item id ")) << log.text();
    EXPECT_EQ(EkU8(positioner->getMenuVal("Fill Mode")), "AspectFit");
}

TEST_F(EkPlacementFaceAppFxParamsTest, PositionerStartsFittedOpaqueAndAnswersTheMisspeltSwitch)
{
    CEkAppFxInstance* positioner = instanceOf("Positioner");
    EXPECT_EQ(positioner->getFloatVal("Scale X"), 1.0);
    EXPECT_EQ(positioner->getFloatVal("Scale Y"), 1.0);
    EXPECT_EQ(positioner->getFloatVal("Opacity"), 1.0);
    EXPECT_EQ(EkU8(positioner->getStringVal("Mask Coordinate System")), "ndc");
    EXPECT_EQ(positioner->getFloatVal("Package Effect In"), 0.0);

    // Both spellings reach one stored value: setting it through "MutliSample" makes the
    // "MultiSample" name read true as well, and the engine receives it under id 810. Presets or
    // callers using either name therefore depend on both being kept.
    positioner->setBooleanVal("Enable MutliSample", true);
    EXPECT_TRUE(positioner->getBooleanVal("Enable MultiSample"));
    EXPECT_TRUE(positioner->getBooleanVal("Enable MutliSample"));
    EXPECT_TRUE(EkFilledSettings(positioner)->GetBooleanVal(810));
}

TEST_F(EkPlacementFaceAppFxParamsTest, SwitchesThatStartOnAndWarpDegreesThatStartAtOne)
{
    EXPECT_TRUE(instanceOf("Shape")->getBooleanVal("Antialiasing"));
    EXPECT_TRUE(instanceOf("Mask Generator")->getBooleanVal("Feather Compensation"));
    EXPECT_TRUE(instanceOf("Shape Mask")->getBooleanVal("Feather Compensation"));
    EXPECT_EQ(instanceOf("General Warp Effect")->getFloatVal("Warp Degree"), 1.0);
    // Unlike the general warp above, which starts at 1.0, this degree starts at 0.0, so a shared
    // default for warp degrees would break one of the two.
    EXPECT_EQ(instanceOf("Specific Warp Effect")->getFloatVal("Eye Size Warp Degree"), 0.0);
    CEkAppFxInstance* beauty = instanceOf("Beauty");
    EXPECT_TRUE(beauty->getBooleanVal("Default Beauty Enabled"));
    EXPECT_EQ(beauty->getFloatVal("Strength"), 0.5);
}

TEST_F(EkPlacementFaceAppFxParamsTest, ARSceneStartsWithItsEngineDefaults)
{
    CEkAppFxInstance* scene = instanceOf("AR Scene");
    // The count is 196 parameters of the scene itself plus the 9 common ones, so adding a
    // parameter to either group means updating this sum.
    EXPECT_EQ(scene->getDescriptor()->getParamCount(), 196 + 9);
    // The values are compared exactly. The detect ratio is written as double(0.1f) because a float
    // 0.1 widened to double is about 0.1000000015 and does not equal the double 0.1; the other
    // values here are exact in both types.
    const struct {
        const char* param;
        double value;
    } floats[] = {
        {"Face Camera Fovy", 45},
        {"Beauty Strength", 0.5},
        {"Distortion Degree", 1},
        {"Lut Intensity", 1},
        {"Makeup Intensity", 1},
        {"Makeup Eyeball Intensity", 1},
        {"Min Detect Ratio", double(0.1f)},
    };
    for (const auto& row : floats)
        EXPECT_EQ(scene->getFloatVal(row.param), row.value) << row.param;
    EXPECT_EQ(EkU8(scene->getMenuVal("Skin Color District")), "EastAsia");
}

// Only the parts with material ids in the table have material parameters:
// the face and the body have a model only, the skin a colour only.
TEST_F(EkPlacementFaceAppFxParamsTest, ARSceneAvatarPartsHaveTheirTabledParameters)
{
    const CEkAppFxDesc* desc = instanceOf("AR Scene")->getDescriptor();
    // Looks a parameter up by its full display name, so the checks below can build names from a
    // part and a suffix. A null result means the descriptor does not declare it.
    const auto has = [&](const std::string& name) {
        return desc->findParamDef(CEkByteArray(name.c_str())) != nullptr;
    };
    for (const char* part : {"Face", "Body"}) {
        SCOPED_TRACE(part);
        const std::string prefix = std::string("Custom Avatar ") + part;
        EXPECT_TRUE(has(prefix + " Model Id"));
        EXPECT_TRUE(has(prefix + " Model Description File"));
        // The absent names matter as much as the present ones: a table entry that gave these parts
        // a material or a colour would declare extra parameters, and these checks would fail.
        EXPECT_FALSE(has(prefix + " Material Id"));
        EXPECT_FALSE(has(prefix + " Material Info File"));
        EXPECT_FALSE(has(prefix + " Color"));
    }
    EXPECT_TRUE(has("Custom Avatar Skin Color"));
    EXPECT_FALSE(has("Custom Avatar Skin Model Id"));
    EXPECT_FALSE(has("Custom Avatar Skin Material Id"));
    // The hat shows that material and colour are independent, as it has a material file but no
    // colour.
    EXPECT_TRUE(has("Custom Avatar Hat Material Info File"));
    EXPECT_FALSE(has("Custom Avatar Hat Color"));
    // Checks the engine id as well as the name, because a wrong id would send the file path to
    // another engine parameter while the name lookup still succeeded.
    EXPECT_EQ(desc->findParamDef(CEkByteArray("Custom Avatar Hair Material Info File"))->id, 7900);
}
