// Web media in the video source of a real engine: loopback clips read
// through the web reader manager, and stops and seeks while a web read
// waits on a server that sends nothing.
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/engine/streaming/source/EkWebEngineTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

const char kFirstBlock[] = "bytes=0-1048575";

class EkVideoSourceWebTest : public EkEngineWebTest {
protected:
    // Three seconds of 320x240 at 25 frames per second, a keyframe every
    // second; noisy and lossless, so that it spans several 1 MiB blocks.
    std::string makeClip()
    {
        return EkMakeMedia("clip.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=3 "
                                       "-vf noise=alls=40:allf=t -c:v libx264 -g 25 -qp 0 "
                                       "-pix_fmt yuv420p");
    }
    std::string url(const std::string& mode, const std::string& name) const
    {
        return m_server->url(mode, name);
    }
};

} // namespace

TEST_F(EkVideoSourceWebTest, ALoopbackClipShowsTheFramesOfTheLocalFile)
{
    const std::string local = makeClip();
    EkVideoSourceRig rig;
    ASSERT_TRUE(rig.engine);
    for (const int64_t time : {2 * kEkSecond, kEkSecond / 2}) {
        SCOPED_TRACE(time);
        SEkTestClip web(0, url("ok", "clip.mp4"), 0, 3 * kEkSecond);
        web.probed = true;
        SEkTestClip file(0, local, 0, 3 * kEkSecond);
        file.probed = true;
        SEkGrabbedFrame fromWeb;
        SEkGrabbedFrame fromFile;
        ASSERT_TRUE(rig.grabAt(rig.addTimeline({web}, 320, 240), time, &fromWeb));
        ASSERT_TRUE(rig.grabAt(rig.addTimeline({file}, 320, 240), time, &fromFile));
        EXPECT_EQ(fromWeb.rgba, fromFile.rgba);
    }
    // Read through the manager's ranged blocks, not by FFmpeg's own client.
    EXPECT_TRUE(served("/ok/clip.mp4", kFirstBlock));
}

TEST_F(EkVideoSourceWebTest, ASynchronousStopEndsAStalledWebReadWithinItsWait)
{
    makeClip();
    EkVideoSourceRig rig;
    ASSERT_TRUE(rig.engine);
    const uint32_t id =
        rig.addTimeline({SEkTestClip(0, url("stall", "clip.mp4"), 0, 3 * kEkSecond)}, 320, 240);
    ASSERT_TRUE(rig.engine->seekTimeline(id, kEkSecond, 0, rig.resolution(320, 240), 0x1 | 0x8));
    // The reader now waits for a block the server never sends.
    ASSERT_TRUE(EkWaitUntil([&] { return served("/stall/clip.mp4", kFirstBlock); }));
    EkLogCapture log;
    rig.engine->stop(0);
    EXPECT_FALSE(log.contains("System may freeze"));
    EXPECT_EQ(rig.engine->state(), 0u);
}

TEST_F(EkVideoSourceWebTest, AQueuedSeekReleasesTheSeekWaitingForAStalledSlice)
{
    // The asset's segments and a local file hold the same coded pictures.
    const std::string local =
        EkMakeMedia("local.mp4", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=6 "
                                 "-c:v libx264 -g 25 -sc_threshold 0 -pix_fmt yuv420p");
    const SEkHlsAsset asset = EkMakeHlsAsset("hls", "-i '" + local + "' -c copy");
    ASSERT_EQ(asset.segments.size(), 3u);
    // The first slice stalls; the others are served.
    const std::string playlist = EkWriteWebPlaylist(
        asset, m_folder + "/web.m3u8", m_server->base(),
        "--uuid hls --type video --duration 6000 --width 160 --height 120 --framerate 25/1 "
        "--gopsize 25",
        {{0, "stall/hls0.ts"}, {1, "ok/hls1.ts"}, {2, "ok/hls2.ts"}});
    EkVideoSourceRig rig;
    ASSERT_TRUE(rig.engine);
    SEkTestClip clip(0, playlist, 0, 6 * kEkSecond);
    clip.probed = true;
    const uint32_t id = rig.addTimeline({clip}, 160, 120);
    ASSERT_TRUE(rig.engine->seekTimeline(id, kEkSecond, 0, rig.resolution(160, 120), 0x1 | 0x8));
    ASSERT_TRUE(EkWaitUntil([&] { return served("/stall/hls0.ts"); }));
    EXPECT_EQ(rig.grabber.count(), 0u);

    const int64_t later = 3 * kEkSecond;
    ASSERT_TRUE(rig.seekAndWait(id, later, rig.resolution(160, 120)));
    const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
    ASSERT_GE(frames.size(), 2u);
    // The first seek gave up its wait and ended without the clip's picture.
    EXPECT_EQ(frames.front().time, kEkSecond);
    SEkTestClip file(0, local, 0, 6 * kEkSecond);
    file.probed = true;
    ASSERT_TRUE(
        rig.seekAndWait(rig.addTimeline({file}, 160, 120), later, rig.resolution(160, 120)));
    EXPECT_EQ(frames.back().rgba, rig.grabber.frames().back().rgba);
}
