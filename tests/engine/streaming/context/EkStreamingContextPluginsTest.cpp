// The streaming context registers one application effect per plug-in of the
// host after the catalogue, skipping plug-ins whose parameters it cannot
// declare.
#include "engine/effects/framework/plugins/EkPluginVideoAppFxDesc.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(EkStreamingContextPlugins, EveryDeclarablePluginIsRegisteredAfterTheCatalogue)
{
    EkRegisterExistingEngineEffects();
    {
        // Without a host no plug-in effect exists.
        CEkStreamingContextPrivate context(0);
        EXPECT_EQ(context.findVideoAppFxDesc(CEkString("plugin:Invert")), nullptr);
    }
    // The context is not handed the host; it finds it by itself, so the host and its plug-ins must
    // exist before the context is constructed.
    auto* host = new CXfxpHost;
    const QString bundles = EkBuildPath("EK_XFXP_BUNDLE_DIR");
    host->loadPluginBundles(
        {bundles + "/xfxp_invert.so", bundles + "/xfxp_menus.so", bundles + "/xfxp_crossfade.so"});
    // Three bundles yield four plug-ins, so a bundle can hold more than one.
    ASSERT_EQ(host->pluginCount(), 4u);
    {
        // Plug-ins are registered during construction, so the capture starts before it to catch
        // the message about the refused menu.
        EkLogCapture log;
        CEkStreamingContextPrivate context(0);
        EXPECT_NE(context.findVideoAppFxDesc(CEkString("Custom GPU Effect")), nullptr);
        CEkAppFxDesc* fade = context.findVideoAppFxDesc(CEkString("plugin:CrossFade"));
        ASSERT_NE(fade, nullptr);
        EXPECT_TRUE(fade->isTransition());
        EXPECT_EQ(context.findVideoAppFxDesc(CEkString("plugin:MenuNoItems")), nullptr);
        EXPECT_TRUE(log.contains("Plugin menu paramter 'Choice' has no menu items!"));
        CEkAppFxInstance* instance = context.createVideoAppFxInstance(CEkString("plugin:Invert"));
        ASSERT_NE(instance, nullptr);
        // Creating the effect instance also creates its plug-in instance in the host.
        EXPECT_EQ(host->liveInstanceCount(), 1u);
        // The plug-in instance is reached through the effect instance, so it is destroyed while
        // that one is still held.
        host->destroyEffectInstance(
            static_cast<CEkPluginVideoAppFxInstance*>(instance)->pluginInstance());
        instance->release();
    }
    // Released after the inner scope, when the context that used the plug-ins is gone.
    host->release();
}
