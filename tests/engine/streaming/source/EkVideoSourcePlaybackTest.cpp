// Playback and the seek queue of the video source through the real engine:
// unpaced frames in order, seeks that replace each other, a seek past the
// end, and a clip whose file is missing.
#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/render/api/XraDevice.h"
#include "engine/streaming/engine/EkEngineGLContextParams.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

namespace {

constexpr uint32_t kUnpaced = 0x1;
constexpr uint32_t kGrab = 0x1;
constexpr uint32_t kExact = 0x8;

// A small 25 fps clip with BT.709-tagged colours, in the test's folder: a
// copy of one made once per build.
std::string makeClip(const std::string& folder, const std::string& name, int seconds,
                     const std::string& size = "640x360")
{
    const std::string clip = folder + "/" + name;
    EXPECT_TRUE(EkCopySharedFfmpegMedia(
        clip, "-f lavfi -i testsrc2=size=" + size + ":rate=25 -t " + std::to_string(seconds) +
                  " -vf \"gblur=sigma=1.5,scale=out_color_matrix=bt709:out_range=tv\" "
                  "-colorspace bt709 -color_primaries bt709 -color_trc bt709 "
                  "-c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p"));
    return clip;
}

// Posted to the source, it holds the source's thread until released, so
// that requests queue up behind it. The two events live as long as either
// side needs them: the source may still be waking when the gate is gone.
class EkSourceGate {
public:
    explicit EkSourceGate(CEkObject* source) : m_signals(std::make_shared<Signals>())
    {
        CEkObject::postEvent(source, new HoldEvent(m_signals));
        m_signals->entered.wait();
    }
    ~EkSourceGate() { m_signals->release.set(); }

private:
    struct Signals {
        CEkSyncEvent entered{true, false};
        CEkSyncEvent release{true, false};
    };
    class HoldEvent : public CEkEvent {
    public:
        explicit HoldEvent(std::shared_ptr<Signals> shared)
            : CEkEvent(kHoldEventType), m_signals(std::move(shared))
        {
        }
        // Runs on the source's thread once the source has seen the event.
        ~HoldEvent() override
        {
            m_signals->entered.set();
            m_signals->release.wait();
        }

    private:
        std::shared_ptr<Signals> m_signals;
    };
    static constexpr uint16_t kHoldEventType = 60100;
    std::shared_ptr<Signals> m_signals;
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

    // Starts an unpaced playback, every frame to the host, of a timeline of
    // the whole clip; false when refused.
    bool playWhole(const std::string& clip, int seconds, uint32_t width, uint32_t height)
    {
        const int64_t length = seconds * kEkSecond;
        const uint32_t timeline = rig.addTimeline({{0, clip, 0, length}}, width, height);
        return timeline != 0 &&
               rig.engine->playbackTimeline(timeline, 0, length, 0, rig.resolution(width, height),
                                            0, nullptr, kUnpaced | kHostOutputFrames);
    }
    // The playback's frames once `count` have come, checked to be every
    // output frame in order; empty when they did not all come.
    std::vector<SEkGrabbedFrame> framesInOrder(size_t count)
    {
        if (!EkWaitUntil([&] { return rig.grabber.count() >= count; }))
            return {};
        const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
        EXPECT_EQ(frames.size(), count);
        for (size_t index = 0; index < frames.size(); ++index)
            EXPECT_EQ(frames[index].time, int64_t(index) * 40000) << index;
        return frames;
    }

    std::string folder;
    EkVideoSourceRig rig;
};

} // namespace

// Bit 0 of the playback flags: every frame of 10 s at 25 fps reaches the
// host in order, each matching ffmpeg's frame of its time. The clip is
// larger than the timeline, so it is read at the size it is drawn.
TEST_F(EkVideoSourcePlayback, UnpacedPlaybackDeliversEveryFrameInOrder)
{
    const std::string clip = makeClip(folder, "ten.mp4", 10, "960x540");
    ASSERT_TRUE(playWhole(clip, 10, 640, 360));
    const std::vector<SEkGrabbedFrame> frames = framesInOrder(250);
    ASSERT_EQ(frames.size(), 250u);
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
        const std::vector<int64_t> times = rig.grabber.times();
        return !times.empty() && times.back() == last;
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
    // would have come before it.
    ASSERT_TRUE(EkWaitUntil([&] {
        const std::vector<int64_t> times = rig.grabber.times();
        return !times.empty() && times.back() == 600000;
    }));
    EXPECT_EQ(rig.grabber.times(), (std::vector<int64_t>{100000, 400000, 600000}));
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
    EXPECT_EQ(rig.grabber.times(), (std::vector<int64_t>{500000, 1000000}));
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

// A clip whose middle is overwritten with zeros loses a few frames: the
// playback goes on, every output frame comes in order, and where the file
// lost a frame the last good one is shown again.
TEST_F(EkVideoSourcePlayback, CorruptedClipHoldsItsLastGoodFrame)
{
    const std::string clip = makeClip(folder, "corrupt.mp4", 4, "320x180");
    int status = -1;
    EkReadCommandOutput(EkPythonCommand("import os, sys\n"
                                        "size = os.path.getsize(sys.argv[1])\n"
                                        "with open(sys.argv[1], 'r+b') as f:\n"
                                        "    f.seek(size // 2)\n"
                                        "    f.write(bytes(4096))\n",
                                        "'" + clip + "'"),
                        &status);
    ASSERT_EQ(status, 0);
    // The times of the frames ffmpeg still decodes, in microseconds.
    std::set<int64_t> decoded;
    std::istringstream listed(
        EkReadCommandOutput("ffprobe -v quiet -select_streams v -show_entries frame=pts_time "
                            "-of csv=p=0 '" +
                            clip + "'"));
    for (std::string line; std::getline(listed, line);) {
        if (!line.empty())
            decoded.insert(std::llround(std::strtod(line.c_str(), nullptr) * kEkSecond));
    }
    ASSERT_GT(decoded.size(), 50u);
    ASSERT_LT(decoded.size(), 100u);

    ASSERT_TRUE(playWhole(clip, 4, 320, 180));
    const std::vector<SEkGrabbedFrame> frames = framesInOrder(100);
    ASSERT_EQ(frames.size(), 100u);
    for (size_t index = 1; index < frames.size(); ++index) {
        SCOPED_TRACE(index);
        ASSERT_FALSE(frames[index].rgba.empty());
        const bool lost = decoded.count(frames[index].time) == 0;
        EXPECT_EQ(frames[index].rgba == frames[index - 1].rgba, lost);
    }
}

// Pausing a playback holds it once the frames in flight are home; resuming
// goes on from the next frame, so every frame still comes once, in order.
TEST_F(EkVideoSourcePlayback, PauseHoldsAndResumeGoesOn)
{
    const std::string clip = makeClip(folder, "clip.mp4", 10, "320x180");
    ASSERT_TRUE(playWhole(clip, 10, 320, 180));
    ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() >= 10; }));
    CEkObject::postEvent(source(), new CEkEvent(EkVideoSourcePauseEventType));
    {
        EkSourceGate paused(source());
    }
    ASSERT_TRUE(
        EkWaitUntil([&] { return rig.engine->videoCredits() == rig.engine->pipelineDepth(); }));
    const size_t held = rig.grabber.count();
    ASSERT_LT(held, 250u);
    // Anything the returned credits woke has been seen by the source.
    {
        EkSourceGate idle(source());
    }
    EXPECT_EQ(rig.grabber.count(), held);

    CEkObject::postEvent(source(), new CEkEvent(EkVideoSourceResumeEventType));
    EXPECT_EQ(framesInOrder(250).size(), 250u);
}

// The context builds engine timelines while a playback runs: the source
// takes the new timelines' track states on its own thread, so the playback
// goes on undisturbed (run under ThreadSanitizer to see no race).
TEST_F(EkVideoSourcePlayback, TimelinesAddedWhilePlaying)
{
    const std::string clip = makeClip(folder, "clip.mp4", 4, "320x180");
    ASSERT_TRUE(playWhole(clip, 4, 320, 180));
    for (int added = 0; added < 20; ++added)
        ASSERT_NE(rig.addTimeline({{0, clip, 0, kEkSecond}}, 320, 180), 0u);
    EXPECT_EQ(framesInOrder(100).size(), 100u);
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

namespace {

// An engine of recording components that keeps the status subtypes posted
// to it, including those it passes on to no callback.
class EkStatusRecordingEngine : public CEkStreamingEngine {
public:
    using CEkStreamingEngine::CEkStreamingEngine;
    void onEvent(CEkEvent* event) override
    {
        if (event->type() == EkStreamingStatusEventType)
            statuses.push_back(static_cast<CEkStreamingStatusEvent*>(event)->subtype);
        CEkStreamingEngine::onEvent(event);
    }
    std::vector<int32_t> statuses;
};

} // namespace

// Before its initialise event the source has no GPU: a playback request
// (start, pause, resume) answers status 7 and a seek status 8.
TEST(EkVideoSourceNotReady, RequestsBeforeInitialiseAnswerStatuses)
{
    EkEnsureGuiApplication();
    EkEngineJournal journal;
    EkRecordingComponent audio("a", "audio source", journal);
    EkRecordingComponent processor("p", "video processor", journal);
    EkRecordingComponent output("o", "output", journal);
    EkRecordingComponent recordedSource("s", "video source", journal);
    EkStatusRecordingEngine engine(
        0, SEkStreamingEngineComponents{&recordedSource, &audio, &processor, &output, nullptr});
    for (EkRecordingComponent* component : {&audio, &processor, &output, &recordedSource})
        component->watch(engine.interruption());
    CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
    {
        // Lives on this thread and never sees its initialise event.
        CEkStreamingVideoSource source(&engine, EkMakeGLContextParams(device, nullptr));
        const struct {
            uint16_t request;
            int32_t status;
        } cases[] = {{EkVideoSourceStartPlaybackEventType, EkStatusPlaybackNotStarted},
                     {EkVideoSourcePauseEventType, EkStatusPlaybackNotStarted},
                     {EkVideoSourceResumeEventType, EkStatusPlaybackNotStarted},
                     {EkVideoSourceSeekEventType, EkStatusSeekBeforeReady}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.request);
            engine.statuses.clear();
            CEkEvent request(c.request);
            CEkObject::notify(&source, &request);
            CEkPlatformEventHandler::sendPostedEvents(&engine);
            EXPECT_EQ(engine.statuses, std::vector<int32_t>{c.status});
        }
    }
    device->release();
}
