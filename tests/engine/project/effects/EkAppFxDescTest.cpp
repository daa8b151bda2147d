/*
 * Tests the effect descriptor, which maps parameter names to engine parameters, holds menus and
 * keeps values that are fixed for the effect. Each test builds a descriptor, binds it to a fake
 * engine descriptor with init() and then adds definitions or reads them back. The numeric ids name
 * parameters of that fake engine, whose types, limits and defaults decide what is accepted.
 * Refused definitions are checked by their exact log lines and by the absence of any trace in the
 * descriptor.
 */
#include "engine/project/effects/EkAppFxDesc.h"

#include "tests/engine/project/effects/EkFxTestEngine.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pairs of item id and label. The position in the array is the menu index, and the escaped bytes
// are the UTF-8 form of the ü compared below.
const char* const kItems[][2] = {{"low", "Low"}, {"mid", "Mittel"}, {"high", "Hoch \xc3\xbc"}};

using TestDesc = EkFxTestDesc;

class EkAppFxDescTest : public testing::Test {
protected:
    // Gives up the fixture's own reference. The descriptors are locals of the test bodies and are
    // gone by then.
    ~EkAppFxDescTest() override { engine->Release(); }

    EkFxTestEngineDescriptor* engine = new EkFxTestEngineDescriptor;
};

} // namespace

TEST_F(EkAppFxDescTest, CommonParametersStayBehindTheDescriptorsOwn)
{
    // The callback adds the parameters of this one descriptor: one with its own definition and a
    // negative id, and one that takes its definition from engine parameter 200.
    TestDesc desc([](TestDesc* d) {
        d->addParam("Filter Intensity", SEkFxParamDef::forFloat(-100000, 0.3, 0.0, 2.0));
        d->addEngineParam("Blur Radius", CEkString(), 200);
    });
    // A null engine descriptor is refused, and the failed call must not stop the same object from
    // being bound properly afterwards.
    EXPECT_FALSE(desc.init(nullptr));
    ASSERT_TRUE(desc.init(engine));
    EXPECT_EQ(desc.findParamDef(CEkByteArray("Filter Intensity"))->defaultValue().floatValue(),
              0.3);
    struct Common {
        const char* name;
        int32_t id, type;
    };
    // These parameters are not added by the test, so they have to be supplied by the descriptor
    // itself. Without a label of their own they show their name.
    const Common common[] = {
        {"Region Data", -100100, EkFxParamArbitrary},
        {"Enable Region", -100200, EkFxParamBool},
        {"Reverse Region", -100500, EkFxParamBool},
        {"Ignore Region Background", -100400, EkFxParamBool},
        {"Region Feather Width", -100300, EkFxParamFloat},
        {"Region Coordinate System Type", -100600, EkFxParamInt},
        {"Region Storyboard Description String", -100700, EkFxParamString},
        {"Region Storyboard Resource Dir Path", -100800, EkFxParamString},
    };
    for (const Common& c : common) {
        SEkFxParamInfo info;
        ASSERT_TRUE(desc.getParamDef(CEkByteArray(c.name), &info)) << c.name;
        EXPECT_EQ(info.definition.id, c.id);
        EXPECT_EQ(info.definition.type, c.type);
        EXPECT_EQ(info.label, CEkString(c.name));
        EXPECT_STREQ(info.name, c.name);
    }
    EXPECT_EQ(desc.findParamDef(CEkByteArray("Region Feather Width"))->defaultValue().floatValue(),
              5.0);
    std::vector<SEkFxParamInfo> all;
    desc.getAllParamsInfo(&all);
    // Two parameters from the callback and the eight common ones.
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(desc.getEngineEffectName(), CEkString("test effect"));
    IEkEffectDescriptor* held = nullptr;
    desc.getEngineEffectDescriptor(&held);
    EXPECT_EQ(held, engine);
    // The getter hands out a reference of its own, which the caller has to release.
    held->Release();
}

TEST_F(EkAppFxDescTest, RefusedDefinitionsGiveTheirLines)
{
    TestDesc desc;
    ASSERT_TRUE(desc.init(engine));
    // Defined first so that the second "Quality" in the table is a duplicate. The default -1
    // stores no fixed value, which the last check of this test needs.
    ASSERT_TRUE(desc.addMenuParam("Quality", CEkString("Q"), 400, kItems, -1));
    const SEkFxParamVal text = SEkFxParamVal::fromString(CEkString("x"));
    struct Case {
        std::string message;
        std::function<bool()> call;
    };
    // An empty message means that the call fails without writing to the log. The order matters
    // little, since no case may leave anything behind for the next.
    const Case cases[] = {
        {"", [&] { return desc.addEngineParam("", CEkString(), 100); }},
        {"Invalid effect parameter id 150 for Test Fx",
         [&] { return desc.addEngineParam("Missing", CEkString(), 150); }},
        {"Parameter type mismatch for Test Fx",
         [&] { return desc.addEngineParam("Typed", CEkString(), 100, &text); }},
        {"Menu id Quality has already been defined for Test Fx",
         [&] { return desc.addMenuParam("Quality", CEkString(), 400, kItems, 0); }},
        {"Invalid effect parameter id 450 for Test Fx",
         [&] { return desc.addMenuParam("Other", CEkString(), 450, kItems, 0); }},
        {"", [&] { return desc.addMenuParam("Not A Menu", CEkString(), 100, kItems, 0); }},
        {"", [&] { return desc.addMenuParam("No Items", CEkString(), 400, nullptr, 0); }},
        {"Default menu item index of 400for Test Fxout of range!",
         [&] { return desc.addMenuParam("Other", CEkString(), 400, kItems, 3); }},
        {"Invalid effect parameter id(150) for Test Fx",
         [&] { return desc.setFixedEngineParamVal(150, SEkFxParamVal::fromInt(1), false); }},
        {"Parameter type mismatch for Test Fx",
         [&] { return desc.setFixedEngineParamVal(100, SEkFxParamVal::fromFloat(1), false); }},
        {"",
         [&] {
             return desc.setFixedEngineParamVal(900, SEkFxParamVal::fromArbitraryData(nullptr),
                                                false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EkLogCapture log;
        EXPECT_FALSE(c.call());
        // Compares the whole log and not just a part of it, so an extra line fails too.
        EXPECT_EQ(log.messages(), c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.message + "\n"});
    }
    // The names were used in refused calls only, so finding one would mean that a definition was
    // stored before its value was checked.
    EXPECT_EQ(desc.findParamDef(CEkByteArray("Typed")), nullptr);
    EXPECT_EQ(desc.findMenu(CEkByteArray("Other")), nullptr);
    EXPECT_TRUE(desc.getFixedEngineParamVals().empty());
}

TEST_F(EkAppFxDescTest, MenusAndTheirDefaults)
{
    TestDesc desc;
    ASSERT_TRUE(desc.init(engine));
    struct Case {
        const char* name;
        int32_t defaultIndex;
        const char* defaultItem;
        size_t fixedValues;
    };
    // Engine default is item 1: -1 and 1 store nothing, 2 stores a value.
    const Case cases[] = {
        {"Engine Default", -1, "mid", 0}, {"Same", 1, "mid", 0}, {"Own", 2, "high", 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(desc.addMenuParam(c.name, CEkString(), 400, kItems, c.defaultIndex));
        SEkFxMenuInfo info;
        ASSERT_TRUE(desc.getMenuInfo(CEkByteArray(c.name), &info));
        EXPECT_EQ(info.defaultItemId, CEkByteArray(c.defaultItem)) << c.name;
        EXPECT_EQ(desc.getFixedEngineParamVals().size(), c.fixedValues) << c.name;
        ASSERT_EQ(info.items.size(), 3u);
        EXPECT_EQ(info.items[2].second, CEkString("Hoch ü"));
    }
    EXPECT_EQ(desc.getFixedEngineParamVals()[0].value.menuIndex(), 2);
    SEkFxMenuInfo info;
    EXPECT_FALSE(desc.getMenuInfo(CEkByteArray("Absent"), &info));
    EXPECT_FALSE(desc.getMenuInfo(CEkByteArray("Own"), nullptr));
}

TEST_F(EkAppFxDescTest, DescriptorValuesAreClampedAndKeptInOrder)
{
    TestDesc desc;
    ASSERT_TRUE(desc.init(engine));
    const SEkFxParamVal seven = SEkFxParamVal::fromInt(7);
    // The initial value 7 lies above the engine maximum of 5 and is stored as 5. It becomes a
    // fixed value, not a new default in the definition.
    ASSERT_TRUE(desc.addEngineParam("Level", CEkString("Lvl"), 100, &seven));
    ASSERT_TRUE(desc.setFixedEngineParamVal(100, SEkFxParamVal::fromInt(1), false));
    ASSERT_TRUE(
        desc.setFixedEngineParamVal(500, SEkFxParamVal::fromString(CEkString("b.xml")), true));
    ASSERT_TRUE(desc.setFixedEngineParamVal(200, SEkFxParamVal::fromFloat(0.25), true));
    const std::vector<SEkFxFixedParamVal>& values = desc.getFixedEngineParamVals();
    // Id 100 appears twice, since a later value for the same id is added and doesn't replace the
    // first. The order is that of the calls: 5, 1, the string, the float.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].value.intValue(), 5);
    EXPECT_EQ(values[1].value.intValue(), 1);
    EXPECT_TRUE(values[2].descriptionFile);
    EXPECT_FALSE(values[3].descriptionFile); // only strings are description files
    SEkFxParamInfo info;
    ASSERT_TRUE(desc.getParamDef(CEkByteArray("Level"), &info));
    EXPECT_EQ(info.label, CEkString("Lvl"));
    // The definition comes from the engine parameter, so its id and limits are the engine's even
    // though the label was given here.
    EXPECT_EQ(info.definition.id, 100);
    EXPECT_EQ(info.definition.limitsAs<SEkFxParamDef::IntLimits>().maximum, 5);
}
