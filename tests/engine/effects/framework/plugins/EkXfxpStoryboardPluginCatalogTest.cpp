/*
 * Checks how loaded plug-ins turn into storyboard effect types. The installed catalog is consulted
 * when a registry is constructed, so the order matters: install the catalog, load a host, then
 * build the registry. The tests compare type counts with and without plug-ins and follow one
 * filter's parameters, with their order, limits and defaults, into the storyboard's description.
 */
#include "engine/effects/framework/plugins/EkXfxpStoryboardPluginCatalog.h"

#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardPluginCatalog.h"
#include "tests/engine/effects/framework/plugins/XfxpTestBundles.h"

#include <gtest/gtest.h>

namespace {

// Registries built while the catalog is installed; it is taken out after.
class EkXfxpStoryboardPluginCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { EkInstallXfxpStoryboardPluginCatalog(); }
    // The catalog is installed process-wide, so leaving it in place would change the registries of
    // later tests.
    void TearDown() override { EkInstallStoryboardPluginCatalog(nullptr); }
};

} // namespace

TEST_F(EkXfxpStoryboardPluginCatalogTest, FilterPluginsBecomeTypes)
{
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_softglow"});
    ASSERT_EQ(host->pluginCount(), 2u);
    for (bool is3D : {false, true}) {
        const SEkStoryboardEffectDescRegistry registry(is3D);
        // Two plug-ins are loaded but one type is added: 53 + 1 = 54 for 2D and 62 + 1 = 63 for
        // 3D. The other, softWipe, must not be found.
        EXPECT_EQ(registry.typeCount(), (is3D ? 62 : 53) + 1);
        const SEkStoryboardEffectDesc* glow = registry.find(CEkString("plugin:softGlow"));
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->kind, 10000);
        EXPECT_EQ(glow->category, SEkStoryboardEffectDesc::Filter);
        EXPECT_EQ(registry.find(CEkString("plugin:softWipe")), nullptr);
    }

    // The registries of the loop are gone, and their descriptions with them, so the parameters are
    // read from a new one that lives to the end of the test.
    const SEkStoryboardEffectDescRegistry registry(false);
    const SEkStoryboardEffectDesc* glow = registry.find(CEkString("plugin:softGlow"));
    ASSERT_NE(glow, nullptr);
    std::vector<std::string> names;
    for (const CEkString& name : glow->paramNames())
        names.push_back(name.toQString().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"strength", "radius", "enabled", "tint", "mask",
                                               "label"}));

    const SEkFxParamDef* strength = glow->findParam(CEkString("strength"));
    ASSERT_EQ(strength->type, EkFxParamFloat);
    const auto range = strength->limitsAs<SEkFxParamDef::FloatLimits>();
    EXPECT_EQ(range.defaultValue, 5);
    EXPECT_EQ(range.minimum, 0);
    EXPECT_EQ(range.maximum, 10);
    EXPECT_EQ(glow->findParam(CEkString("radius"))->limitsAs<SEkFxParamDef::FloatLimits>().maximum,
              8);
    EXPECT_TRUE(glow->findParam(CEkString("enabled"))->defaultValue().boolValue());
    // 0.75 has an exact float representation, so comparing for equality is sound.
    EXPECT_EQ(glow->findParam(CEkString("tint"))->defaultValue().colorValue().blue, 0.75f);
    const SEkFxParamDef* mask = glow->findParam(CEkString("mask"));
    EXPECT_EQ(mask->limitsAs<int32_t>(), 2);
    EXPECT_EQ(mask->defaultString.toQString(), QString("glow.png"));
    const SEkFxParamDef* label = glow->findParam(CEkString("label"));
    EXPECT_EQ(label->limitsAs<int32_t>(), 0);
    EXPECT_EQ(label->defaultString.toQString(), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
}

TEST_F(EkXfxpStoryboardPluginCatalogTest, NothingWithoutHostOrCatalog)
{
    // With the catalog installed but no host alive, the registry holds just its 53 built-in types.
    EXPECT_EQ(SEkStoryboardEffectDescRegistry(false).typeCount(), 53);
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_softglow"});
    // Now the host has plug-ins but no catalog reports them, so the count must stay at 53 again.
    EkInstallStoryboardPluginCatalog(nullptr);
    EXPECT_EQ(SEkStoryboardEffectDescRegistry(false).typeCount(), 53);
}
