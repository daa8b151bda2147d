// Playback and the seek queue of the video source through the real engine:
// unpaced frames in order, seeks that replace each other, a seek past the
// end, and a clip whose file is missing.
#include "engine/core/EkEvent.h"
#include "engine/core/EkObject.h"
#include "engine/core/EkSyncEvent.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kUnpaced = 0x1;
constexpr uint32_t kHostOutputFrames = 0x4;
constexpr uint32_t kGrab = 0x1;
constexpr uint32_t kExact = 0x8;

// A small 25 fps clip with BT.709-tagged colours.
std::string makeClip(const std::string& folder, const std::string& name, int seconds,
                     const std::string& size = "640x360")
{
    const std::string clip = folder + "/" + name;
    EXPECT_TRUE(EkRunFfmpeg("-f lavfi -i testsrc2=size=" + size + ":rate=25 -t " +
                            std::to_string(seconds) +
                            " -vf \"gblur=sigma=1.5,scale=out_color_matrix=bt709:out_range=tv\" "
                            "-colorspace bt709 -color_primaries bt709 -color_trc bt709 "
                            "-c:v libx264 -g 25 -pix_fmt yuv420p '" +
                            clip + "'"));
    return clip;
}

// Posted to the source, it holds the source's thread until released, so
// that requests queue up behind it.
class EkSourceGate {
public:
    explicit EkSourceGate(CEkObject* source)
    {
        CEkObject::postEvent(source, new HoldEvent(*this));
        m_entered.wait();
    }
    ~EkSourceGate() { m_release.set(); }

private:
    class HoldEvent : public CEkEvent {
    public:
        explicit HoldEvent(EkSourceGate& gate) : CEkEvent(kHoldEventType), m_gate(gate) {}
        // Runs on the source's thread once the source has seen the event.
        ~HoldEvent() override
        {
            m_gate.m_entered.set();
            m_gate.m_release.wait();
        }

    private:
        EkSourceGate& m_gate;
    };
    static constexpr uint16_t kHoldEventType = 60100;
    CEkSyncEvent m_entered{true, false};
    CEkSyncEvent m_release{true, false};
};

class EkVideoSourcePlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = EkFreshTestFolder();
        ASSERT_NE(rig.engine, nullptr);
    }
    IEkStreamingVideoSourceComponent* videoSource() { return rig.engine->components().videoSource; }
    CEkObject* source() { return videoSource()->receiver(); }

    std::string folder;
    EkVideoSourceRig rig;
};

} // namespace

// Bit 0 of the playback flags: every frame of 10 s at 25 fps reaches the
// host in order, each matching ffmpeg's frame of its time.
TEST_F(EkVideoSourcePlayback, UnpacedPlaybackDeliversEveryFrameInOrder)
{
    const std::string clip = makeClip(folder, "ten.mp4", 10);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 10 * kEkSecond}}, 640, 360);
    ASSERT_NE(timeline, 0u);
    ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 10 * kEkSecond, 0,
                                             rig.resolution(640, 360), 0, nullptr,
                                             kUnpaced | kHostOutputFrames));
    ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() >= 250; }));
    const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
    ASSERT_EQ(frames.size(), 250u);
    for (size_t index = 0; index < frames.size(); ++index)
        ASSERT_EQ(frames[index].time, int64_t(index) * 40000) << index;
    for (size_t index : {size_t(0), size_t(101), size_t(249)}) {
        SCOPED_TRACE(index);
        const std::string reference =
            EkReferenceFrame(folder, clip, double(frames[index].time) / kEkSecond, "scale=640:360");
        EXPECT_GE(EkRgbaPsnr(frames[index].rgba, reference), 35.0);
    }
}

// A hundred seeks in a row end on the last one's frame.
TEST_F(EkVideoSourcePlayback, HundredSeeksEndOnTheLast)
{
    const std::string clip = makeClip(folder, "clip.mp4", 2);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 640, 360);
    ASSERT_NE(timeline, 0u);
    const int64_t last = 99 * 10000;
    for (int64_t seek = 0; seek <= 99; ++seek)
        ASSERT_TRUE(rig.engine->seekTimeline(timeline, seek * 10000, 0, rig.resolution(640, 360),
                                             kGrab | kExact));
    ASSERT_TRUE(EkWaitUntil([&] {
        const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
        return !frames.empty() && frames.back().time == last;
    }));
    const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
    EXPECT_LE(frames.size(), 100u);
    const std::string reference = EkReferenceFrame(folder, clip, 0.96, "scale=640:360");
    EXPECT_GE(EkRgbaPsnr(frames.back().rgba, reference), 35.0);
}

// While the source is busy, three seeks arrive: the oldest is dropped and
// the newest two are served in order.
TEST_F(EkVideoSourcePlayback, ThreeQueuedSeeksKeepTheNewestTwo)
{
    const std::string clip = makeClip(folder, "clip.mp4", 2);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 640, 360);
    ASSERT_NE(timeline, 0u);
    // The state manager hands every seek to the source at once; the
    // source's own queue decides.
    ASSERT_TRUE(rig.seekAndWait(timeline, 100000, rig.resolution(640, 360)));
    {
        EkSourceGate gate(source());
        for (int64_t time : {200000, 400000, 600000})
            videoSource()->seekTimeline(timeline, time, 0, rig.resolution(640, 360),
                                        kGrab | kExact);
    }
    // The newest seek's frame marks the end: anything from the dropped seek
    // would have come before it. A further seek would race the queue, which
    // may still hold both seeks while it waits for a credit.
    ASSERT_TRUE(EkWaitUntil([&] {
        const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
        return !frames.empty() && frames.back().time == 600000;
    }));
    std::vector<int64_t> times;
    for (const SEkGrabbedFrame& frame : rig.grabber.frames())
        times.push_back(frame.time);
    EXPECT_EQ(times, (std::vector<int64_t>{100000, 400000, 600000}));
}

// A seek past the end makes no frame and gives its credit back; the next
// seek is served.
TEST_F(EkVideoSourcePlayback, SeekPastTheEndReturnsItsCredit)
{
    const std::string clip = makeClip(folder, "clip.mp4", 2);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 640, 360);
    ASSERT_NE(timeline, 0u);
    ASSERT_TRUE(rig.seekAndWait(timeline, 500000, rig.resolution(640, 360)));
    // The state manager refuses such a seek; the source meets it when the
    // timeline shrinks under a queued seek.
    videoSource()->seekTimeline(timeline, 3 * kEkSecond, 0, rig.resolution(640, 360),
                                kGrab | kExact);
    ASSERT_TRUE(rig.seekAndWait(timeline, 1000000, rig.resolution(640, 360)));
    ASSERT_TRUE(
        EkWaitUntil([&] { return rig.engine->videoCredits() == rig.engine->pipelineDepth(); }));
    std::vector<int64_t> times;
    for (const SEkGrabbedFrame& frame : rig.grabber.frames())
        times.push_back(frame.time);
    EXPECT_EQ(times, (std::vector<int64_t>{500000, 1000000}));
}

// A clip whose file is missing reports status 15 with its path and shows
// nothing, while the other track's clip plays on.
TEST_F(EkVideoSourcePlayback, MissingFileReportsAndPlaybackGoesOn)
{
    const std::string clip = makeClip(folder, "clip.mp4", 2);
    const std::string missing = folder + "/missing.mp4";
    const uint32_t timeline =
        rig.addTimeline({{0, clip, 0, 2 * kEkSecond}, {1, missing, 0, 2 * kEkSecond}}, 640, 360);
    ASSERT_NE(timeline, 0u);
    ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 2 * kEkSecond, 0,
                                             rig.resolution(640, 360), 0, nullptr,
                                             kUnpaced | kHostOutputFrames));
    ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() >= 50; }));
    EXPECT_EQ(rig.reports.exceptions, (std::vector<std::string>{"0 " + missing}));
    const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
    const std::string reference = EkReferenceFrame(folder, clip, 1.0, "scale=640:360");
    EXPECT_GE(EkRgbaPsnr(frames[25].rgba, reference), 35.0);
}

// The context builds engine timelines while a playback runs: the source
// takes the new timelines' track states on its own thread, so the playback
// goes on undisturbed (run under ThreadSanitizer to see no race).
TEST_F(EkVideoSourcePlayback, TimelinesAddedWhilePlaying)
{
    const std::string clip = makeClip(folder, "clip.mp4", 4, "320x180");
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 4 * kEkSecond}}, 320, 180);
    ASSERT_NE(timeline, 0u);
    ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 4 * kEkSecond, 0,
                                             rig.resolution(320, 180), 0, nullptr,
                                             kUnpaced | kHostOutputFrames));
    for (int added = 0; added < 20; ++added)
        ASSERT_NE(rig.addTimeline({{0, clip, 0, kEkSecond}}, 320, 180), 0u);
    ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() >= 100; }));
    const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
    ASSERT_EQ(frames.size(), 100u);
    for (size_t index = 0; index < frames.size(); ++index)
        EXPECT_EQ(frames[index].time, int64_t(index) * 40000);
}

// A seek for a live window hands the clip's frame, on the GPU at the
// timeline's size, to the engine's way to that window.
TEST_F(EkVideoSourcePlayback, SeekReachesTheLiveWindow)
{
    const std::string clip = makeClip(folder, "clip.mp4", 2);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 640, 360);
    ASSERT_NE(timeline, 0u);
    ASSERT_TRUE(rig.engine->seekTimeline(timeline, kEkSecond, 7, rig.resolution(640, 360), kExact));
    ASSERT_TRUE(EkWaitUntil([&] { return rig.reports.seekPositions == 1; }));
    EXPECT_EQ(rig.reports.liveWindow(), (std::vector<std::string>{"7 1000000 640x360 gpu"}));
}
