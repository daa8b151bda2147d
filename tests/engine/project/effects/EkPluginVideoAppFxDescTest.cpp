/*
 * Checks that a plugin descriptor takes a menu parameter only from a complete definition, and that
 * the stored menu agrees with it. The descriptor defines nothing itself, so a count of 0 after the
 * refusals proves that none of them left a half-made entry. Accepted menus are then read back both
 * as menu records and as parameter information.
 */
#include "engine/project/effects/EkPluginVideoAppFxDesc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pairs of item id and label. The last label ends in the two UTF-8 bytes of ü, so reading it byte
// by byte as Latin-1 would show.
const char* const kItems[][2] = {{"low", "Low"}, {"mid", "Mittel"}, {"high", "Hoch \xc3\xbc"}};

class PluginDesc : public CEkPluginVideoAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("plugin:test"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override {}
};

} // namespace

TEST(EkPluginVideoAppFxDesc, MenusFromCompleteDefinitions)
{
    PluginDesc desc;
    const SEkFxParamDef menu = SEkFxParamDef::forMenu(7, 2, 3);
    struct Refusal {
        const char* name;
        const SEkFxParamDef* definition;
        const char* const (*items)[2];
    };
    // Each row spoils one input and keeps the others good, so each check is proved separately.
    const Refusal refusals[] = {{"", &menu, kItems},
                                {nullptr, &menu, kItems},
                                {"Quality", nullptr, kItems},
                                {"Quality", &menu, nullptr}};
    for (const Refusal& r : refusals)
        EXPECT_FALSE(desc.addMenuParam(r.name, r.definition, r.items));
    EXPECT_EQ(desc.getParamCount(), 0);

    // The default item is the one the definition names, none when out of range.
    struct Case {
        const char* name;
        int32_t defaultIndex, itemCount;
        const char* defaultItem;
    };
    // Index 2 of 3 picks "high". "Short" uses two of the three table rows, so its last label is
    // "Mittel". Index -1 is kept as it is, but gives an empty default id.
    const Case cases[] = {{"Quality", 2, 3, "high"}, {"Short", 0, 2, "low"}, {"Unset", -1, 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SEkFxParamDef definition = SEkFxParamDef::forMenu(7, c.defaultIndex, c.itemCount);
        ASSERT_TRUE(desc.addMenuParam(c.name, &definition, kItems));
        const SEkFxMenuDef* record = desc.findMenu(CEkByteArray(c.name));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->menuId, 7);
        EXPECT_EQ(record->label, CEkString(c.name));
        EXPECT_EQ(record->defaultItemIndex, c.defaultIndex);
        EXPECT_EQ(record->defaultItemId, CEkByteArray(c.defaultItem));
        ASSERT_EQ(record->items.size(), size_t(c.itemCount));
        EXPECT_EQ(record->items.back().second, CEkString(kItems[c.itemCount - 1][1]));
        SEkFxParamInfo info;
        ASSERT_TRUE(desc.getParamDef(CEkByteArray(c.name), &info));
        EXPECT_EQ(info.label, CEkString(c.name));
        EXPECT_EQ(info.definition.type, EkFxParamMenu);
    }
    EXPECT_EQ(desc.findMenu(CEkByteArray("Quality"))->items[2].second, CEkString("Hoch ü"));
    EXPECT_TRUE(desc.getFixedEngineParamVals().empty());
}
