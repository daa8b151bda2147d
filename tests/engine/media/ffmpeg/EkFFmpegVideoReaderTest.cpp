/*
 * Checks a video file reader against reference frames. Most tests make small clips with ffmpeg
 * arguments, open them through an EkReaderMaker and compare timestamps and frame MD5s with what
 * EkExpectFrames gives for the same file. Frames are reached in two ways, which the tests often
 * mix on one reader: by time with GetFrameAtTime, or in sequence with Seek followed by
 * GetNextFrame, so the position left by one call matters to the next. Times are in microseconds,
 * and at 25 frames per second one frame lasts 40000. The remaining tests cover rotation, scaling,
 * alpha, preloading, interruption, bad input and the H.264 packet check.
 */
#include "engine/media/bitstream/EkH264Packets.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/project/EkVideoResolution.h"

#include "tests/engine/media/EkMediaFixtureSet.h"
#include "tests/engine/media/ffmpeg/EkVideoReaderTestSupport.h"
#include "tests/support/EkLogCapture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int kRandomTimes = 200;

// Frames at random times are the last ones at or before each time, with the
// pixels ffmpeg decodes; ownPixels skips the pixel check where the engine
// converts with a rule of its own.
void expectFrameAccurate(const std::string& path, bool keepHighBitDepth = false,
                         bool ownPixels = false)
{
    SCOPED_TRACE(path);
    const EkExpectedFrames expected = EkExpectFrames(path, keepHighBitDepth);
    // A failed ASSERT here returns from this helper only, so a caller looping over files goes on
    // to the next path. An empty list has to stop the run because times.back() is read below.
    ASSERT_FALSE(expected.times.empty());
    EkReaderMaker maker;
    EkVariantMap options;
    if (keepHighBitDepth)
        options[CEkString(EkReaderOptionKeepHighBitDepth)] = CEkVariant(false);
    EkReaderRef reader = maker.open(path, options);
    ASSERT_TRUE(reader);
    // The fixed seed makes a run repeat the same sequence of generator values, so a failure can be
    // reproduced.
    std::mt19937_64 random(44);
    // Requests count from the start of the stream, so the start offset is taken off the last
    // frame's time. The added 40000 lets some requests fall after the last frame's start; with a
    // last frame at 1960000 and no offset, times run up to 2000000.
    const int64_t end = expected.times.back() - expected.startOffset + 40000;
    // The distribution requires its lower bound not to exceed its upper one, so the upper bound is
    // held at 1 or more.
    std::uniform_int_distribution<int64_t> pick(0, std::max<int64_t>(end, 1));
    for (int i = 0; i < kRandomTimes; ++i) {
        const int64_t time = pick(random);
        IEkVideoFrame* raw = nullptr;
        ASSERT_EQ(reader->GetFrameAtTime(time, 0, nullptr, 0, nullptr, &raw), EkOk) << time;
        EkFrameRef frame(raw);
        // Successive times are unordered, so one reader has to serve jumps both forward and
        // backward between requests.
        const size_t index = expected.indexAt(time);
        ASSERT_EQ(frame->GetTimestamp(), expected.timestampOf(index)) << "time " << time;
        // Timestamps are compared even when ownPixels is set; only the MD5 comparison is left out.
        if (!ownPixels) {
            ASSERT_EQ(EkFrameMd5(frame.get()), expected.md5[index]) << "time " << time;
        }
    }
}

// Uses EXPECT rather than ASSERT because ASSERT can only be used in functions returning void.
// After a failed read the result may therefore hold no frame, and callers that must have one test
// it themselves.
EkFrameRef nextFrame(IEkVideoFileReader* reader, EkResult expected = EkOk)
{
    IEkVideoFrame* frame = nullptr;
    EXPECT_EQ(reader->GetNextFrame(nullptr, 0, nullptr, &frame), expected);
    return EkFrameRef(frame);
}

// The request carries the read flags, such as EkReadBackward for reverse playback. The result code
// is checked here, but a caller still has to test the returned reference before relying on it.
EkFrameRef frameAt(IEkVideoFileReader* reader, int64_t time, int32_t rotation = 0,
                   uint32_t readFlags = 0)
{
    SEkVideoReadRequest request;
    request.readFlags = readFlags;
    IEkVideoFrame* frame = nullptr;
    EXPECT_EQ(reader->GetFrameAtTime(time, 0, nullptr, rotation, &request, &frame), EkOk) << time;
    return EkFrameRef(frame);
}

} // namespace

TEST(EkFFmpegVideoReaderTest, H264ContainersAreFrameAccurate)
{
    for (const std::string& path : EkFixtures::containers())
        expectFrameAccurate(path);
}

TEST(EkFFmpegVideoReaderTest, CodecsAreFrameAccurate)
{
    // The choice is made by searching the whole path, so a ProRes fixture must keep "prores" in
    // its name to be compared at high bit depth.
    for (const std::string& path : EkFixtures::codecs())
        expectFrameAccurate(path, path.find("prores") != std::string::npos);
}

TEST(EkFFmpegVideoReaderTest, PixelFormatsAndSizesAreFrameAccurate)
{
    for (const std::string& path : EkFixtures::pictures()) {
        const bool tenBit = path.find("p10") != std::string::npos;
        // Files with yuv411 in their path get their timestamps checked but not their pixels, since
        // the reference MD5 does not apply to the engine's own conversion.
        const bool ownConversion = path.find("yuv411") != std::string::npos;
        expectFrameAccurate(path, tenBit, ownConversion);
    }
}

TEST(EkFFmpegVideoReaderTest, SeekThenNextGivesConsecutiveFramesAndReverseStepsBack)
{
    // The first clip has B-frames, so decoding order differs from display order. The second keeps
    // source frames 0, 1, 5, 6, 10, 11 and so on, which leaves gaps of 160000 between some frames.
    // The backslashes keep the filter parser from taking the commas as separators between filters.
    const std::vector<std::string> paths = EkMakeVideos(
        "64x48", 2, 25,
        {{"bframes.mp4", "-c:v libx264 -preset veryfast -g 12 -bf 3"},
         {"vfr.mkv", "-vf select='lt(mod(n\\,5)\\,2)' -fps_mode vfr -c:v libx264 -g 10"}});
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const EkExpectedFrames expected = EkExpectFrames(path, false);
        EkReaderMaker maker;
        EkReaderRef reader = maker.open(path);
        ASSERT_TRUE(reader);
        // The same reader is used for each start, so from the second pass on, Seek also has to
        // recover from the end of stream reached by the pass before.
        for (size_t start : {size_t(0), size_t(5), expected.times.size() / 2}) {
            // One microsecond past the frame's start still lies inside that frame, so the first
            // GetNextFrame must return this frame and not the one after it.
            ASSERT_EQ(reader->Seek(expected.times[start] + 1, 0), EkOk);
            for (size_t i = start; i < expected.times.size(); ++i) {
                EkFrameRef frame = nextFrame(reader.get());
                ASSERT_TRUE(frame) << i;
                EXPECT_EQ(frame->GetTimestamp(), expected.times[i]) << i;
                EXPECT_EQ(EkFrameMd5(frame.get()), expected.md5[i]) << i;
            }
            nextFrame(reader.get(), EkErrEndOfStream);
        }
        // Reverse playback: from the last frame back to the first, one period
        // at a time, frames come from the decode-ahead worker.
        const int64_t period = 40000;
        // Starting half a period after the last frame keeps requests in the middle of a 40000
        // slot, away from frame boundaries. In the clip with gaps several steps in a row fall on
        // the same frame: 1620000 and 1580000 both lie after the frame at 1440000 and before the
        // one at 1600000 or 1640000 respectively.
        for (int64_t time = expected.times.back() + period / 2; time >= 0; time -= period) {
            EkFrameRef frame = frameAt(reader.get(), time, 0, EkReadBackward);
            ASSERT_TRUE(frame) << time;
            const size_t index = expected.indexAt(time);
            EXPECT_EQ(frame->GetTimestamp(), expected.timestampOf(index)) << time;
            EXPECT_EQ(EkFrameMd5(frame.get()), expected.md5[index]) << time;
        }
        // A forward request after reverse playback is exact again.
        EkFrameRef forward = frameAt(reader.get(), expected.times[3]);
        EXPECT_EQ(EkFrameMd5(forward.get()), expected.md5[3]);
    }
}

// Reverse playback that gets ahead of the decode-ahead queue: a request older
// than every queued frame (a reader that fell behind, or a jump back of half
// a second) still gets the frame showing at its time, whether the request
// lies on that frame's own time or inside it.
TEST(EkFFmpegVideoReaderTest, ABackwardRequestOlderThanTheQueueGetsItsFrame)
{
    const std::vector<std::string> paths =
        EkMakeVideos("64x48", 2, 25, {{"jumps.mp4", "-c:v libx264 -preset veryfast -g 12 -bf 3"}});
    const EkExpectedFrames expected = EkExpectFrames(paths[0], false);
    // The indexes used below reach 48, and two seconds at 25 frames per second give exactly 50
    // frames.
    ASSERT_EQ(expected.times.size(), 50u);
    // Offset 0 asks for a frame's own start time and 20000 for the middle of its 40000 period.
    // Each offset gets a new reader, so the second pass does not begin with frames queued by the
    // first.
    for (const int64_t offset : {int64_t(0), int64_t(20000)}) {
        SCOPED_TRACE(offset);
        EkReaderMaker maker;
        EkReaderRef reader = maker.open(paths[0]);
        ASSERT_TRUE(reader);
        // Each step goes back 13 frames, or 520000, which is more than the 12 frames that -g 12
        // allows between key frames. The requests start at 1920000, 1400000 and 880000.
        for (const size_t index : {size_t(48), size_t(35), size_t(22)}) {
            const int64_t time = expected.times[index] + offset;
            EkFrameRef frame = frameAt(reader.get(), time, 0, EkReadBackward);
            ASSERT_TRUE(frame) << time;
            EXPECT_EQ(frame->GetTimestamp(), expected.timestampOf(index)) << time;
            EXPECT_EQ(EkFrameMd5(frame.get()), expected.md5[index]) << time;
        }
    }
}

TEST(EkFFmpegVideoReaderTest, StartsAfterTenSecondsMoveToZero)
{
    const std::vector<std::string> paths =
        EkMakeVideos("64x48", 1, 25,
                     {{"start8.mkv", "-c:v libx264 -output_ts_offset 8"},
                      {"start12.mkv", "-c:v libx264 -output_ts_offset 12"}});
    EkReaderMaker maker;
    EkReaderRef eight = maker.open(paths[0]);
    ASSERT_TRUE(eight);
    // Request times count from the first frame even when timestamps do not: asking for 0 gives the
    // frame stamped 8000000.
    EXPECT_EQ(frameAt(eight.get(), 0)->GetTimestamp(), 8000000);
    EkReaderRef twelve = maker.open(paths[1]);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(frameAt(twelve.get(), 0)->GetTimestamp(), 0);
    // 500000 lies between frame 12 at 480000 and frame 13 at 520000, so the earlier one is
    // showing.
    EXPECT_EQ(frameAt(twelve.get(), 500000)->GetTimestamp(), 480000);
    expectFrameAccurate(paths[1]);
}

TEST(EkFFmpegVideoReaderTest, RotationsAreQuarterTurnsZeroToThree)
{
    const std::string path = EkMakeVideos("64x48", 0.4, 25, {{"rotate90.mp4", "-c:v libx264"}})[0];
    EkSetMp4Rotation(path, 90);
    EkReaderMaker maker;
    EkReaderRef reader = maker.open(path);
    ASSERT_TRUE(reader);
    // The file's own 90 degrees counts as one quarter turn and is added to the requested turns,
    // then the sum is wrapped into 0 to 3. A request of -2 gives -1, which wraps to 3, and 6 gives
    // 7, which also wraps to 3.
    const struct {
        int32_t requested, expected;
    } cases[] = {{0, 1}, {3, 0}, {-1, 0}, {-2, 3}, {4, 1}, {6, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(frameAt(reader.get(), 0, c.requested)->GetDisplayRotation(), c.expected)
            << c.requested;
    IEkVideoFrame* frame = nullptr;
    ASSERT_EQ(reader->Seek(0, 0), EkOk);
    // Sequential reads must apply the same rule: -5 plus the file's one turn is -4, which wraps to
    // 0. The frame is held by a plain pointer here, so it is released by hand.
    ASSERT_EQ(reader->GetNextFrame(nullptr, -5, nullptr, &frame), EkOk);
    EXPECT_EQ(frame->GetDisplayRotation(), 0);
    frame->Release();
}

namespace {

// The mean distance between a frame's luma and the luma of a frame twice its
// size averaged over two by two blocks.
double lumaDistanceToHalved(IEkVideoFrame* half, IEkVideoFrame* full)
{
    SEkImagePosition size;
    half->GetImagePosition(&size);
    SEkImagePlanes small, large;
    half->GetHostPlanes(&small);
    full->GetHostPlanes(&large);
    double total = 0.0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const auto at = [&](int dy, int dx) {
                return int(large.planes[0][(2 * y + dy) * large.lineSizes[0] + 2 * x + dx]);
            };
            const double mean = (at(0, 0) + at(0, 1) + at(1, 0) + at(1, 1)) / 4.0;
            total += std::abs(small.planes[0][y * small.lineSizes[0] + x] - mean);
        }
    }
    return total / (double(size.width) * size.height);
}

} // namespace

TEST(EkFFmpegVideoReaderTest, AnOutputSizeSmallerThanThePictureScalesItDown)
{
    const std::vector<std::string> paths =
        EkMakeVideos("320x180", 0.4, 25,
                     {{"plain.mp4", "-c:v libx264 -pix_fmt yuv420p"},
                      {"turned.mp4", "-c:v libx264 -pix_fmt yuv420p"}});
    EkSetMp4Rotation(paths[1], 90);
    EkReaderMaker maker;
    EkReaderRef plain = maker.open(paths[0]);
    EkReaderRef turned = maker.open(paths[1]);
    ASSERT_TRUE(plain && turned);
    // The reader pointer is borrowed from plain or turned, which both outlive the loop over the
    // cases.
    struct Case {
        IEkVideoFileReader* reader;
        uint32_t askedWidth, askedHeight;
        int32_t width, height;
    };
    // Sizes are asked upright; frames keep their coded orientation. One
    // factor covers both sides, and the display aspect stays 16:9. Scaled
    // frames carry the asked proxy scale; the stream's own size keeps 1.
    const Case cases[] = {
        {plain.get(), 160, 90, 160, 90},   {plain.get(), 100, 90, 160, 90},
        {plain.get(), 107, 60, 107, 61},   {plain.get(), 640, 360, 320, 180},
        {plain.get(), 320, 90, 320, 180},  {turned.get(), 90, 160, 160, 90},
        {turned.get(), 160, 90, 285, 160},
    };
    for (const Case& c : cases) {
        SEkVideoResolution asked;
        asked.imageWidth = c.askedWidth;
        asked.imageHeight = c.askedHeight;
        asked.proxyScale = {1, 2};
        // A result 320 wide is the stream's own size in these cases, so the width alone tells
        // whether the proxy scale should be 1/2 or 1/1.
        const bool scaled = c.width != 320;
        IEkVideoFrame* raw = nullptr;
        ASSERT_EQ(c.reader->GetFrameAtTime(40000, 0, &asked, 0, nullptr, &raw), EkOk);
        EkFrameRef positioned(raw);
        ASSERT_EQ(c.reader->Seek(80000, 0), EkOk);
        ASSERT_EQ(c.reader->GetNextFrame(&asked, 0, nullptr, &raw), EkOk);
        EkFrameRef next(raw);
        // A positioned read and a sequential read must size and label their frames in the same
        // way.
        for (IEkVideoFrame* frame : {positioned.get(), next.get()}) {
            SEkImagePosition size;
            SEkRational ratio, proxy;
            frame->GetImagePosition(&size);
            frame->GetPixelAspectRatio(&ratio);
            frame->GetProxyScale(&proxy);
            const SEkRational expectedProxy = scaled ? SEkRational{1, 2} : SEkRational{1, 1};
            EXPECT_EQ(proxy, expectedProxy) << c.askedWidth << "x" << c.askedHeight;
            EXPECT_EQ(size.width, c.width) << c.askedWidth << "x" << c.askedHeight;
            EXPECT_EQ(size.height, c.height) << c.askedWidth << "x" << c.askedHeight;
            // Pixel aspect times width over height must equal 320/180. Cross-multiplying in 64-bit
            // integers keeps the test exact even when rounding changes the shape: 107x61 needs a
            // pixel aspect of 976/963 to stay 16:9.
            EXPECT_EQ(int64_t(ratio.num) * size.width * 180, int64_t(ratio.den) * size.height * 320)
                << c.askedWidth << "x" << c.askedHeight;
        }
    }

    // Without a size the frame is the stream's; halved, it is the same picture.
    SEkVideoResolution half;
    half.imageWidth = 160;
    half.imageHeight = 90;
    const EkFrameRef full = frameAt(plain.get(), 200000);
    IEkVideoFrame* raw = nullptr;
    ASSERT_EQ(plain->GetFrameAtTime(200000, 0, &half, 0, nullptr, &raw), EkOk);
    EkFrameRef halved(raw);
    SEkImagePosition size;
    full->GetImagePosition(&size);
    EXPECT_EQ(size.width, 320);
    // The engine's scaler need not average two by two blocks exactly, so a mean difference below 3
    // luma steps is accepted instead of equality.
    EXPECT_LT(lumaDistanceToHalved(halved.get(), full.get()), 3.0);
}

TEST(EkFFmpegVideoReaderTest, SeekLandsOnTheFrameLastGivenAndPreloadPositions)
{
    const std::string path =
        EkMakeVideos("64x48", 2, 25, {{"gop12.mp4", "-c:v libx264 -g 12 -bf 0"}})[0];
    const EkExpectedFrames expected = EkExpectFrames(path, false);
    EkReaderMaker maker;
    EkReaderRef reader = maker.open(path);
    ASSERT_TRUE(reader);
    // 530000 falls inside frame 13, which starts at 520000. Seeking to the same time must give
    // that frame again rather than skip to its successor, and the read after it continues at
    // 560000.
    EkFrameRef given = frameAt(reader.get(), 530000);
    ASSERT_EQ(reader->Seek(530000, 0), EkOk);
    EkFrameRef next = nextFrame(reader.get());
    EXPECT_EQ(next->GetTimestamp(), given->GetTimestamp());
    EXPECT_EQ(nextFrame(reader.get())->GetTimestamp(), given->GetTimestamp() + 40000);

    EkVariantMap options;
    // The preload time matches the Seek below. It is frame 25, one past the frame at 960000, so
    // the reader has to be positioned on a frame that is not the start of its group. The second
    // read must then be frame 26.
    options[CEkString(EkReaderOptionPreloadTime)] = CEkVariant(1000000LL);
    options[CEkString(EkReaderOptionKeyInterval)] = CEkVariant(12);
    EkReaderRef preloaded = maker.open(path, options);
    ASSERT_TRUE(preloaded);
    ASSERT_EQ(preloaded->Seek(1000000, 0), EkOk);
    EXPECT_EQ(nextFrame(preloaded.get())->GetTimestamp(), 1000000);
    EXPECT_EQ(EkFrameMd5(nextFrame(preloaded.get()).get()), expected.md5[26]);

    // A cue with skipBefore set drops the packets before it: frames the
    // decoder already holds still come, then the cued key frame, intact.
    ASSERT_EQ(reader->Seek(0, 0), EkOk);
    ASSERT_TRUE(nextFrame(reader.get()));
    ASSERT_EQ(reader->AddPreloadCue(960000, true, 0), EkOk);
    int before = 0;
    EkFrameRef cued = nextFrame(reader.get());
    while (cued && cued->GetTimestamp() < 960000) {
        ++before;
        cued = nextFrame(reader.get());
    }
    ASSERT_TRUE(cued);
    // Frames 1 to 23 lie between the frame already given and the cue at frame 24. Fewer than 23 of
    // them proves that at least one was dropped.
    EXPECT_LT(before, 23);
    EXPECT_EQ(cued->GetTimestamp(), 960000);
    EXPECT_EQ(EkFrameMd5(cued.get()), expected.md5[24]);

    // A preload time past the end stands on the last frame.
    options[CEkString(EkReaderOptionPreloadTime)] = CEkVariant(99000000LL);
    EkReaderRef late = maker.open(path, options);
    ASSERT_TRUE(late);
    ASSERT_EQ(late->Seek(99000000, 0), EkOk);
    EXPECT_EQ(nextFrame(late.get())->GetTimestamp(), expected.times.back());
}

TEST(EkFFmpegVideoReaderTest, InterfaceContractAndBadFiles)
{
    // The capture has to exist before the bad files are opened below, because their log message is
    // checked at the end.
    EkLogCapture log;
    const std::string path = EkMakeVideos("64x48", 0.4, 25, {{"clip.mp4", "-c:v libx264"}})[0];
    EkReaderMaker maker;
    EkReaderRef reader = maker.open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetReaderKind(), 6u);
    EXPECT_EQ(reader->GetStreamCount(), 1);
    SEkVideoStreamInfo info;
    // The width is set to a value the stream does not have, so the check for 0 shows that a call
    // with a bad stream index clears the structure instead of leaving old contents.
    info.width = 99;
    EXPECT_EQ(reader->GetStreamInfo(1, &info), EkErrInvalidArg);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(reader->GetStreamInfo(0, nullptr), EkErrNullPointer);
    ASSERT_EQ(reader->GetStreamInfo(0, &info), EkOk);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(reader->GetFrameAtTime(0, 0, nullptr, 0, nullptr, nullptr), EkErrNullPointer);
    EXPECT_EQ(reader->AddPreloadCue(0, true, 0), EkOk);
    IEkVideoFileReader* queried = nullptr;
    EXPECT_EQ(reader->QueryInterface(EkIID_IEkVideoFileReader, reinterpret_cast<void**>(&queried)),
              EkOk);
    // QueryInterface hands out a reference of its own under the COM convention, so it is given
    // back here while reader keeps the object in use.
    queried->Release();

    // A probe record saves probing and describes the same stream.
    SEkAVFileInfo probed;
    ASSERT_TRUE(EkGetAVFileInfo(CEkString(path.c_str()), &probed, false, 0, nullptr));
    EkReaderRef trusting = maker.open(path, {}, &probed);
    ASSERT_TRUE(trusting);
    EXPECT_EQ(EkFrameMd5(frameAt(trusting.get(), 0).get()),
              EkFrameMd5(frameAt(reader.get(), 0).get()));

    // The file goes away while its reader is open: what is open stays readable.
    std::remove(path.c_str());
    EXPECT_TRUE(frameAt(reader.get(), 200000));

    const std::string folder = EkTestFolder();
    std::FILE* text = std::fopen((folder + "/text.mp4").c_str(), "w");
    std::fputs("not a video\n", text);
    std::fclose(text);
    const std::string audio = EkMakeMedia("tone.mp4", "-f lavfi -i sine=duration=0.2 -c:a aac");
    // The three files fail for different reasons: one does not exist, one is not a media
    // container, and one is a valid container without a video stream. In each case the open must
    // report EkErrUnexpected and give no reader.
    for (const std::string& bad : {folder + "/missing.mp4", folder + "/text.mp4", audio})
        EXPECT_FALSE(maker.open(bad, {}, nullptr, EkErrUnexpected)) << bad;
    EXPECT_TRUE(log.contains("avformat_open_input() failed for "));

    IEkVideoFileReaderFactory* factory = nullptr;
    EXPECT_EQ(CreateFFmpegVideoReaderFactory(nullptr, 0, nullptr, nullptr, &factory),
              EkErrNullPointer);
}

TEST(EkFFmpegVideoReaderTest, ARaisedInterruptFlagAbandonsPositionedReads)
{
    const std::string path = EkMakeVideos("64x48", 1, 25, {{"clip.mp4", "-c:v libx264"}})[0];
    EkReaderMaker maker;
    EkReaderRef reader = maker.open(path);
    ASSERT_TRUE(reader);
    // The flag is raised only after the open has succeeded, so the positioned calls are what meet
    // it. Both must report EkErrInterrupted, and the frame pointer must stay null.
    maker.interruption->interrupted = true;
    IEkVideoFrame* frame = nullptr;
    EXPECT_EQ(reader->GetFrameAtTime(500000, 0, nullptr, 0, nullptr, &frame), EkErrInterrupted);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(reader->Seek(300000, 0), EkErrInterrupted);
    maker.interruption->interrupted = false;
    // Once the flag is lowered the same reader must work again, so an abandoned read may not leave
    // it unusable.
    EXPECT_TRUE(frameAt(reader.get(), 500000));
}

TEST(EkFFmpegVideoReaderTest, OnlyLengthPrefixedH264PacketsAreDroppedAsNonReference)
{
    // A packet whose first bytes read as a 4-byte length and a non-reference
    // slice header.
    uint8_t bytes[16] = {0, 0, 0, 8, 0x01, 0x9A};
    AVPacket packet = {};
    // The packet and the parameters point at arrays on the stack, so they must not be passed to
    // the libavcodec functions that free such buffers.
    packet.data = bytes;
    packet.size = sizeof bytes;
    // In this avcC record the low two bits of byte 4 hold the length size minus one: 0xFF gives 3,
    // meaning 4-byte lengths, while 0xFD further down gives 1, meaning 2-byte lengths.
    uint8_t avcc[7] = {1, 0x64, 0, 0x1E, 0xFF, 0xE1, 0};
    AVCodecParameters parameters = {};
    parameters.extradata = avcc;
    parameters.extradata_size = sizeof avcc;
    parameters.codec_id = AV_CODEC_ID_H264;
    EXPECT_TRUE(EkIsNonReferenceH264Packet(&parameters, &packet));
    // Packet and extradata stay the same here, so only the codec id can turn the answer to false.
    for (AVCodecID other : {AV_CODEC_ID_HEVC, AV_CODEC_ID_VP9, AV_CODEC_ID_MPEG4}) {
        parameters.codec_id = other;
        EXPECT_FALSE(EkIsNonReferenceH264Packet(&parameters, &packet)) << other;
    }
    // From here on each check changes one condition and puts the previous one back, so a false
    // result has a single cause.
    parameters.codec_id = AV_CODEC_ID_H264;
    avcc[4] = 0xFD; // 2-byte lengths
    EXPECT_FALSE(EkIsNonReferenceH264Packet(&parameters, &packet));
    avcc[4] = 0xFF;
    parameters.extradata_size = 0; // Annex B
    EXPECT_FALSE(EkIsNonReferenceH264Packet(&parameters, &packet));
    parameters.extradata_size = sizeof avcc;
    // 0x21 keeps slice type 1 but sets nal_ref_idc to 1, so other pictures may refer to this one
    // and it must not be dropped.
    bytes[4] = 0x21; // nal_ref_idc 1
    EXPECT_FALSE(EkIsNonReferenceH264Packet(&parameters, &packet));
}

// A file cut inside its last packet: read through to its end, the reader
// gives every whole picture ffmpeg decodes, whatever the decoder's thread
// count. A frame-threaded decoder reports the broken picture while it is
// drained, with the whole ones behind it still queued.
TEST(EkFFmpegVideoReaderTest, ACutFileGivesEveryWholePictureToItsEnd)
{
    // With faststart the index is written ahead of the media data, so the shortened copies still
    // have it and can be opened. At the end of the file it would be lost with the cut.
    const std::string whole = EkMakeMedia(
        "whole.mp4", "-f lavfi -i testsrc2=size=640x360:rate=25:duration=2.08 -c:v libx264 -g 12 "
                     "-pix_fmt yuv420p -movflags +faststart");
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const double kept : {0.2, 0.6, 0.99}) {
        SCOPED_TRACE(kept);
        const std::string path = EkTestFolder() + "/cut" + std::to_string(int(kept * 100)) + ".mp4";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the reference decode reads it. Binary mode keeps the bytes unchanged on
        // platforms that translate line ends.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() * kept));
        const EkExpectedFrames expected = EkExpectFrames(path, false);
        EkReaderMaker maker;
        EkReaderRef reader = maker.open(path);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->Seek(0, 0), EkOk);
        std::vector<int64_t> times;
        std::vector<std::string> md5;
        // Any result other than EkOk ends the loop. An error reported too early is still caught,
        // because the lists compared below would then be shorter than the reference.
        for (;;) {
            IEkVideoFrame* raw = nullptr;
            const EkResult result = reader->GetNextFrame(nullptr, 0, nullptr, &raw);
            if (result != EkOk)
                break;
            EkFrameRef frame(raw);
            times.push_back(frame->GetTimestamp());
            md5.push_back(EkFrameMd5(frame.get()));
        }
        EXPECT_EQ(times, expected.times);
        EXPECT_EQ(md5, expected.md5);
    }
}

// Titles with alpha, as editors exchange overlays (ProRes 4444) and as the
// web carries them (VP9 in WebM, its alpha beside the picture): their frames
// keep the transparency, at the stream's size and when asked for a smaller
// one, red where the title is and clear beside it.
TEST(EkFFmpegVideoReaderTest, TitlesWithAlphaKeepIt)
{
    // The alpha expression makes columns 0 to 63 opaque and columns 64 to 127 clear, so the edge
    // lies in the middle of the picture at either size.
    const std::string title =
        "-f lavfi -i color=c=red:size=128x72:rate=25:duration=0.2,format=rgba,"
        "geq=r=255:g=0:b=0:a='if(lt(X\\,64)\\,255\\,0)' ";
    for (const auto& [name, options] :
         {std::pair<std::string, std::string>{"title.mov", "-c:v prores_ks -profile:v 4444 "
                                                           "-pix_fmt yuva444p10le"},
          {"title.webm", "-c:v libvpx-vp9 -deadline realtime -pix_fmt yuva420p"}}) {
        SCOPED_TRACE(name);
        const std::string path = EkMakeMedia(name, title + options);
        EkReaderMaker maker;
        EkReaderRef reader = maker.open(path);
        ASSERT_TRUE(reader);
        SEkVideoResolution half;
        half.imageWidth = 64;
        half.imageHeight = 36;
        // A null size asks for the stream's own size. The casts give both entries one type, which
        // the braced list needs.
        for (const SEkVideoResolution* size : {static_cast<const SEkVideoResolution*>(nullptr),
                                               static_cast<const SEkVideoResolution*>(&half)}) {
            SCOPED_TRACE(size ? "asked half" : "own size");
            IEkVideoFrame* raw = nullptr;
            ASSERT_EQ(reader->GetFrameAtTime(40000, 0, size, 0, nullptr, &raw), EkOk);
            EkFrameRef frame(raw);
            // The byte offsets below assume four bytes per pixel in the order red, green, blue,
            // alpha, so another format has to stop the test here.
            ASSERT_EQ(frame->GetPixelFormat(), EK_PIXFMT_RGBA);
            SEkImagePosition position;
            frame->GetImagePosition(&position);
            SEkImagePlanes planes;
            ASSERT_EQ(frame->GetHostPlanes(&planes), EkOk);
            // Samples come from the middle row, a quarter and three quarters across: columns 32
            // and 96 at full size, 16 and 48 at half size. Both are far from the edge, where
            // compression and scaling blend the two sides.
            const uint8_t* row = planes.planes[0] + planes.lineSizes[0] * (position.height / 2);
            const uint8_t* red = row + 4 * (position.width / 4);
            const uint8_t* clear = row + 4 * (position.width * 3 / 4);
            // The limits leave room for lossy coding and colour conversion. On the clear side only
            // alpha is checked.
            EXPECT_GT(red[0], 240);
            EXPECT_LT(red[1], 15);
            EXPECT_GT(red[3], 250);
            EXPECT_LT(clear[3], 5);
        }
    }
}
