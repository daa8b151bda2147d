/*
 * Feeds engine reports into a streaming context and checks what its application callback receives.
 * The recording callback turns each call into one line of text, so a test can compare content and
 * order in a single list. The fixture makes two timelines, "a" and "b", and creates their engine
 * timelines at once, because reports carry engine ids while the callback is given project
 * timelines. Some tests call the context's report methods directly; others start at the engine,
 * where posted events arrive only once the event loop has run.
 */
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"

#include <QCoreApplication>

#include <map>

namespace {

using Lines = std::vector<std::string>;

// Records each report as one line, the timeline by the name the test gave
// it ("null" for none).
class EkRecordingContextCallback : public CEkDummyStreamingContextCallback {
public:
    // Filled by the fixture; a timeline missing here is written as "unknown", which shows up as a
    // mismatch in the comparison.
    std::map<CEkProjTimeline*, std::string> names;
    Lines lines;

    void onPlaybackPreloadingCompletion(CEkProjTimeline* t) override { add("preloaded", t); }
    void onFirstVideoFramePresented(CEkProjTimeline* t) override { add("first frame", t); }
    void onPlaybackTimelinePosition(CEkProjTimeline* t, int64_t position) override
    {
        add("position", t, std::to_string(position));
    }
    void onPlaybackStopped(CEkProjTimeline* t) override { add("stopped", t); }
    void onPlaybackEOF(CEkProjTimeline* t) override { add("eof", t); }
    void onCompileProgress(CEkProjTimeline* t, int32_t progress) override
    {
        add("progress", t, std::to_string(progress));
    }
    void onCompileFloatProgress(CEkProjTimeline* t, float progress) override
    {
        // std::to_string writes a float with six decimals, so 42.5 becomes "42.500000".
        add("float progress", t, std::to_string(progress));
    }
    void onCompileCompleted(CEkProjTimeline* t, bool flag, int32_t code, const CEkString& text,
                            int32_t value) override
    {
        // The flag is promoted to int and appears as 1 or 0: true, -7, "disk full" and 3 give "1
        // -7 disk full 3".
        add("compiled", t,
            std::to_string(flag) + " " + std::to_string(code) + " " + str(text) + " " +
                std::to_string(value));
    }
    void onStreamingEngineStateChanged(uint32_t state) override
    {
        // This report has no timeline, so it bypasses add and the line holds no name.
        lines.push_back("state " + std::to_string(state));
    }
    void onPlaybackException(CEkProjTimeline* t, int32_t code, const CEkString& text) override
    {
        add("exception", t, std::to_string(code) + " " + str(text));
    }
    void onStreamingError(int32_t type, const CEkString& path) override
    {
        lines.push_back("error " + std::to_string(type) + " " + str(path));
    }
    void onPlaybackDelayed(CEkProjTimeline* t, int64_t milliseconds, bool video) override
    {
        // Both kinds of delay arrive through this one method, so the last word tells them apart.
        add("delayed", t, std::to_string(milliseconds) + (video ? " video" : " audio"));
    }
    void onSeekingTimelinePosition(CEkProjTimeline* t, int64_t time) override
    {
        add("seeking", t, std::to_string(time));
    }
    void onAudioOutputLevels(CEkProjTimeline* t, double left, double right, int64_t time) override
    {
        add("levels", t,
            std::to_string(left) + " " + std::to_string(right) + " " + std::to_string(time));
    }

    void onCaptureRecordingDuration(int32_t device, int64_t duration, int64_t start) override
    {
        lines.push_back("recording duration " + std::to_string(device) + " " +
                        std::to_string(duration) + " " + std::to_string(start));
    }

private:
    static std::string str(const CEkString& text) { return text.toQString().toStdString(); }
    // Joins the parts with single spaces: "position", timeline b and "40000" give "position b
    // 40000". An empty rest adds no trailing space, so "stopped" gives "stopped b". A null
    // timeline is told apart from an unnamed one, because some reports are expected to arrive with
    // null.
    void add(const char* what, CEkProjTimeline* timeline, const std::string& rest = "")
    {
        const auto name = names.find(timeline);
        std::string line = std::string(what) + " " +
                           (timeline ? (name == names.end() ? "unknown" : name->second) : "null");
        lines.push_back(rest.empty() ? line : line + " " + rest);
    }
};

class EkStreamingContextCallbacksTest : public EkStreamingContextFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since makeTimeline and the context used below come
        // from it.
        EkStreamingContextFixture::SetUp();
        for (const char* name : {"a", "b"}) {
            CEkProjTimeline* timeline = makeTimeline();
            callback.names[timeline] = name;
            // An engine timeline is otherwise created only when a request needs it, and until then
            // the id is 0. Creating it here gives the tests real ids to report with.
            ids.push_back(uint32_t(context->ensureEngineTimeline(timeline)));
        }
        // Set last, so that nothing reported while the timelines are made ends up in the lines.
        context->setCallback(&callback);
    }
    void TearDown() override
    {
        // Detached before the base fixture shuts down, so reports made during the shutdown cannot
        // reach a callback that is destroyed with this fixture.
        context->setCallback(nullptr);
        EkStreamingContextFixture::TearDown();
    }

    // Every report the engine makes on the GUI thread, for the id.
    void reportAll(uint32_t id)
    {
        context->onPlaybackPreloadingCompletion(id);
        context->onFirstVideoFramePresented(id);
        context->onPlaybackTimelinePosition(id, 40000);
        context->onPlaybackStopped(id);
        context->onPlaybackEOF(id);
        context->onCompileProgress(id, 42);
        context->onCompileFloatProgress(id, 42.5f);
        // The four values differ in kind and size, so a swapped or dropped argument changes the
        // line.
        context->onCompileCompleted(id, true, -7, CEkString("disk full"), 3);
        context->onStreamingEngineStateChanged(5);
        context->onPlaybackException(id, 12, CEkString("bad frame"));
        context->onStreamingError(2, CEkString("/media/x.mp4"));
        context->onPlaybackDelayed(id, 120, true);
        context->onPlaybackDelayed(id, 80, false);
        context->onSeekingTimelinePosition(id, 1000000);
        context->onWebWaitingStatus(1, true);
        // -6.5 and -3.25 are exact in binary, which keeps their printed decimals predictable.
        context->onAudioOutputLevels(id, -6.5, -3.25, 2000000);
    }

    EkRecordingContextCallback callback;
    std::vector<uint32_t> ids;
};

} // namespace

// Each report reaches the application with the project timeline of its
// engine timeline id and its other values untouched; the web-wait notice
// has no receiver.
TEST_F(EkStreamingContextCallbacksTest, ReportsNameTheirTimeline)
{
    // 0 stands for no engine timeline, and two equal ids would make the name check below
    // meaningless.
    ASSERT_GT(ids[0], 0u);
    ASSERT_NE(ids[0], ids[1]);
    // The second timeline is used, so a lookup that just took the first entry would be noticed.
    reportAll(ids[1]);
    EXPECT_EQ(
        callback.lines,
        (Lines{"preloaded b", "first frame b", "position b 40000", "stopped b", "eof b",
               "progress b 42", "float progress b 42.500000", "compiled b 1 -7 disk full 3",
               "state 5", "exception b 12 bad frame", "error 2 /media/x.mp4", "delayed b 120 video",
               "delayed b 80 audio", "seeking b 1000000", "levels b -6.500000 -3.250000 2000000"}));
}

// Reports for an id no timeline has are dropped, except the first frame and
// playback exceptions, which arrive with a null timeline; reports without a
// timeline pass as they are.
TEST_F(EkStreamingContextCallbacksTest, UnmatchedIdsAreDropped)
{
    // Two ways to miss: the id 0, and a nonzero id beyond both timelines.
    for (uint32_t id : {0u, ids[1] + 100}) {
        callback.lines.clear();
        reportAll(id);
        // Of the 16 calls in reportAll only these four leave a line.
        EXPECT_EQ(callback.lines, (Lines{"first frame null", "state 5",
                                         "exception null 12 bad frame", "error 2 /media/x.mp4"}))
            << id;
    }
}

// Without an application callback every report is dropped.
TEST_F(EkStreamingContextCallbacksTest, NoCallbackDropsEverything)
{
    context->setCallback(nullptr);
    reportAll(ids[0]);
    // Id 0 covers the reports that would otherwise arrive with a null timeline.
    reportAll(0);
    EXPECT_TRUE(callback.lines.empty());
}

// The engine's own reports reach the application through the context: its
// state changes directly, a seek's frame status through the GUI thread's
// bridge.
TEST_F(EkStreamingContextCallbacksTest, EngineReportsArriveThroughTheContext)
{
    CEkStreamingEngine* engine = context->engine();
    CEkPlatformEventHandler::postEvent(
        engine, new CEkStreamingStatusEvent(EkStatusSeekFramePresented, int32_t(ids[0]), 80000));
    // This id belongs to no timeline, so the event must leave no line.
    CEkPlatformEventHandler::postEvent(
        engine, new CEkStreamingStatusEvent(EkStatusSeekFramePresented, int32_t(ids[1] + 100), 1));
    // The posted events are delivered here, before the state changes, which is why the seek line
    // comes first.
    QCoreApplication::processEvents();
    // With true as the last argument the change is reported, as "state 4" here; the recording test
    // passes false and gets no state lines.
    engine->setState(EkStreamingEngineSeeking, 0, true);
    engine->setState(EkStreamingEngineStopped, 0, true);
    EXPECT_EQ(callback.lines, (Lines{"seeking a 80000", "state 4", "state 0"}));
}

// Recording durations reach the application only while a capture records.
TEST_F(EkStreamingContextCallbacksTest, RecordingDurationsOnlyWhileRecording)
{
    CEkStreamingEngine* engine = context->engine();
    // The engine is not recording yet, so this duration is lost. The decision falls at the call
    // and not at delivery: the events are processed while the engine records, yet 1000 does not
    // appear.
    engine->notifyRecordingDuration(0, 1000, 5);
    engine->setState(EkStreamingEngineCaptureRecording, 1, false);
    engine->notifyRecordingDuration(0, 2000, 5);
    QCoreApplication::processEvents();
    // Stopping comes after the events are processed, so the engine is still recording when 2000 is
    // delivered.
    engine->setState(EkStreamingEngineStopped, 0, false);
    EXPECT_EQ(callback.lines, (Lines{"recording duration 0 2000 5"}));
}
