// The check of the engine's registered effect names: the registration the
// first streaming context makes, compared with the full set of built-in
// effects beside the checked-in list of those not built yet, which may only
// shrink.
#include "tests/engine/effects/framework/EkBuiltinEffectNames.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

struct NotBuilt {
    std::vector<std::string> video;
    std::vector<std::string> audio;
};

NotBuilt readNotBuilt()
{
    NotBuilt lists;
    std::ifstream file(std::string(EkBuildPath("EK_TEST_DATA_DIR")) +
                       "/effects/builtin_effects_not_built.txt");
    EXPECT_TRUE(file.is_open());
    std::vector<std::string>* section = nullptr;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "[video]")
            section = &lists.video;
        else if (line == "[audio]")
            section = &lists.audio;
        else if (section)
            section->push_back(line);
        else
            ADD_FAILURE() << "name outside a section: " << line;
    }
    return lists;
}

std::set<std::string> asSet(const std::vector<CEkByteArray>& names)
{
    std::set<std::string> set;
    for (const CEkByteArray& name : names)
        set.emplace(name.constData(), size_t(name.size()));
    return set;
}

template <size_t N>
void expectRegisteredOrListed(const char* const (&all)[N], const std::set<std::string>& registered,
                              const std::vector<std::string>& notBuilt)
{
    const std::set<std::string> expected(std::begin(all), std::end(all));
    ASSERT_EQ(expected.size(), N);
    std::set<std::string> listed;
    for (const std::string& name : notBuilt) {
        EXPECT_TRUE(listed.insert(name).second) << "listed twice: " << name;
        EXPECT_TRUE(expected.count(name)) << "not a built-in effect: " << name;
        EXPECT_FALSE(registered.count(name)) << "registered, so no longer to be listed: " << name;
    }
    for (const std::string& name : expected)
        EXPECT_TRUE(registered.count(name) || listed.count(name)) << "missing: " << name;
    for (const std::string& name : registered)
        EXPECT_TRUE(expected.count(name)) << "not a built-in effect: " << name;
}

TEST(EkBuiltinEffectNamesTest, EveryBuiltinEffectIsRegisteredOrListedAsNotBuilt)
{
    EkRegisterBuiltinEffectsOnce();
    const NotBuilt notBuilt = readNotBuilt();
    expectRegisteredOrListed(kVideoEffectNames, asSet(EkRegisteredVideoEffectNames()),
                             notBuilt.video);
    expectRegisteredOrListed(kAudioEffectNames, asSet(EkRegisteredAudioEffectNames()),
                             notBuilt.audio);
}

TEST(EkBuiltinEffectNamesTest, StartUpRegistersOnce)
{
    EkRegisterBuiltinEffectsOnce();
    const size_t videoCount = EkRegisteredVideoEffectNames().size();
    EkLogCapture log;
    // Again: nothing happens; a registration of its own is refused.
    EkRegisterBuiltinEffectsOnce();
    EXPECT_EQ(log.text(), "");
    EkRegisterBuiltinVideoEffects({});
    EkRegisterBuiltinAudioEffects({});
    EXPECT_EQ(log.text(), "Built-in video effects are already registered!\n"
                          "Built-in audio effects are already registered!\n");
    EXPECT_EQ(EkRegisteredVideoEffectNames().size(), videoCount);
}

} // namespace
