/*
 * Compares the catalogue's descriptors with data tables and follows some of their defaults into
 * engine settings. Rows of the declaration table are grouped by effect and kind, and every
 * catalogue name is then turned into a descriptor whose parameters, menus and fixed values must
 * match its group. A descriptor with wrong rows shows that those are logged and dropped while the
 * right ones stay. The engine effects must be registered first, which the fixture does before each
 * test.
 */
#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"

#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkParamTableData.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

// The table's rows of one effect by kind ("P", "M", "F"), in file order.
using EkEffectRows = std::map<std::string, std::vector<std::vector<std::string>>>;

// Files each row under its effect name (column 1) and then its kind (column 0); the meaning of the
// later columns depends on the kind.
std::map<std::string, EkEffectRows> declarationsByEffect()
{
    std::map<std::string, EkEffectRows> effects;
    for (auto& row : EkReadCatalogueData("declarations.txt"))
        effects[row[1]][row[0]].push_back(row);
    return effects;
}

// In a "P" row, column 2 is the display name, column 3 the engine id and columns 4 to 7 the cells
// describing the definition. Rows are matched by position, so the order of declaration is checked
// too.
void expectDisplayParams(const CEkAppFxDesc& desc,
                         const std::vector<std::vector<std::string>>& rows)
{
    auto params = EkDeclaredParams(desc);
    // Nine common parameters follow the effect's own, so cutting nine from the end leaves those
    // the table lists. The list must hold at least nine, or the unsigned subtraction would wrap.
    params.resize(params.size() - 9);
    // Stops before the loop could index past the shorter list. It leaves only this helper, so the
    // caller goes on with the menus.
    ASSERT_EQ(params.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const SEkFxParamDef& definition = params[i].second;
        SCOPED_TRACE(row[2]);
        EXPECT_EQ(params[i].first, row[2]);
        EXPECT_EQ(definition.id, std::stoi(row[3]));
        std::array<std::string, 4> cells = EkParamDefCells(definition);
        if (definition.type == EkFxParamMenu) {
            // The application names the default item where the engine counts.
            SEkFxMenuInfo menu;
            ASSERT_TRUE(desc.getMenuInfo(CEkByteArray(row[2].c_str()), &menu));
            cells[1] = menu.defaultItemId.constData();
        }
        EXPECT_EQ(cells, (std::array<std::string, 4>{row[4], row[5], row[6], row[7]}));
    }
}

void expectMenus(const CEkAppFxDesc& desc, const std::vector<std::vector<std::string>>& rows)
{
    for (const auto& row : rows) {
        SEkFxMenuInfo menu;
        ASSERT_TRUE(desc.getMenuInfo(CEkByteArray(row[2].c_str()), &menu)) << row[2];
        std::string items;
        // Joins the item names as column 3 writes them: "One" and "Two" become "One, Two".
        for (const auto& item : menu.items)
            items += (items.empty() ? "" : ", ") + std::string(item.first.constData());
        EXPECT_EQ(items, row[3]);
    }
}

// In an "F" row, column 2 is the engine id, column 3 the type word, column 4 the value and column
// 5 "yes" for a description file. Order counts here as well.
void expectFixedValues(const CEkAppFxDesc& desc, const std::vector<std::vector<std::string>>& rows)
{
    const std::vector<SEkFxFixedParamVal>& fixed = desc.getFixedEngineParamVals();
    ASSERT_EQ(fixed.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(fixed[i].id, std::stoi(rows[i][2]));
        EXPECT_EQ(EkParamTableTypeWord(fixed[i].value.type), rows[i][3]);
        EXPECT_EQ(EkParamTableValue(fixed[i].value), rows[i][4]);
        EXPECT_EQ(fixed[i].descriptionFile, rows[i][5] == "yes");
    }
}

class EkAppFxDeclarationsTest : public testing::Test {
protected:
    void SetUp() override { EkRegisterExistingEngineEffects(); }
};

} // namespace

TEST_F(EkAppFxDeclarationsTest, EveryDescriptorDeclaresExactlyItsTable)
{
    const auto effects = declarationsByEffect();
    // Opened before the first descriptor is made, so that it catches the complaints of each one.
    EkLogCapture log;
    for (const auto& row : EkReadCatalogueData("catalogue.txt")) {
        const std::string& name = row[0];
        const auto found = effects.find(name);
        const EkAppFxDescPtr desc = EkCreateCatalogueDesc(name);
        ASSERT_TRUE(desc) << name;
        SCOPED_TRACE(name);
        // An effect without rows gets an empty map and so must declare nothing of its own. A copy
        // is taken because operator[] below inserts missing kinds, which the const map would not
        // allow.
        EkEffectRows rows = found == effects.end() ? EkEffectRows() : found->second;
        expectDisplayParams(*desc, rows["P"]);
        expectMenus(*desc, rows["M"]);
        expectFixedValues(*desc, rows["F"]);
    }
    // With the engine effects as they are, every declaration is accepted.
    EXPECT_FALSE(log.contains("Invalid effect parameter")) << log.text();
    EXPECT_FALSE(log.contains("mismatch")) << log.text();
}

namespace {

// A descriptor with a deliberately wrong row among right ones: an id the
// engine effect lacks, a menu over a number and a fixed text over a number.
inline constexpr SEkAppFxDescTraits kEkWrongRowsAppFx = EkAudioAppFx("Wrong Rows", "audio_volume");
class EkWrongRowsAppFxDesc final : public CEkCatalogueAppFxDesc<kEkWrongRowsAppFx> {
protected:
    void defineParams() override
    {
        const char* const items[][2] = {{"One", "One"}, {"Two", "Two"}};
        // Engine id 100 appears twice. As a menu it is refused, and that refusal must not keep the
        // plain "Right Gain" row from using the same id.
        EkDeclareAppFxParams(this, {
                                       {"Left Gain", 200},
                                       {"Missing", 250},
                                       EkMenuDecl("Not A Menu", 100, items),
                                       {"Right Gain", 100},
                                   });
        // The text for the number 100 is dropped and 2.0 for 200 stays, which leaves one fixed
        // value.
        EkFixAppFxEngineParams(this, {
                                         {100, SEkFxParamVal::fromString(CEkString("x"))},
                                         {200, SEkFxParamVal::fromFloat(2.0)},
                                     });
    }
};

EkAppFxInstancePtr instanceOf(const CEkAppFxDesc& desc)
{
    // createInstance is not const, hence the cast, which is valid because the descriptors passed
    // in are not const objects themselves. Callers declare the descriptor before the instance, so
    // it is destroyed after it.
    return EkAppFxInstancePtr(const_cast<CEkAppFxDesc&>(desc).createInstance());
}

} // namespace

TEST_F(EkAppFxDeclarationsTest, AWrongRowIsLoggedAndSkippedWhileTheRestRun)
{
    EkLogCapture log;
    const EkAppFxDescPtr desc(EkCreateCatalogueAppFxDesc<EkWrongRowsAppFxDesc>());
    ASSERT_TRUE(desc);
    // Compared as a whole, so an extra message or another order fails: two complaints about
    // display rows, then one about the fixed values.
    EXPECT_EQ(log.text(), "Invalid effect parameter id 250 for Wrong Rows\n"
                          "Engine parameter 100 of Wrong Rows is not a menu of 2 items\n"
                          "Parameter type mismatch for Wrong Rows\n");
    const auto params = EkDeclaredParams(*desc);
    // Of the four rows offered two survive, and the nine common parameters follow.
    ASSERT_EQ(params.size(), 2u + 9u);
    EXPECT_EQ(params[0].first, "Left Gain");
    EXPECT_EQ(params[1].first, "Right Gain");
    ASSERT_EQ(desc->getFixedEngineParamVals().size(), 1u);
    EXPECT_EQ(desc->getFixedEngineParamVals()[0].id, 200);
}

TEST_F(EkAppFxDeclarationsTest, FillModeIsSetByItemNameOnly)
{
    // Spelling out the first pair fixes the element type, which lets the second be a plain braced
    // list.
    for (const auto& [name, engineId] : {std::pair{"Storyboard", 200}, {"Storyboard Wipe", 300}}) {
        SCOPED_TRACE(name);
        const EkAppFxDescPtr desc = EkCreateCatalogueDesc(name);
        ASSERT_TRUE(desc);
        const EkAppFxInstancePtr instance = instanceOf(*desc);
        EXPECT_EQ(EkU8(instance->getMenuVal("Fill Mode")), "Pan And Scan");
        instance->setMenuValByName("Fill Mode", "Letter Box");
        EXPECT_EQ(EkU8(instance->getMenuVal("Fill Mode")), "Letter Box");
        // The instance works with item names while the engine gets an index; "Letter Box" is item
        // 1.
        EXPECT_EQ(EkFilledSettings(instance.get())->GetMenuVal(engineId), 1u);
        // Wrong case, a missing space and an index given as text are each refused with one
        // message, and the earlier choice stays.
        for (const char* wrong : {"letter box", "Letterbox", "1"}) {
            EkLogCapture log;
            instance->setMenuValByName("Fill Mode", wrong);
            EXPECT_EQ(log.text(), std::string("Invalid menu item id ") + wrong + "\n");
            EXPECT_EQ(EkU8(instance->getMenuVal("Fill Mode")), "Letter Box");
        }
    }
}

TEST_F(EkAppFxDeclarationsTest, OnlyTheStoryboardWipeStretchesTimeByDefault)
{
    int stretching = 0;
    for (const auto& row : EkReadCatalogueData("catalogue.txt")) {
        const EkAppFxDescPtr desc = EkCreateCatalogueDesc(row[0]);
        const SEkFxParamDef* stretch = desc ? desc->findParamDef("Stretch Time") : nullptr;
        if (!stretch)
            continue;
        ++stretching;
        EXPECT_EQ(stretch->defaultValue().boolValue(), row[0] == "Storyboard Wipe") << row[0];
    }
    // Without this count the test would also pass if no effect declared the parameter.
    EXPECT_EQ(stretching, 3);
}

TEST_F(EkAppFxDeclarationsTest, PageCurlRunsTheEnginesSecondMode)
{
    const EkAppFxDescPtr desc = EkCreateCatalogueDesc("Page Curl");
    ASSERT_TRUE(desc);
    IEkEffectDescriptor* engine = nullptr;
    desc->getEngineEffectDescriptor(&engine);
    // The engine's own default is item 0, so the 1 read from the settings further down must come
    // from the catalogue's descriptor.
    EXPECT_EQ(engine->GetParamDef(100)->limitsAs<SEkFxParamDef::MenuLimits>().defaultIndex, 0);
    engine->Release();

    const EkAppFxInstancePtr instance = instanceOf(*desc);
    EXPECT_EQ(instance->getFloatVal("Progress"), 0.0);
    // This lies below the engine's lower limit, so the settings are expected to hold 0.01.
    instance->setFloatVal("Curling Raduis", 0.001);
    const EkEngineSettingsPtr settings = EkFilledSettings(instance.get());
    EXPECT_EQ(settings->GetMenuVal(100), 1u);
    EXPECT_EQ(settings->GetFloatVal(400), 0.01);
}
