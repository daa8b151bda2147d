#include "engine/media/web/EkWebVideoReader.h"
#include "engine/media/web/EkWebReaderManager.h"

#include "tests/engine/media/ffmpeg/EkVideoReaderTestSupport.h"
#include "tests/engine/media/web/EkWebHlsTestSupport.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kFrame = 40000;
constexpr int64_t kSlice = 2000000;
const char kClipTags[] = "--uuid clip-1 --type video --duration 6000 --width 160 --height 120 "
                         "--framerate 25/1 --gopsize 25";

// Six seconds of 160x120 at 25 frames per second: three slices of 50 frames.
SEkHlsAsset makeClip(const std::string& name = "clip", const std::string& size = "160x120")
{
    return EkMakeHlsAsset(name, "-f lavfi -i testsrc2=size=" + size +
                                    ":rate=25:duration=6 -c:v libx264 -g 25 -sc_threshold 0 "
                                    "-pix_fmt yuv420p");
}

// What ffmpeg decodes from the local segments, one after the other.
std::vector<std::string> localFrameMd5s(const SEkHlsAsset& asset)
{
    std::vector<std::string> md5s;
    for (const std::string& segment : asset.segments) {
        const std::vector<std::string> own = EkReferenceFrames(segment, "yuv420p").md5;
        md5s.insert(md5s.end(), own.begin(), own.end());
    }
    return md5s;
}

// Processes the GUI thread's events until `done` says so, looking again at
// least every 50 ms (for things no event announces, as the server's log).
void pollUntil(const std::function<bool()>& done)
{
    EkProcessEventsUntil(done, 120000);
}

// A web reader manager with the web video reader factory over it.
class EkWebVideoReaderTest : public EkWebTest {
protected:
    void SetUp() override
    {
        EkWebTest::SetUp();
        m_manager.reset(new CEkWebReaderManager([this](int32_t kind, bool waiting) {
            m_waitingStatus.push_back({kind, waiting});
        }));
        auto* resources = new EkTestResourceManager;
        ASSERT_EQ(EkCreateWebVideoReaderFactory(m_manager.get(), resources, false, &m_factory),
                  EkOk);
        resources->Release();
    }
    void TearDown() override
    {
        if (m_factory)
            m_factory->Release();
        m_manager.reset();
    }

    // Makes the clip and serves it in a mode of the loopback server, slice 1
    // swapped for another served file when one is named; the playlist.
    std::string serveClip(const std::string& mode = "ok", const std::string& slice1 = {})
    {
        m_clip = makeClip();
        EXPECT_EQ(m_clip.segments.size(), 3u);
        m_server.reset(new EkWebTestServer(m_folder));
        EXPECT_TRUE(m_server->running());
        std::vector<std::pair<size_t, std::string>> swaps;
        if (!slice1.empty())
            swaps.push_back({1, slice1});
        return EkWriteWebPlaylist(m_clip, m_folder + "/web.m3u8", m_server->base() + "/" + mode,
                                  kClipTags, swaps);
    }

    EkReaderRef open(const std::string& playlist, const SEkAVFileInfo* info,
                     const EkVariantMap& options = {}, EkResult expected = EkOk)
    {
        IEkVideoFileReader* reader = nullptr;
        EXPECT_EQ(m_factory->CreateReader(EkStr(playlist), options, nullptr, info, &reader),
                  expected);
        return EkReaderRef(reader);
    }

    SEkHlsAsset m_clip;
    std::unique_ptr<EkWebTestServer> m_server;
    std::unique_ptr<CEkWebReaderManager> m_manager;
    IEkVideoFileReaderFactory* m_factory = nullptr;
    std::vector<std::pair<int32_t, bool>> m_waitingStatus;
    const SEkAVFileInfo m_info = EkWebVideoInfo(160, 120, {25, 1}, 3 * kSlice);
};

struct SEkReadFrame {
    explicit SEkReadFrame(EkResult r = EkOk, int64_t t = EkNoTime, std::string m = {})
        : result(r), time(t), md5(std::move(m))
    {
    }
    EkResult result;
    int64_t time;
    std::string md5;
};

SEkReadFrame nextFrame(IEkVideoFileReader* reader)
{
    IEkVideoFrame* raw = nullptr;
    const EkResult result = reader->GetNextFrame(nullptr, 0, nullptr, &raw);
    EkFrameRef frame(raw);
    if (!frame)
        return SEkReadFrame(result);
    return SEkReadFrame(result, frame->GetTimestamp(), EkFrameMd5(frame.get()));
}

SEkReadFrame frameAt(IEkVideoFileReader* reader, int64_t time, int64_t tolerance = 0)
{
    IEkVideoFrame* raw = nullptr;
    const EkResult result = reader->GetFrameAtTime(time, tolerance, nullptr, 0, nullptr, &raw);
    EkFrameRef frame(raw);
    if (!frame)
        return SEkReadFrame(result);
    return SEkReadFrame(result, frame->GetTimestamp(), EkFrameMd5(frame.get()));
}

TEST_F(EkWebVideoReaderTest, AnHlsAssetPlaysFromTheServerAsItsSegmentsDecodeLocally)
{
    const std::string playlist = serveClip();
    const std::vector<std::string> expected = localFrameMd5s(m_clip);
    ASSERT_EQ(expected.size(), 150u);

    std::vector<SEkReadFrame> frames;
    SEkReadFrame last;
    EkRunOffGuiThread([&] {
        EkReaderRef reader = open(playlist, &m_info);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->Seek(0, 0), EkOk);
        for (last = nextFrame(reader.get()); last.result == EkOk; last = nextFrame(reader.get()))
            frames.push_back(last);
    });
    EXPECT_EQ(last.result, EkErrEndOfStream);
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].md5, expected[i]) << i;
        EXPECT_EQ(frames[i].time, int64_t(i) * kFrame) << i;
    }
    // Each slice was fetched once, the next one while the current played.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_server->requestsFor("/ok/clip" + std::to_string(i) + ".ts").size(), 1u) << i;
}

TEST_F(EkWebVideoReaderTest, SeeksLandOnTheFirstFrameAtTheTimeInEverySlice)
{
    const std::string playlist = serveClip();
    const std::vector<std::string> expected = localFrameMd5s(m_clip);
    ASSERT_EQ(expected.size(), 150u);

    struct Case {
        int64_t time;
        int64_t tolerance;
        size_t frame;
    };
    // In order: into the middle, forward within the key interval, across a
    // slice, back, onto a slice's last frame, the file's last frame, and
    // within the tolerance of the frame held.
    const Case cases[] = {{3000000, 0, 75}, {3130000, 0, 79},     {4000000, 0, 100},
                          {1000000, 0, 25}, {1960000, 0, 49},     {5960000, 0, 149},
                          {2490000, 0, 63}, {2550000, 40000, 63}, {0, 0, 0}};
    EkRunOffGuiThread([&] {
        EkReaderRef reader = open(playlist, &m_info);
        ASSERT_TRUE(reader);
        for (const Case& c : cases) {
            const SEkReadFrame frame = frameAt(reader.get(), c.time, c.tolerance);
            ASSERT_EQ(frame.result, EkOk) << c.time;
            EXPECT_EQ(frame.time, int64_t(c.frame) * kFrame) << c.time;
            EXPECT_EQ(frame.md5, expected[c.frame]) << c.time;
        }
        // A seek stands on its frame: the next frame is that one, then on.
        ASSERT_EQ(reader->Seek(4480000, 0), EkOk);
        for (size_t i = 112; i < 115; ++i) {
            const SEkReadFrame frame = nextFrame(reader.get());
            ASSERT_EQ(frame.result, EkOk);
            EXPECT_EQ(frame.time, int64_t(i) * kFrame);
            EXPECT_EQ(frame.md5, expected[i]);
        }
    });

    // A reader preloaded at a time gives that frame after a seek there.
    EkRunOffGuiThread([&] {
        EkVariantMap options;
        options[CEkString(EkReaderOptionPreloadTime)] = CEkVariant(2500000LL);
        EkReaderRef reader = open(playlist, &m_info, options);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->Seek(2500000, 0), EkOk);
        const SEkReadFrame frame = nextFrame(reader.get());
        EXPECT_EQ(frame.time, 63 * kFrame);
        EXPECT_EQ(frame.md5, expected[63]);
    });
}

TEST_F(EkWebVideoReaderTest, AStalledSliceAnswersNotReadyWhenASeekIsQueuedOrTheEngineStops)
{
    const std::string playlist = serveClip("stall");
    EkReaderRef reader = open(playlist, &m_info);
    ASSERT_TRUE(reader);

    // Runs a read on an engine thread until the stalled GET has reached the
    // server, raises the flag, and gives the read's answer.
    const auto answerWhenReleasedBy = [&](const std::function<EkResult()>& read,
                                          const std::function<void()>& release) {
        std::atomic<bool> done{false};
        EkResult result = EkOk;
        std::thread engine([&] {
            result = read();
            done = true;
            EkWakeGuiLoop();
        });
        pollUntil([&] { return !m_server->requestsFor("/stall/clip1.ts").empty(); });
        EXPECT_FALSE(done.load());
        release();
        pollUntil([&] { return done.load(); });
        engine.join();
        return result;
    };

    // A queued seek interrupts the interruptible wait of a frame request.
    EXPECT_EQ(answerWhenReleasedBy([&] { return frameAt(reader.get(), 3000000).result; },
                                   [&] { m_manager->setInterruptWaits(true); }),
              EkErrNotReady);
    // The demand was withdrawn and the engine heard the wait begin and end.
    CEkPlatformEventHandler::sendPostedEvents(m_manager.get());
    ASSERT_EQ(m_manager->pendingRequests().size(), 1u);
    EXPECT_EQ(m_manager->pendingRequests().front()->demandCount, 0);
    const std::vector<std::pair<int32_t, bool>> heard{{1, true}, {1, false}};
    EXPECT_EQ(m_waitingStatus, heard);

    // A seek's wait is not interruptible: only stopping the engine ends it.
    EXPECT_EQ(answerWhenReleasedBy([&] { return reader->Seek(3000000, 0); },
                                   [&] { m_manager->setAbortWaits(true); }),
              EkErrNotReady);
}

TEST_F(EkWebVideoReaderTest, ASliceOfAnotherPictureSizeFailsEachTimeAndTheOthersStillPlay)
{
    const std::string playlist = serveClip("ok", "big1.ts");
    makeClip("big", "320x240");
    const std::vector<std::string> expected = localFrameMd5s(m_clip);
    EkLogCapture log;
    EkRunOffGuiThread([&] {
        EkReaderRef reader = open(playlist, &m_info);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->Seek(3000000, 0), EkErrUnexpected);
        ASSERT_EQ(reader->Seek(1000000, 0), EkOk);
        for (int i = 25; i < 50; ++i)
            ASSERT_EQ(nextFrame(reader.get()).result, EkOk) << i;
        // Playing on into the slice fails and leaves no slice open; every
        // later try of it fails the same way.
        EXPECT_EQ(nextFrame(reader.get()).result, EkErrUnexpected);
        EXPECT_EQ(nextFrame(reader.get()).result, EkErrNotReady);
        EXPECT_EQ(frameAt(reader.get(), 2000000).result, EkErrUnexpected);
        const SEkReadFrame after = frameAt(reader.get(), 4000000);
        ASSERT_EQ(after.result, EkOk);
        EXPECT_EQ(after.md5, expected[100]);
    });
    EXPECT_TRUE(log.contains("Slice file video format mismatch: "));
}

TEST_F(EkWebVideoReaderTest, AnUnplayableSliceReadsAsNoDataOverItsDuration)
{
    const std::string playlist = serveClip("ok", "tone1.ts");
    // A slice without pictures: only sound.
    EkMakeHlsAsset("tone", "-f lavfi -i sine=frequency=440:duration=6 -c:a aac");
    const std::vector<std::string> expected = localFrameMd5s(m_clip);
    EkLogCapture log;
    EkRunOffGuiThread([&] {
        EkReaderRef reader = open(playlist, &m_info);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->Seek(3000000, 0), EkErrInvalidSlice);
        ASSERT_EQ(reader->Seek(1960000, 0), EkOk);
        ASSERT_EQ(nextFrame(reader.get()).time, 49 * kFrame);
        EXPECT_EQ(nextFrame(reader.get()).result, EkErrInvalidSlice);
        // One "no data" per frame of the slice's two seconds, then the next
        // slice plays on.
        int notReady = 0;
        SEkReadFrame frame = nextFrame(reader.get());
        for (; frame.result == EkErrNotReady; frame = nextFrame(reader.get()))
            ++notReady;
        EXPECT_EQ(notReady, kSlice / kFrame);
        ASSERT_EQ(frame.result, EkOk);
        EXPECT_EQ(frame.time, 2 * kSlice);
        EXPECT_EQ(frame.md5, expected[100]);
    });
    EXPECT_TRUE(log.contains("EkGetAVFileInfoFFMpeg invalid slice: "));
}

TEST_F(EkWebVideoReaderTest, ReadersAreMadeOnlyForPlayableVideoPlaylists)
{
    EkLogCapture log;
    const SEkHlsAsset clip = makeClip();
    const std::string playlist =
        EkWriteWebPlaylist(clip, m_folder + "/web.m3u8", "http://127.0.0.1:9/ok", kClipTags);
    EXPECT_EQ(m_factory->CreateReader(EkStr(playlist), {}, nullptr, &m_info, nullptr),
              EkErrNullPointer);

    SEkAVFileInfo silent = m_info;
    silent.videoStreamCount = 0;
    EXPECT_FALSE(open(playlist, &silent, {}, EkErrUnexpected));
    EXPECT_TRUE(log.contains(playlist + " doesn't contain a video stream!"));
    EXPECT_FALSE(open(m_folder + "/none.m3u8", &m_info, {}, EkErrUnexpected));
    EXPECT_TRUE(log.contains("Failed to get web reader for: " + m_folder + "/none.m3u8"));

    IEkVideoFileReaderFactory* factory = m_factory;
    EXPECT_EQ(EkCreateWebVideoReaderFactory(m_manager.get(), nullptr, false, &factory),
              EkErrNullPointer);
    EXPECT_EQ(factory, nullptr);
    auto* resources = new EkTestResourceManager;
    EXPECT_EQ(EkCreateWebVideoReaderFactory(nullptr, resources, true, &factory), EkErrNullPointer);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(EkCreateWebVideoReaderFactory(m_manager.get(), resources, true, nullptr),
              EkErrNullPointer);
    resources->Release();

    EkReaderRef opened = open(playlist, &m_info);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetStreamCount(), 1);
    SEkVideoStreamInfo stream;
    EXPECT_EQ(opened->GetStreamInfo(0, &stream), EkOk);
    EXPECT_EQ(stream.width, 160);
    EXPECT_EQ(opened->GetStreamInfo(1, &stream), EkErrInvalidArg);
    EXPECT_EQ(stream.width, 0);
    EXPECT_EQ(opened->GetStreamInfo(0, nullptr), EkErrNullPointer);
    EXPECT_EQ(opened->GetReaderKind(), uint32_t(EkReaderKindHostFrames));
    EXPECT_EQ(opened->AddPreloadCue(0, true, 0), EkOk);
    // Nothing is open before the first seek.
    EXPECT_EQ(nextFrame(opened.get()).result, EkErrNotReady);
    EXPECT_EQ(opened->GetNextFrame(nullptr, 0, nullptr, nullptr), EkErrNullPointer);
    EXPECT_EQ(opened->GetFrameAtTime(0, 0, nullptr, 0, nullptr, nullptr), EkErrNullPointer);
}

TEST_F(EkWebVideoReaderTest, SegmentsOutsideHttpAreNeverFetched)
{
    const SEkHlsAsset clip = makeClip();
    const std::string playlist =
        EkWriteWebPlaylist(clip, m_folder + "/web.m3u8", "file://" + m_folder, kClipTags);
    EkReaderRef reader = open(playlist, &m_info);
    ASSERT_TRUE(reader);
    EkRunOffGuiThread([&] { EXPECT_EQ(reader->Seek(0, 0), EkErrUnexpected); });
}

} // namespace
