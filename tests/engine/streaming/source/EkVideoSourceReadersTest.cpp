// The video source's reader pool and clip reads through the real engine,
// with the real FFmpeg readers behind a factory and readers that count
// what the source asks of them.
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/streaming/source/EkClipFilePositions.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

constexpr uint32_t kReadersUnpaced = 0x1;
constexpr uint32_t kCueAhead = 0x200;

// A real FFmpeg reader that counts positioned reads and can hand out its
// last frame again, timestamp and all, a number of times.
class EkCountingReader : public CEkLightUnknown, public IEkVideoFileReader {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkCountingReader(IEkVideoFileReader* inner) : m_inner(inner) {}
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (object && iid == EkIID_IEkVideoFileReader)
            return EkGetInterface(static_cast<IEkVideoFileReader*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    int32_t GetStreamCount() override { return m_inner->GetStreamCount(); }
    EkResult GetStreamInfo(uint32_t index, SEkVideoStreamInfo* info) override
    {
        return m_inner->GetStreamInfo(index, info);
    }
    EkResult GetFrameAtTime(int64_t time, int64_t tolerance, const void* size, int32_t rotation,
                            const SEkVideoReadRequest* request, IEkVideoFrame** frame) override
    {
        ++positionedReads;
        return m_inner->GetFrameAtTime(time, tolerance, size, rotation, request, frame);
    }
    EkResult Seek(int64_t time, int64_t tolerance) override
    {
        return m_inner->Seek(time, tolerance);
    }
    EkResult GetNextFrame(const void* size, int32_t rotation, const SEkVideoReadRequest* request,
                          IEkVideoFrame** frame) override
    {
        if (m_last && repeats > 0) {
            --repeats;
            m_last->AddRef();
            *frame = m_last.get();
            return EkOk;
        }
        const EkResult result = m_inner->GetNextFrame(size, rotation, request, frame);
        if (EkSucceeded(result) && *frame) {
            (*frame)->AddRef();
            *m_last.receive() = *frame;
        }
        return result;
    }
    EkResult AddPreloadCue(int64_t time, bool keyframe, int32_t index) override
    {
        {
            std::lock_guard<std::mutex> lock(m_cueMutex);
            m_cues.push_back({time, keyframe});
        }
        return m_inner->AddPreloadCue(time, keyframe, index);
    }
    // The cues the source gave: file position and keyframe mark.
    std::vector<std::pair<int64_t, bool>> cues() const
    {
        std::lock_guard<std::mutex> lock(m_cueMutex);
        return m_cues;
    }
    uint32_t GetReaderKind() override { return m_inner->GetReaderKind(); }

    std::atomic<int> positionedReads{0};
    // The next reads that repeat the last frame.
    std::atomic<int> repeats{0};

private:
    ~EkCountingReader() override { m_inner->Release(); }

    IEkVideoFileReader* const m_inner;
    CEkVideoFrameRef m_last;
    mutable std::mutex m_cueMutex;
    std::vector<std::pair<int64_t, bool>> m_cues;
};

// The FFmpeg factory, counting the readers it makes and keeping them.
class EkCountingFactory : public CEkLightUnknown, public IEkVideoFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkCountingFactory(IEkVideoFileReaderFactory* inner) : m_inner(inner) {}
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (object && iid == EkIID_IEkVideoFileReaderFactory)
            return EkGetInterface(static_cast<IEkVideoFileReaderFactory*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    EkResult CreateReader(const CEkString& path, const EkVariantMap& options,
                          IEkVideoFileReaderCallback* callback, const SEkAVFileInfo* info,
                          IEkVideoFileReader** reader) override
    {
        ++calls;
        IEkVideoFileReader* inner = nullptr;
        const EkResult result = m_inner->CreateReader(path, options, callback, info, &inner);
        if (EkFailed(result))
            return result;
        auto* counting = new EkCountingReader(inner);
        counting->AddRef();
        {
            std::lock_guard<std::mutex> lock(m_readersMutex);
            m_readers.push_back(counting);
        }
        *reader = counting;
        return EkOk;
    }

    // The readers made so far, on the source's thread, each held once more
    // for the test.
    std::vector<EkCountingReader*> readers() const
    {
        std::lock_guard<std::mutex> lock(m_readersMutex);
        return m_readers;
    }

    std::atomic<int> calls{0};

private:
    ~EkCountingFactory() override { m_inner->Release(); }

    IEkVideoFileReaderFactory* const m_inner;
    mutable std::mutex m_readersMutex;
    std::vector<EkCountingReader*> m_readers;
};

std::string makeClip(const std::string& folder, const std::string& name, const std::string& length,
                     int gop = 25)
{
    const std::string clip = folder + "/" + name;
    EXPECT_TRUE(EkRunFfmpeg("-f lavfi -i testsrc2=size=320x180:rate=25 " + length +
                            " -vf \"scale=out_color_matrix=bt709:out_range=tv\" "
                            "-colorspace bt709 -color_primaries bt709 -color_trc bt709 "
                            "-c:v libx264 -preset veryfast -bf 0 -g " +
                            std::to_string(gop) + " -x264-params scenecut=0 -pix_fmt yuv420p '" +
                            clip + "'"));
    return clip;
}

// A rig whose source makes its readers through a counting factory.
class EkCountingRig : public EkVideoSourceRig {
public:
    EkCountingRig()
    {
        if (!engine)
            return;
        source = dynamic_cast<CEkStreamingVideoSource*>(engine->components().videoSource);
        EkWaitUntil([&] { return source->isInitialised(); });
        IEkVideoFileReaderFactory* ffmpeg = nullptr;
        CreateFFmpegVideoReaderFactory(source->gpu().resourceManager(), 0, nullptr, nullptr,
                                       &ffmpeg);
        // Born with the rig's reference; the pool takes its own.
        factory = new EkCountingFactory(ffmpeg);
        source->softwarePool().setFactory(factory);
    }
    ~EkCountingRig()
    {
        if (!factory)
            return;
        // The source's thread is done with them once the engine is gone.
        engine.reset();
        for (EkCountingReader* reader : factory->readers())
            reader->Release();
        factory->Release();
    }
    SEkVideoResolution small() const { return resolution(320, 180); }

    CEkStreamingVideoSource* source = nullptr;
    EkCountingFactory* factory = nullptr;
};

// A fast clip's case: the file span played over one second of timeline,
// its keyframe distance, and what the reader's cues must show.
struct SEkFastClipCase {
    std::string clip;
    int64_t fileSpan;
    int64_t gopLength;
    bool cued;
    bool keyframesOnly;
};

// Plays each case's clip over one second with cues ahead and checks the
// cues its reader got.
void expectFastClipCues(const std::vector<SEkFastClipCase>& cases)
{
    for (const SEkFastClipCase& c : cases) {
        SCOPED_TRACE(c.clip + " over " + std::to_string(c.fileSpan));
        EkCountingRig rig;
        ASSERT_NE(rig.factory, nullptr);
        SEkTestClip fast(0, c.clip, 0, kEkSecond);
        fast.trimOut = c.fileSpan;
        fast.probed = true;
        const uint32_t timeline = rig.addTimeline({fast}, 320, 180);
        ASSERT_NE(timeline, 0u);
        ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, kEkSecond, 0, rig.small(), 0, nullptr,
                                                 kReadersUnpaced | kHostOutputFrames | kCueAhead));
        ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() == 25; }));
        rig.engine->stop(0);
        ASSERT_EQ(rig.factory->readers().size(), 1u);
        const std::vector<std::pair<int64_t, bool>> cues = rig.factory->readers().front()->cues();
        size_t keyframes = 0;
        for (const auto& cue : cues) {
            if (!cue.second)
                continue;
            ++keyframes;
            EXPECT_EQ(cue.first % c.gopLength, 0) << cue.first;
        }
        EXPECT_EQ(!cues.empty(), c.cued);
        EXPECT_EQ(keyframes > 0, c.cued);
        EXPECT_EQ(keyframes == cues.size(), !c.cued || c.keyframesOnly);
    }
}

// Mean of the red channel of an RGBA picture.
double meanRed(const std::string& rgba)
{
    double sum = 0.0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        sum += double(uint8_t(rgba[i]));
    return rgba.empty() ? 0.0 : sum / double(rgba.size() / 4);
}

} // namespace

// EK_MAX_STREAMING_READER can only lower the software pool's capacity.
TEST(EkVideoSourceReaders, CapacityFromTheEnvironment)
{
    const struct {
        const char* value;
        int32_t capacity;
    } cases[] = {{nullptr, 128}, {"10", 10}, {"0", 128}, {"abc", 128}, {"500", 128}, {"-3", 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv("EK_MAX_STREAMING_READER", c.value, 1);
        else
            unsetenv("EK_MAX_STREAMING_READER");
        EXPECT_EQ(EkSoftwareVideoReaderCapacity(), c.capacity);
    }
    unsetenv("EK_MAX_STREAMING_READER");
}

// Two clips of one file on two tracks get two readers; a later timeline's
// clip of that file takes one of them back from the idle readers.
TEST(EkVideoSourceReaders, ReadersArePooledPerFile)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = makeClip(folder, "clip.mp4", "-t 2");
    EkCountingRig rig;
    ASSERT_NE(rig.factory, nullptr);
    const uint32_t both =
        rig.addTimeline({{0, clip, 0, 2 * kEkSecond}, {1, clip, 0, 2 * kEkSecond}}, 320, 180);
    ASSERT_TRUE(rig.seekAndWait(both, 500000, rig.small()));
    ASSERT_TRUE(rig.seekAndWait(both, 1000000, rig.small()));
    EXPECT_EQ(rig.factory->calls, 2);
    const uint32_t single = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 320, 180);
    ASSERT_TRUE(rig.seekAndWait(single, 500000, rig.small()));
    EXPECT_EQ(rig.factory->calls, 2);
}

// At capacity 10 an eleventh clip gets no reader and no message; the
// others still make the frame.
TEST(EkVideoSourceReaders, EleventhClipAtCapacityGetsNone)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = makeClip(folder, "clip.mp4", "-t 1");
    setenv("EK_MAX_STREAMING_READER", "10", 1);
    EkCountingRig rig;
    unsetenv("EK_MAX_STREAMING_READER");
    ASSERT_NE(rig.factory, nullptr);
    std::vector<SEkTestClip> clips;
    for (uint32_t track = 0; track < 11; ++track)
        clips.emplace_back(track, clip, 0, kEkSecond);
    const uint32_t timeline = rig.addTimeline(clips, 320, 180);
    EkLogCapture log;
    ASSERT_TRUE(rig.seekAndWait(timeline, 500000, rig.small()));
    EXPECT_EQ(rig.factory->calls, 10);
    EXPECT_FALSE(log.contains("Failed to create"));
    EXPECT_TRUE(rig.reports.exceptions.empty());
}

// A seek within 10 ms of the frame the clip holds shows it again; an exact
// seek reads again.
TEST(EkVideoSourceReaders, NearbySeekReusesTheCachedFrame)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = makeClip(folder, "clip.mp4", "-t 2");
    EkCountingRig rig;
    ASSERT_NE(rig.factory, nullptr);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 320, 180);
    auto seek = [&](int64_t time, uint32_t flags) {
        rig.grabber.clear();
        ASSERT_TRUE(rig.engine->seekTimeline(timeline, time, 0, rig.small(), 0x1 | flags));
        ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() == 1; }));
    };
    seek(1000000, 0);
    ASSERT_EQ(rig.factory->readers().size(), 1u);
    EkCountingReader* reader = rig.factory->readers().front();
    EXPECT_EQ(reader->positionedReads, 1);
    seek(1005000, 0);
    EXPECT_EQ(reader->positionedReads, 1);
    seek(1005000, 0x8);
    EXPECT_EQ(reader->positionedReads, 2);
}

// Frames whose timestamps do not advance are dropped; after six drops the
// read gives up and the last good frame is shown.
TEST(EkVideoSourceReaders, RepeatedTimestampsAreDropped)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = makeClip(folder, "clip.mp4", "-t 2");
    EkCountingRig rig;
    ASSERT_NE(rig.factory, nullptr);
    const uint32_t timeline = rig.addTimeline({{0, clip, 0, 2 * kEkSecond}}, 320, 180);
    EkLogCapture log;
    ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 2 * kEkSecond, 0, rig.small(), 0, nullptr,
                                             kReadersUnpaced | kHostOutputFrames));
    ASSERT_TRUE(EkWaitUntil([&] { return !rig.factory->readers().empty(); }));
    rig.factory->readers().front()->repeats = 20;
    ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() == 50; }));
    const std::string all = log.text();
    const std::string drop = "video frame's timestamp has go backward for file " + clip;
    size_t drops = 0;
    for (size_t at = all.find(drop); at != std::string::npos; at = all.find(drop, at + 1))
        ++drops;
    EXPECT_EQ(drops, 20u);
    // The frames held back show the last good frame, never a later one.
    const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
    for (size_t index = 1; index < frames.size(); ++index)
        EXPECT_EQ(frames[index].time, int64_t(index) * 40000);
}

// Repeat mode 2 loops a file shorter than its clip.
TEST(EkVideoSourceReaders, RepeatModeTwoWraps)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = makeClip(folder, "second.mp4", "-t 1");
    EkVideoSourceRig rig;
    ASSERT_NE(rig.engine, nullptr);
    {
        const std::string& file = clip;
        SEkTestClip looped(0, file, 0, 3 * kEkSecond);
        looped.repeatMode = 2;
        const uint32_t timeline = rig.addTimeline({looped}, 320, 180);
        rig.grabber.clear();
        ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 3 * kEkSecond, 0,
                                                 rig.resolution(320, 180), 0, nullptr,
                                                 kReadersUnpaced | kHostOutputFrames));
        ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() == 75; }));
        const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
        for (size_t index : {size_t(5), size_t(30), size_t(60)}) {
            const double fileTime = double(index % 25) * 0.04;
            const std::string reference = EkReferenceFrame(folder, file, fileTime, "scale=320:180");
            EXPECT_GE(EkRgbaPsnr(frames[index].rgba, reference), 35.0) << index;
        }
    }
}

// A 0.5x clip of frames alternating black and white: with
// "videoclip-enable-blend-slow-motion" the timeline frames between two file
// frames are their grey mix; without it every frame is one of the two.
TEST(EkVideoSourceReaders, SlowMotionBlendsNeighbouringFrames)
{
    const std::string folder = EkFreshTestFolder();
    const std::string clip = folder + "/alternating.mp4";
    ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i \"color=c=black:size=320x180:rate=25,"
                            "geq=lum='if(mod(N,2),235,16)':cb=128:cr=128\" -t 1 "
                            "-c:v libx264 -qp 0 -pix_fmt yuv420p '" +
                            clip + "'"));
    for (const bool blend : {true, false}) {
        SCOPED_TRACE(blend ? "blended" : "not blended");
        EkVideoSourceRig rig;
        ASSERT_NE(rig.engine, nullptr);
        SEkTestClip slow(0, clip, 0, 2 * kEkSecond);
        slow.trimOut = kEkSecond;
        slow.properties["videoclip-enable-blend-slow-motion"] = CEkVariant(blend);
        const uint32_t timeline = rig.addTimeline({slow}, 320, 180);
        ASSERT_NE(timeline, 0u);
        ASSERT_TRUE(rig.engine->playbackTimeline(timeline, 0, 2 * kEkSecond, 0,
                                                 rig.resolution(320, 180), 0, nullptr,
                                                 kReadersUnpaced | kHostOutputFrames));
        ASSERT_TRUE(EkWaitUntil([&] { return rig.grabber.count() == 50; }));
        rig.engine->stop(0);
        const std::vector<SEkGrabbedFrame> frames = rig.grabber.frames();
        // Odd frames fall halfway between two file frames, even ones on one
        // (the last file frame has no later one to mix with).
        for (size_t index = 1; index < 48; ++index) {
            const double red = meanRed(frames[index].rgba);
            const bool grey = red > 64.0 && red < 192.0;
            EXPECT_EQ(grey, blend && index % 2 == 1) << index << ": " << red;
        }
    }
}

// A file of unknown length (duration 0) used to divide by zero in repeat
// mode 2; it now reads its start and does not wrap.
TEST(EkVideoSourceReaders, WrapWithoutDurationReadsTheStart)
{
    const struct {
        int64_t position;
        int64_t duration;
        int64_t wrapped;
    } cases[] = {{1500000, 1000000, 500000},
                 {-40000, 1000000, 0},
                 {999999, 1000000, 999999},
                 {1500000, 0, 0},
                 {1500000, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EkWrapFilePosition(c.position, c.duration), c.wrapped)
            << c.position << " in " << c.duration;
}

// The fast-clip speed threshold of the file's size.
TEST(EkVideoSourceReaders, FastSpeedThresholds)
{
    EkCountingRig rig;
    ASSERT_NE(rig.source, nullptr);
    EXPECT_EQ(rig.source->fastSpeedThreshold(1920, 1080), 4.0);
    EXPECT_EQ(rig.source->fastSpeedThreshold(2560, 1440), 4.0);
    EXPECT_EQ(rig.source->fastSpeedThreshold(2880, 1620), 2.0);
    EXPECT_EQ(rig.source->fastSpeedThreshold(3840, 2160), 1.0);
    EXPECT_EQ(rig.source->fastSpeedThreshold(7680, 4320), 1.0);
}

// Fast clips through a real probe of their keyframes: below the threshold
// the reader gets no cues; above it the source cues frames ahead with jumps
// to keyframes among them; at a speed of at least the GOP it cues keyframes
// only.
TEST(EkVideoSourceReaders, FastClipsCueKeyframeJumps)
{
    const std::string folder = EkFreshTestFolder();
    const std::string gop25 = makeClip(folder, "gop25.mp4", "-t 10", 25);
    const std::string gop30 = makeClip(folder, "gop30.mp4", "-t 42", 30);
    expectFastClipCues({{gop25, 2 * kEkSecond, kEkSecond, false, false},
                        {gop25, 8 * kEkSecond, kEkSecond, true, false},
                        {gop30, 40 * kEkSecond, 1200000, true, true}});
}

// Larger files cross lower speed thresholds: 4 at 1080p, 2 at 2880x1620 and
// 1 at 4K (flat grey clips of 5 frames a second keep their encoding and
// decoding quick).
TEST(EkVideoSourceReaders, LargerFilesCrossLowerThresholds)
{
    const std::string folder = EkFreshTestFolder();
    auto grey = [&](const std::string& size, const std::string& length) {
        const std::string clip = folder + "/" + size + ".mp4";
        EXPECT_TRUE(EkRunFfmpeg("-f lavfi -i color=c=gray:size=" + size + ":rate=5 -t " + length +
                                " -c:v libx264 -preset ultrafast -threads 2 -bf 0 -g 5 "
                                "-x264-params scenecut=0 -pix_fmt yuv420p '" +
                                clip + "'"));
        return clip;
    };
    const std::string hd = grey("1920x1080", "3.2");
    const std::string large = grey("2880x1620", "3.2");
    const std::string uhd = grey("3840x2160", "1.6");
    expectFastClipCues({{hd, 3 * kEkSecond, kEkSecond, false, false},
                        {large, 3 * kEkSecond, kEkSecond, true, false},
                        {large, 1500000, kEkSecond, false, false},
                        {uhd, 1500000, kEkSecond, true, false}});
}
