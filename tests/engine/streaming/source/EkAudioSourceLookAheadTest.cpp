// The audio source's look-ahead: web playlist clips starting within five
// seconds have their first slice fetched before they play.
#include "engine/media/web/EkWebReaderManager.h"
#include "tests/engine/streaming/source/EkAudioSourceTestRig.h"
#include "tests/engine/streaming/source/EkWebEngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using EkAudioSourceLookAheadTest = EkEngineWebTest;

} // namespace

TEST_F(EkAudioSourceLookAheadTest, TheFirstSliceOfAWebClipIsFetchedFiveSecondsAhead)
{
    const struct {
        const char* name;
        int64_t clipStart;
        int64_t playedTo;
        bool fetched;
    } cases[] = {
        {"four", 4 * kEkSecond, kEkSecond / 2, true},
        {"six", 6 * kEkSecond, kEkSecond / 2, false},
        // A second later the clip is five seconds ahead.
        {"later", 6 * kEkSecond, 3 * kEkSecond / 2, true},
    };
    EkAudioSourceRig rig;
    CEkWebReaderManager* web = rig.engine->webReaderManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const SEkHlsAsset asset =
            EkMakeHlsAsset(name, "-f lavfi -i sine=f=440:r=48000:d=4 -c:a aac");
        const std::string playlist = EkWriteWebPlaylist(
            asset, m_folder + "/" + name + "-web.m3u8", m_server->base() + "/ok",
            "--uuid " + name + " --type audio --duration 4000 --samplerate 48000 --channels 1");
        SEkAudioTestClip clip;
        clip.path = playlist;
        clip.in = c.clipStart;
        clip.out = c.clipStart + 2 * kEkSecond;
        const uint32_t id = rig.addTimeline({clip});
        ASSERT_NE(id, 0u);
        rig.start(id, 0, c.playedTo, EkStreamingEngineCompiling);
        ASSERT_TRUE(rig.waitForEnd());
        const std::string slice = "/ok/" + name + "0.ts";
        if (c.fetched) {
            EXPECT_TRUE(EkWaitUntil([&] { return served(slice); }));
            continue;
        }
        // Whatever the source asked for has reached the manager, and nothing
        // went out.
        CEkPlatformEventHandler::sendPostedEvents(web);
        EXPECT_TRUE(web->pendingRequests().empty());
        EXPECT_FALSE(web->getSliceFilesReader(CEkString(playlist.c_str()))->isSliceReady(0));
        EXPECT_FALSE(served(slice));
    }
}
