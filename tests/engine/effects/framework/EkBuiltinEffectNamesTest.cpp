// The check of the engine's registered effect names. There is no engine
// binary yet: this test makes start-up's registration itself, with the rows
// of every effect library that has landed, and compares the registered names
// with the full set of built-in effects beside the checked-in list of those
// not built yet, which may only shrink.
#include "tests/engine/effects/framework/EkBuiltinEffectNames.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/beauty/arscene/EkBuiltinARSceneEffect.h"
#include "engine/effects/beauty/avatar/EkBuiltinAvatarEffect.h"
#include "engine/effects/beauty/makeup/EkBuiltinMakeupEffect.h"
#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

// The registration engine start-up makes: each effect library's rows join
// these lists as the library lands.
void registerAsEngineStartUp()
{
    EkRegisterBuiltinVideoEffects(
        {EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows(), EkBuiltinStoryboardEffectRows(),
         EkBuiltinStoryboard3DEffectRows(), EkBuiltinSkinEffectRows(), EkBuiltinMakeupEffectRows(),
         EkBuiltinAvatarEffectRows(), EkBuiltinARSceneEffectRows(), EkBuiltinFaceEffectRows(),
         EkBuiltinCustomGpuEffectRows(), EkBuiltinPluginEffectRows()});
    EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
}

struct NotBuilt {
    std::vector<std::string> video;
    std::vector<std::string> audio;
};

NotBuilt readNotBuilt()
{
    NotBuilt lists;
    std::ifstream file(EK_TEST_DATA_DIR "/effects/builtin_effects_not_built.txt");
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
    registerAsEngineStartUp();
    const NotBuilt notBuilt = readNotBuilt();
    expectRegisteredOrListed(kVideoEffectNames, asSet(EkRegisteredVideoEffectNames()),
                             notBuilt.video);
    expectRegisteredOrListed(kAudioEffectNames, asSet(EkRegisteredAudioEffectNames()),
                             notBuilt.audio);
}

TEST(EkBuiltinEffectNamesTest, StartUpRegistersOnce)
{
    registerAsEngineStartUp();
    EkLogCapture log;
    registerAsEngineStartUp();
    EXPECT_EQ(log.text(), "Built-in video effects are already registered!\n"
                          "Built-in audio effects are already registered!\n");
}

} // namespace
