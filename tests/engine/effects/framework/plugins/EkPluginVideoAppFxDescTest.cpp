// The application descriptors of loaded plug-ins: names, kinds and the
// parameters declared from the plug-ins' own descriptions.
#include "engine/effects/framework/plugins/EkPluginVideoAppFxDesc.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "tests/engine/effects/framework/plugins/EkPluginGpuFixture.h"
#include "tests/engine/effects/framework/plugins/XfxpTestBundles.h"

namespace {

class EkPluginVideoAppFxDescTest : public EkPluginGpuFixture {
protected:
    // Hands back the descriptor even when initPlugin refuses, with the answer in declared, so that
    // failing plug-ins can be tested too. The engine descriptor is needed just for the call and is
    // released straight after it.
    std::unique_ptr<CEkPluginVideoAppFxDesc> describe(const char* identifier, bool* declared)
    {
        auto desc = std::make_unique<CEkPluginVideoAppFxDesc>(host->findPlugin(identifier));
        IEkEffectDescriptor* engine = nullptr;
        EXPECT_EQ(EkCreateVideoEffectDescriptor("plugin video fx", &engine), EkOk);
        *declared = desc->initPlugin(engine);
        engine->Release();
        return desc;
    }

    // Loaded afresh for each test, as the fixture is constructed and so before SetUp runs.
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_probe", "xfxp_crossfade", "xfxp_menus"});
};

} // namespace

TEST_F(EkPluginVideoAppFxDescTest, PluginParametersBecomeApplicationParameters)
{
    bool declared = false;
    auto probe = describe("Probe", &declared);
    ASSERT_TRUE(declared);
    EXPECT_EQ(probe->getName(), CEkByteArray("plugin:Probe"));
    EXPECT_FALSE(probe->isTransition());
    // The temporary descriptor lives until the end of this statement; declared is overwritten and
    // not looked at again.
    EXPECT_TRUE(describe("CrossFade", &declared)->isTransition());

    // Ids count down from -1000000 in the order of declaration, so Mode, the fifth parameter, gets
    // -1000000 - 4 = -1000004.
    const struct {
        const char* name;
        int32_t id;
    } expected[] = {{"Amount", -1000000},  {"Tint", -1000001}, {"Count", -1000002},
                    {"Enabled", -1000003}, {"Mode", -1000004}, {"Caption", -1000005},
                    {"Progress", -1000006}};
    for (const auto& parameter : expected) {
        SEkFxParamInfo info;
        ASSERT_TRUE(probe->getParamDef(CEkByteArray(parameter.name), &info)) << parameter.name;
        EXPECT_EQ(info.definition.id, parameter.id) << parameter.name;
    }
    SEkFxParamInfo info;
    // The result can be ignored because the loop above has already asserted that each of these
    // names is found.
    probe->getParamDef(CEkByteArray("Tint"), &info);
    const SEkColor tint = info.definition.defaultValue().colorValue();
    EXPECT_EQ(std::vector<float>({tint.red, tint.green, tint.blue, tint.alpha}),
              std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));
    probe->getParamDef(CEkByteArray("Count"), &info);
    EXPECT_EQ(info.definition.defaultValue().intValue(), 3);
    probe->getParamDef(CEkByteArray("Caption"), &info);
    EXPECT_EQ(info.definition.limitsAs<int32_t>(), 0) << "kind 7 is none of 1 to 4";
    SEkFxMenuInfo menu;
    ASSERT_TRUE(probe->getMenuInfo(CEkByteArray("Mode"), &menu));
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[2].first, CEkByteArray("High"));
    EXPECT_EQ(menu.defaultItemId, CEkByteArray("Mid"));
}

TEST_F(EkPluginVideoAppFxDescTest, MenusThatCannotBeDeclaredStopTheRegistration)
{
    EkLogCapture log;
    // Starts as true so that the false below must have been written by describe. For the second
    // plug-in it is false already, and the log line carries the proof.
    bool declared = true;
    describe("MenuNoItems", &declared);
    EXPECT_FALSE(declared);
    EXPECT_TRUE(log.contains("Plugin menu paramter 'Choice' has no menu items!"));
    describe("MenuBadDefault", &declared);
    EXPECT_FALSE(declared);
    EXPECT_TRUE(log.contains("Plugin menu paramter 'Choice' has invalid default menu item!"));
}

TEST_F(EkPluginVideoAppFxDescTest, InstancesNeedTheHostAndThePlugin)
{
    bool declared = false;
    auto probe = describe("Probe", &declared);
    CEkAppFxInstance* instance = probe->createInstance();
    ASSERT_NE(instance, nullptr);
    // Describing the plug-in left no live instance behind; the one counted here comes from
    // createInstance.
    EXPECT_EQ(host->liveInstanceCount(), 1u);
    // The plug-in instance is ended through the host while the host still exists; the application
    // instance is then released separately.
    host->destroyEffectInstance(
        static_cast<CEkPluginVideoAppFxInstance*>(instance)->pluginInstance());
    instance->release();
    // The descriptor outlives the host here, so createInstance has to notice that the host is gone
    // and answer null.
    host.reset();
    EXPECT_EQ(probe->createInstance(), nullptr);
}
