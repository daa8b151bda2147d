// The suites' status tables, run by the Probe plug-in in C while it
// describes itself and renders, and what it records of its frames.
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "tests/engine/effects/framework/plugins/XfxpTestBundles.h"

TEST(XfxpProbe, TheDescriptionTablesHold)
{
    EkLogCapture log;
    XfxpHostPtr host = EkXfxpLoadHost({"xfxp_probe"});
    ASSERT_NE(host->findPlugin("Probe"), nullptr);
    XfxpProbeState* probe = EkXfxpProbeState();
    ASSERT_NE(probe, nullptr);
    EXPECT_GT(probe->checks, 40);
    for (int i = 0; i < probe->failureCount; ++i)
        ADD_FAILURE() << probe->failures[i];
    EXPECT_TRUE(log.contains("CXfxpHost::fetchSuite(): unknown suite [3] has been requested!"));
    // The declared parameters, in order.
    CXfxpParameterSetDescriptor* parameters = host->findPlugin("Probe")->descriptor->parameterSet();
    std::vector<std::string> names;
    for (unsigned i = 0; i < parameters->parameterCount(); ++i)
        names.emplace_back(parameters->parameterAt(i)->name().constData());
    EXPECT_EQ(names, (std::vector<std::string>{"Amount", "Tint", "Count", "Enabled", "Mode",
                                               "Caption", "Progress"}));
    EXPECT_EQ(parameters->parameterAt(7), nullptr);
}
