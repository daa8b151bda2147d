/*
 * Feeds one host-memory video frame straight into an engine built over recording components and
 * checks where it ends up. One test enters at the point where a frame has been processed, the
 * other at the point where it is presented. Both read the outcome from the rig's journal through a
 * shared helper, which first lets pending events run and then keeps only the lines about live
 * windows, seeking and returned credits. The fixture owns the frame and its allocator for the
 * length of a test, while each rig lives inside the test body.
 */
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/EkStreamingTestTimeline.h"
#include "tests/support/EkGuiApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

namespace {

class EkEngineFrameRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), 0);
        ASSERT_EQ(m_allocator->AllocateVideoFrame(0, SEkImagePosition{16, 16, 8, 8}, {1, 1}, {1, 1},
                                                  0, &m_frame),
                  0);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so either pointer may still be
        // null here. The frame goes before the allocator that made it.
        if (m_frame)
            m_frame->Release();
        if (m_allocator)
            m_allocator->Release();
    }

    // What reached the callback and the video source, once the bridge has
    // delivered the statuses; sorted, since the two run on different threads.
    static Lines reports(EkRecordingEngine& rig)
    {
        // Statuses wait in this thread's event queue until it is pumped; without this the callback
        // lines would be missing from the journal.
        QCoreApplication::processEvents();
        rig.flush();
        Lines lines;
        // The journal is read without being cleared, so a second call on the same rig returns the
        // earlier lines as well.
        for (const std::string& line : rig.journal.lines())
            if (line.rfind("live window", 0) == 0 || line.rfind("seeking", 0) == 0 ||
                line == "video source event 1016")
                lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoFrame* m_frame = nullptr;
};

} // namespace

// Seek frames and unpaced playback frames go straight to their live window
// (none for target 0); every routed or dropped frame returns its credit.
TEST_F(EkEngineFrameRoutingTest, FramesRouteByState)
{
    struct Case {
        uint32_t state;
        uint32_t targetId;
        uint32_t requestFlags;
        Lines expected;
        // Expected stream time afterwards: only the unpaced playback cases move it to the frame's
        // 4000, a seek leaves it at 0.
        int64_t currentStreamTime;
    };
    // The expected lines must be listed in sorted order, because they are compared with sorted
    // reports.
    const Case cases[] = {
        {EkStreamingEngineStopped, 5, 0, {"video source event 1016"}, 0},
        {EkStreamingEngineSeeking,
         5,
         0,
         {"live window frame 5 4000", "seeking 9 4000", "video source event 1016"},
         0},
        {EkStreamingEngineSeeking, 0, 0, {"seeking 9 4000", "video source event 1016"}, 0},
        {EkStreamingEnginePlayback,
         5,
         EkRequestUnpaced,
         {"live window frame 5 4000", "video source event 1016"},
         4000},
        {EkStreamingEnginePlayback, 0, EkRequestUnpaced, {"video source event 1016"}, 4000},
        {EkStreamingEngineCompiling, 5, 0, {"video source event 1016"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state * 100 + c.targetId);
        EkRecordingEngine rig(0);
        // Declared after the rig, so it is destroyed first; the timeline built from it must leave
        // the engine before the iteration ends.
        CTestTimeline description(EkLoadTimelineCases("timelines.json")[0]);
        description.applyOps();
        ASSERT_TRUE(rig.engine->addEngineTimeline(&description.description(), 9));
        CEkStreamingTimeline* timeline = rig.engine->findEngineTimeline(9);
        rig.engine->setState(c.state, 0, false);
        const int32_t credits = rig.engine->videoCredits();
        rig.engine->onVideoFrameProcessed(m_frame, 4000, timeline, c.targetId, nullptr,
                                          c.requestFlags, nullptr);
        // A null frame adds nothing: the two calls together give one credit and one set of
        // reports, and 8000 does not become the stream time.
        rig.engine->onVideoFrameProcessed(nullptr, 8000, timeline, c.targetId, nullptr,
                                          c.requestFlags, nullptr);
        EXPECT_EQ(reports(rig), c.expected);
        EXPECT_EQ(rig.engine->videoCredits(), credits + 1);
        EXPECT_EQ(timeline->getCurrentStreamTime(), c.currentStreamTime);
        rig.engine->setState(EkStreamingEngineStopped, 0, false);
        // Before the description's callbacks go: the engine's teardown visits
        // the effects of the timelines it still holds.
        rig.engine->removeEngineTimeline(9);
    }
}

// A presented playback frame goes to the live window of the engine's target
// id between the first-frame and the position reports.
TEST_F(EkEngineFrameRoutingTest, PresentedFramesGoToTheTargetLiveWindow)
{
    EkRecordingEngine rig(0);
    rig.engine->setState(EkStreamingEnginePlayback, 0, false);
    // The second id is the target, hence window 3 in the expected line.
    rig.engine->setCurrentIds(7, 3);
    rig.engine->notifyVideoFramePresented(m_frame, 40);
    rig.engine->notifyVideoFramePresented(nullptr, 80);
    EXPECT_EQ(reports(rig), (Lines{"live window frame 3 40"}));
    rig.engine->setState(EkStreamingEngineStopped, 0, false);
    // Stopped, the engine shows nothing: the list still holds just the line for 40.
    rig.engine->notifyVideoFramePresented(m_frame, 120);
    EXPECT_EQ(reports(rig), (Lines{"live window frame 3 40"}));
}
