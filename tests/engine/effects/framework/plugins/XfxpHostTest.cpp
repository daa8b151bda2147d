// The plug-in host loading real bundles: versions, render contexts, every
// refused description and library, idle bundles, instances and shutdown.
#include "engine/core/kernel/EkObject.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "tests/engine/effects/framework/plugins/XfxpTestBundles.h"
#include "tests/support/EkTestFolders.h"

#include <QFile>

#include <thread>

namespace {

using Identifiers = std::vector<std::string>;

// Call this after the probe's bundle has been loaded, as the test here does; the result may be
// null and has to be checked.
XfxpProbeState* freshProbe()
{
    XfxpProbeState* state = EkXfxpProbeState();
    if (state)
        std::memset(state, 0, sizeof *state);
    return state;
}

} // namespace

TEST(XfxpHost, WithoutPathsNothingLoads)
{
    XfxpHostPtr host = EkXfxpLoadHost({});
    // The host under test is also the one that instance() returns, from its construction until its
    // destruction.
    EXPECT_EQ(CXfxpHost::instance(), host.get());
    EXPECT_EQ(host->pluginCount(), 0u);
    // An index past the end gives null instead of reading outside the list.
    EXPECT_EQ(host->pluginAt(0), nullptr);
    EXPECT_EQ(host->findPlugin("Invert"), nullptr);
    host.reset();
    EXPECT_EQ(CXfxpHost::instance(), nullptr);
}

TEST(XfxpHost, LoadsAndLogsEachBundleAndPlugin)
{
    EkLogCapture log;
    // The repeated path is deliberate: it must give neither a second entry nor a second loading
    // line.
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_invert", "xfxp_crossfade", "xfxp_invert"});
    EXPECT_EQ(EkXfxpIdentifiers(*host), (Identifiers{"Invert", "CrossFade"}));
    const std::string path = EkXfxpBundle("xfxp_invert").toStdString();
    EXPECT_EQ(EkXfxpLineCount(log, "FX plugin bundle " + path + " has been loaded."), 1);
    EXPECT_TRUE(log.contains("FX plugin: Invert has been loaded."));
    EXPECT_TRUE(log.contains("FX plugin: CrossFade has been loaded."));
    EXPECT_EQ(host->findPlugin("CrossFade")->descriptor->kind(), 1);
    EXPECT_EQ(host->findPlugin("Invert")->renderContextMask, 1);
    // A second call skips known paths and registers nothing twice.
    host->loadPluginBundles({EkXfxpBundle("xfxp_invert")});
    EXPECT_EQ(host->pluginCount(), 2u);
}

TEST(XfxpHost, TheNewestVersionWinsAndEqualVersionsKeepTheFirst)
{
    struct Case {
        std::initializer_list<const char*> bundles;
        uint32_t keptMinor;
        const char* unloaded;
    };
    // Both orders are tried, so neither the first nor the last bundle wins by position. The minor
    // versions are compared as numbers: 10 is newer than 2, although as text it would sort before
    // it.
    const Case cases[] = {
        {{"xfxp_versioned_1_2", "xfxp_versioned_1_10"}, 10, "xfxp_versioned_1_2"},
        {{"xfxp_versioned_1_10", "xfxp_versioned_1_2"}, 10, "xfxp_versioned_1_2"},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        XfxpHostPtr host = EkXfxpLoadHost(c.bundles);
        ASSERT_EQ(host->pluginCount(), 1u);
        EXPECT_EQ(host->findPlugin("Versioned")->record->versionMinor, c.keptMinor);
        // The bundle that lost has no registered plug-in left, so it must be unloaded while the
        // host is still alive.
        EXPECT_FALSE(EkXfxpIsLoaded(EkXfxpBundle(c.unloaded))) << "an idle bundle stays loaded";
    }
    // Equal versions: the first stays, the second is skipped silently.
    const std::string folder = EkFreshTestFolder();
    // A copy under another path is needed: the same path would be skipped as already known and the
    // versions would never be compared.
    const QString copy = QString::fromStdString(folder + "/versioned_copy.so");
    ASSERT_TRUE(QFile::copy(EkXfxpBundle("xfxp_versioned_1_2"), copy));
    XfxpHostPtr host(new CXfxpHost);
    EkLogCapture log;
    host->loadPluginBundles({EkXfxpBundle("xfxp_versioned_1_2"), copy});
    ASSERT_EQ(host->pluginCount(), 1u);
    EXPECT_EQ(host->findPlugin("Versioned")->bundle->path, EkXfxpBundle("xfxp_versioned_1_2"));
    EXPECT_EQ(EkXfxpLineCount(log, "FX plugin: Versioned has been loaded."), 1);
    EXPECT_FALSE(EkXfxpIsLoaded(copy));
}

TEST(XfxpHost, AFailingNewerVersionLeavesTheWorkingOneRegistered)
{
    EkLogCapture log;
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_versioned_1_2", "xfxp_versioned_1_10_broken"});
    // The newer version is described before it replaces the older one; since that fails, the entry
    // for 1.2 has to survive.
    EXPECT_TRUE(log.contains("Failed to describe video effect plugin 'Versioned'! errno=4."));
    XfxpPluginEntry* entry = host->findPlugin("Versioned");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record->versionMinor, 2u);
    CXfxpVideoEffectInstance* instance = nullptr;
    // Creating an instance proves that the kept entry is still usable, not just listed.
    host->createEffectInstance(entry, 1, nullptr, &instance);
    ASSERT_NE(instance, nullptr);
    // Destroying ends the plug-in's side of the instance; the reference handed out by
    // createEffectInstance still has to be released by the caller.
    host->destroyEffectInstance(instance);
    instance->release();
    EXPECT_FALSE(EkXfxpIsLoaded(EkXfxpBundle("xfxp_versioned_1_10_broken")));
}

TEST(XfxpHost, RenderContextsDecideAcceptance)
{
    EkLogCapture log;
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_contexts"});
    EXPECT_EQ(EkXfxpIdentifiers(*host), (Identifiers{"Ctx21", "Ctx3"}));
    EXPECT_EQ(host->findPlugin("Ctx21")->renderContextMask, 3);
    EXPECT_EQ(host->findPlugin("Ctx3")->renderContextMask, 3);
    for (const char* refused : {"Ctx2", "Ctx0"})
        EXPECT_TRUE(log.contains(std::string("We don't support render context implmented by "
                                             "video effect plugin '") +
                                 refused + "'!"))
            << refused;
    // The output pin declared with isInput 256 is an output pin.
    EXPECT_FALSE(host->findPlugin("Ctx21")->descriptor->findPin("Output")->isInput());
    // Instances only for a context the plug-in supports.
    CXfxpVideoEffectInstance* instance = nullptr;
    // The mask is 3, and 3 & 4 is 0, so no instance is made and the pointer stays null.
    host->createEffectInstance(host->findPlugin("Ctx21"), 4, nullptr, &instance);
    EXPECT_EQ(instance, nullptr);
}

TEST(XfxpHost, EveryRefusedDescriptionIsLoggedAndItsBundleUnloaded)
{
    EkLogCapture log;
    // A good bundle follows the bad one, to show that refusals do not stop the loading.
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_bad_records", "xfxp_invert"});
    EXPECT_EQ(EkXfxpIdentifiers(*host), (Identifiers{"Invert"}));
    EXPECT_EQ(EkXfxpLineCount(log, "Invalid XfxpPlugin structure!"), 4);
    const char* const lines[] = {
        "Failed to describe video effect plugin 'DescribeFails'! errno=5.",
        "A Corvid FX video effect plugin should support at least one render context!",
        "Filter video effect plugin must contain an input pin named 'Source'!",
        "Transition video effect plugin must contain an input pin named 'SourceFrom'!",
        "Transition video effect plugin must contain an input pin named 'SourceTo'!",
        "Transition video effect plugin must contain a double parameter named 'Progress'!",
        "Video effect plugin must contain an output pin named 'Output'!",
    };
    for (const char* line : lines)
        EXPECT_TRUE(log.contains(line)) << line;
    // Counting the common beginning of the line catches both refused filters, the one without a
    // Source pin and the one whose Source is an output.
    EXPECT_EQ(EkXfxpLineCount(log, "Filter video effect plugin must contain"), 2)
        << "a Source pin that is an output does not count";
    // This plug-in is the exception to the logging: it is left out of the identifiers without any
    // line that names it.
    EXPECT_FALSE(log.contains("OtherKind"));
    EXPECT_FALSE(EkXfxpIsLoaded(EkXfxpBundle("xfxp_bad_records")));
    EXPECT_TRUE(EkXfxpIsLoaded(EkXfxpBundle("xfxp_invert")));
}

TEST(XfxpHost, BrokenLibrariesAreSkippedAndTheHostWorksOn)
{
    const std::string folder = EkFreshTestFolder();
    const QString text = QString::fromStdString(folder + "/not_a_library.so");
    {
        // The inner block closes the file, and so writes its text to disk, before the host tries
        // to load it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain text, not a library\n");
    }
    const QString missing = QString::fromStdString(folder + "/missing.so");
    EkLogCapture log;
    XfxpHostPtr host(new CXfxpHost);
    // The working bundle comes last, so each failure before it has to be survived for Invert to be
    // registered.
    host->loadPluginBundles({missing, text, EkXfxpBundle("xfxp_unresolved"),
                             EkXfxpBundle("xfxp_count_only"), EkXfxpBundle("xfxp_no_exports"),
                             EkXfxpBundle("xfxp_invert")});
    // These three fail in the loading step itself, before any symbol is looked up.
    for (const QString& refused : {missing, text, EkXfxpBundle("xfxp_unresolved")})
        EXPECT_TRUE(
            log.contains("Failed to load Corvid FX plugin library: " + refused.toStdString()))
            << refused.toStdString();
    EXPECT_TRUE(log.contains("Failed to resolve 'xfxpGetPlugin' symbol from Corvid FX plugin "
                             "library: " +
                             EkXfxpBundle("xfxp_count_only").toStdString()));
    // This bundle lacks both entry points, but the message names xfxpGetNumberOfPlugins, which is
    // therefore looked up first.
    EXPECT_TRUE(log.contains("Failed to resolve 'xfxpGetNumberOfPlugins' symbol from Corvid FX "
                             "plugin library: " +
                             EkXfxpBundle("xfxp_no_exports").toStdString()));
    EXPECT_EQ(EkXfxpIdentifiers(*host), (Identifiers{"Invert"}));
    // A library that opened but lacks an entry point must be closed again, not just ignored.
    for (const char* bundle : {"xfxp_unresolved", "xfxp_count_only", "xfxp_no_exports"})
        EXPECT_FALSE(EkXfxpIsLoaded(EkXfxpBundle(bundle))) << bundle;
}

TEST(XfxpHost, InstancesAreDestroyedOnceOnTheirCreatorsThread)
{
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_probe"});
    XfxpProbeState* probe = freshProbe();
    ASSERT_NE(probe, nullptr);
    XfxpPluginEntry* entry = host->findPlugin("Probe");
    // One instance is destroyed directly on this thread, the other from a second thread, so that
    // both paths can be compared through the same counter.
    CXfxpVideoEffectInstance* direct = nullptr;
    CXfxpVideoEffectInstance* posted = nullptr;
    host->createEffectInstance(entry, 1, nullptr, &direct);
    host->createEffectInstance(entry, 1, nullptr, &posted);
    ASSERT_TRUE(direct && posted);
    EXPECT_EQ(probe->actions[XfxpActionCreateInstance], 2);
    // No render is running while an instance is created, so a duration asked for at that point is
    // 0.
    EXPECT_EQ(probe->durationOutside, 0.0);
    EXPECT_EQ(host->liveInstanceCount(), 2u);

    EkLogCapture log;
    host->destroyEffectInstance(direct);
    EXPECT_EQ(probe->actions[XfxpActionDestroyInstance], 1);
    // The pointer is still valid because the test holds a reference. The host no longer lists the
    // instance, so it logs the call and does not run the plug-in's destroy action again.
    host->destroyEffectInstance(direct);
    EXPECT_EQ(EkXfxpLineCount(log, "Invalid video effect instance to release!"), 1);
    EXPECT_EQ(probe->actions[XfxpActionDestroyInstance], 1);

    // From a render thread the destruction waits for the host's thread.
    std::thread renderThread([&] { host->destroyEffectInstance(posted); });
    // Joining first means that the request has certainly been made, so a count still at 1 shows
    // that it was queued and not merely late.
    renderThread.join();
    EXPECT_EQ(probe->actions[XfxpActionDestroyInstance], 1);
    // Runs the queued destruction on this thread, which created the host; the count goes from 1 to
    // 2.
    CEkObject::sendPostedEvents();
    EXPECT_EQ(probe->actions[XfxpActionDestroyInstance], 2);
    EXPECT_EQ(host->liveInstanceCount(), 0u);
    // The plug-in's side has ended for both, so these calls just give back the test's references.
    direct->release();
    posted->release();
}

TEST(XfxpHost, ShutdownWarnsOfLiveInstancesAndUnloadsEverything)
{
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_probe"});
    CXfxpVideoEffectInstance* instance = nullptr;
    host->createEffectInstance(host->findPlugin("Probe"), 1, nullptr, &instance);
    ASSERT_NE(instance, nullptr);
    // The capture starts before the reset because the warning is written while the host is being
    // destroyed.
    EkLogCapture log;
    host.reset();
    EXPECT_TRUE(log.contains("Detected undestroyed video effect instance!"));
    // The library goes even though an instance made from it still exists. Its code is no longer
    // mapped, so a later call into the plug-in would crash.
    EXPECT_FALSE(EkXfxpIsLoaded(EkXfxpBundle("xfxp_probe")));
    // The instance was left alone; it goes without calling the plug-in.
    instance->release();
}
