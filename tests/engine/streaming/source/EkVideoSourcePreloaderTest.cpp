// The preloader in real playbacks: readers of upcoming clips are opened on
// "preloader" and handed to the source's pool or image cache.
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/thread/EkThread.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkSharedTestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The source's own factory, recording on which thread each file is opened.
// It can fail the opening of one file on "preloader" or hold it there until
// released.
class EkRecordingReaderFactory : public CEkLightUnknown, public IEkVideoFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkRecordingReaderFactory(IEkVideoFileReaderFactory* real) : m_real(real)
    {
        m_real->AddRef();
    }

    EkResult CreateReader(const CEkString& path, const EkVariantMap& options,
                          IEkVideoFileReaderCallback* callback, const SEkAVFileInfo* info,
                          IEkVideoFileReader** reader) override
    {
        const std::string thread = CEkThread::currentThread()->objectName().toUtf8().constData();
        const bool target = thread == "preloader" && path == CEkString(special.c_str());
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_opened[path.toUtf8().constData()].push_back(thread);
            if (target && holdSpecial) {
                m_held = true;
                m_changed.notify_all();
                m_changed.wait(lock, [&] { return m_released; });
            }
        }
        if (target && failSpecial)
            return EkErrUnexpected;
        const EkResult result = m_real->CreateReader(path, options, callback, info, reader);
        if (target && EkSucceeded(result)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            (*reader)->AddRef();
            m_preloaded = *reader;
        }
        return result;
    }

    std::vector<std::string> openedOn(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opened[path];
    }
    bool held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // The references others hold to the reader opened on "preloader".
    uint32_t preloadedReferences()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_preloaded)
            return 0;
        m_preloaded->AddRef();
        return m_preloaded->Release() - 1;
    }

    std::string special;
    bool failSpecial = false;
    bool holdSpecial = false;

private:
    ~EkRecordingReaderFactory() override
    {
        if (m_preloaded)
            m_preloaded->Release();
        m_real->Release();
    }

    IEkVideoFileReaderFactory* m_real;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::vector<std::string>> m_opened;
    bool m_held = false;
    bool m_released = false;
    IEkVideoFileReader* m_preloaded = nullptr;
};

// Waits until the playback has shown a frame at or after the time; when it
// gives up it says how far playback got, which tells a stall from a slow run.
testing::AssertionResult EkPlayedPast(EkVideoSourceRig& rig, int64_t time)
{
    std::vector<int64_t> shown;
    if (EkWaitUntil([&] {
            shown = rig.grabber.times();
            return std::any_of(shown.begin(), shown.end(), [&](int64_t t) { return t >= time; });
        }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << shown.size() << " frames shown within the wait, the latest at "
           << (shown.empty() ? -1 : *std::max_element(shown.begin(), shown.end()))
           << " (waited for " << time << ")";
}

class EkVideoSourcePreloaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bridged);
        folder = EkFreshTestFolder();
        main = folder + "/main.mp4";
        upcoming = folder + "/upcoming.mp4";
        ASSERT_TRUE(EkCopySharedFfmpegMedia(
            main, "-f lavfi -i testsrc2=size=320x180:rate=25 -t 6 -c:v libx264 -pix_fmt yuv420p"));
        ASSERT_TRUE(EkCopySharedFfmpegMedia(
            upcoming,
            "-f lavfi -i smptebars=size=320x180:rate=25 -t 3 -c:v libx264 -pix_fmt yuv420p"));
        ASSERT_NE(rig.engine, nullptr);
    }
    void TearDown() override
    {
        if (recorder)
            recorder->Release();
    }

    // The main clip from 0 and the upcoming one on a second track from
    // `start`; the source's factory is then the recorder's.
    uint32_t prepare(int64_t start)
    {
        const uint32_t timeline = rig.addTimeline(
            {{0, main, 0, 6 * kEkSecond}, {1, upcoming, start, 6 * kEkSecond}}, 320, 180);
        // A first seek makes the source's factories.
        SEkGrabbedFrame frame;
        EXPECT_TRUE(rig.grabAt(timeline, 0, &frame));
        rig.engine->stop(0);
        CEkVideoReaderPool& pool = rig.source()->softwarePool();
        recorder = new EkRecordingReaderFactory(pool.factory());
        recorder->special = upcoming;
        pool.setFactory(recorder);
        return timeline;
    }
    bool play(uint32_t timeline, uint32_t flags)
    {
        rig.grabber.clear();
        return rig.engine->playbackTimeline(timeline, 0, 6 * kEkSecond, 0, rig.resolution(320, 180),
                                            0, nullptr, flags | 0x4);
    }
    testing::AssertionResult playedPast(int64_t time) { return EkPlayedPast(rig, time); }

    std::string folder, main, upcoming;
    // Engine reports reach the GUI thread through the toolkit bridge.
    bool bridged = (EkEnsureGuiApplication(), EkEnsureQtEventHandler());
    EkVideoSourceRig rig;
    EkRecordingReaderFactory* recorder = nullptr;
};

constexpr uint32_t kPreloaderUnpaced = 0x1;

} // namespace

// A clip starting 3 s ahead is opened on "preloader" at once and its first
// frame comes from that reader: the source thread never opens it.
TEST_F(EkVideoSourcePreloaderTest, UpcomingClipsOpenOnThePreloader)
{
    const uint32_t timeline = prepare(3 * kEkSecond);
    ASSERT_TRUE(play(timeline, kPreloaderUnpaced));
    ASSERT_TRUE(playedPast(3500000));
    rig.engine->stop(0);
    EXPECT_EQ(recorder->openedOn(upcoming), std::vector<std::string>{"preloader"});
    EXPECT_TRUE(rig.reports.exceptions.empty());
}

// A preload that fails reports nothing; the clip opens its reader itself
// when it starts and playback goes on.
TEST_F(EkVideoSourcePreloaderTest, AFailedPreloadLeavesTheClipToOpenLater)
{
    const uint32_t timeline = prepare(3 * kEkSecond);
    recorder->failSpecial = true;
    ASSERT_TRUE(play(timeline, kPreloaderUnpaced));
    ASSERT_TRUE(playedPast(3500000));
    rig.engine->stop(0);
    EXPECT_EQ(recorder->openedOn(upcoming),
              (std::vector<std::string>{"preloader", "Video Source Thread"}));
    EXPECT_TRUE(rig.reports.exceptions.empty());
}

// A stop while the batch runs waits for it, then drops the readers it made.
TEST_F(EkVideoSourcePreloaderTest, AStopDuringABatchWaitsThenDropsItsReaders)
{
    const uint32_t timeline = prepare(4900000);
    recorder->holdSpecial = true;
    CEkStreamingVideoSource* source = rig.source();
    // Lets the held opening finish only once the stop has begun.
    std::thread releaser([&] {
        while (!recorder->held() || !source->isInterrupted())
            std::this_thread::yield();
        recorder->release();
    });
    ASSERT_TRUE(play(timeline, 0));
    ASSERT_TRUE(EkWaitUntil([&] { return recorder->held(); }));
    rig.engine->stop(0);
    releaser.join();
    EXPECT_EQ(recorder->openedOn(upcoming), std::vector<std::string>{"preloader"});
    EXPECT_EQ(recorder->preloadedReferences(), 0u);
}

// With four images in use, the preloaded fifth is dropped with its warning.
TEST(EkVideoSourcePreloader, AFifthImageFindsNoRoom)
{
    const std::string folder = EkFreshTestFolder();
    std::vector<SEkTestClip> clips;
    for (uint32_t i = 0; i < 5; ++i) {
        const std::string path = folder + "/image" + std::to_string(i) + ".png";
        int status = 0;
        EkReadCommandOutput(
            "convert -size 64x36 xc:gray" + std::to_string(20 * i) + " '" + path + "'", &status);
        ASSERT_EQ(status, 0);
        SEkTestClip clip(i, path, i == 4 ? kEkSecond : 0, 2 * kEkSecond);
        clip.image = true;
        clips.push_back(clip);
    }
    EkEnsureGuiApplication();
    ASSERT_TRUE(EkEnsureQtEventHandler());
    EkVideoSourceRig rig;
    ASSERT_NE(rig.engine, nullptr);
    const uint32_t timeline = rig.addTimeline(clips, 320, 180);
    ASSERT_NE(timeline, 0u);
    EkLogCapture log;
    ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 2 * kEkSecond, 0,
                                             rig.resolution(320, 180), 0, nullptr, 0x1 | 0x4));
    ASSERT_TRUE(EkPlayedPast(rig, 1500000));
    rig.engine->stop(0);
    EXPECT_TRUE(log.contains(
        "There is no enough room in image reader cache for the preloaded image file reader!"));
}
