#include "engine/export/conversion/EkConvertCacheFolder.h"
#include "engine/export/conversion/EkFileConvertReversePath.h"
#include "tests/engine/export/conversion/EkConvertTestSupport.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr int64_t kFrame = 40000; // 25 frames per second
// Audio frames the reversed audio may lack at its end: the audio stops with
// the last video frame's start when the video ends first, in 1024-sample
// blocks, and the cache's padding shifts it by up to 1024 more.
constexpr int32_t kCut = 48 * 40 + 2 * 1024;

std::string Utf8(const CEkString& text)
{
    return std::string(text.toUtf8().constData());
}

std::vector<std::string> CacheFolderEntries()
{
    std::vector<std::string> entries;
    const std::string folder = Utf8(EkConvertCacheFolder());
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            entries.push_back(entry.path().filename().string());
    return entries;
}

// The shift (in stereo frames) at which every overlapping frame of ours
// equals the reference, the two overlapping for all but kCut frames;
// INT32_MIN when none within one cache frame either way.
int32_t AlignedShift(const std::string& ours, const std::string& reference, int32_t* overlap)
{
    const int32_t oursFrames = int32_t(ours.size() / 4);
    const int32_t referenceFrames = int32_t(reference.size() / 4);
    for (int32_t shift = -1024; shift <= 1024; ++shift) {
        const int32_t first = std::max(0, -shift);
        const int32_t last = std::min(referenceFrames, oursFrames - shift);
        if (last - first < referenceFrames - kCut)
            continue;
        if (memcmp(ours.data() + size_t(first + shift) * 4, reference.data() + size_t(first) * 4,
                   size_t(last - first) * 4) == 0) {
            *overlap = last - first;
            return shift;
        }
    }
    return INT32_MIN;
}

} // namespace

TEST(EkReverseConversion, FramesAndAudioComeBackwardsAndTheCachesGo)
{
    const std::string source = EkMakeMedia(
        "source.mkv", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i "
                      "sine=frequency=440:sample_rate=48000:duration=2 -ac 2 -c:v libx264 -g 12 "
                      "-bf 2 -pix_fmt yuv420p -c:a pcm_s16le");
    // A range on frame boundaries: frames 13 to 42.
    const int64_t from = 13 * kFrame, to = 43 * kFrame;
    const std::vector<std::string> expectedFrames = EkFfmpegFrameMd5s(
        "-i '" + source + "' -an -vf trim=start_frame=13:end_frame=43,reverse -pix_fmt yuv420p");
    ASSERT_EQ(expectedFrames.size(), 30u);
    const int64_t rangeFrames = (to - from) * 48000 / 1000000;
    const std::string expectedAudio = EkReadCommandOutput(
        EkFfmpegCommand("-i '" + source +
                        "' -vn -af atrim=start=0.52:end=1.72,areverse -f s16le -ac 2 -ar 48000 -"));
    ASSERT_EQ(int64_t(expectedAudio.size()), rangeFrames * 4);

    auto* writer = new CEkRecordingFileWriter();
    EkVariantMap options;
    options["convert_reverse_cache_audio_stream"] = CEkVariant(true);
    options["convert_max_cache_size_in_memory"] = CEkVariant(4);
    EXPECT_EQ(EkConvertWithWriter(source, EkTestFolder() + "/reversed.mp4", from, to, true, options,
                                  writer),
              0);

    EXPECT_EQ(writer->frameMd5s, expectedFrames);
    ASSERT_FALSE(writer->frameTimes.empty());
    EXPECT_EQ(writer->frameTimes.front(), 0);
    for (size_t i = 1; i < writer->frameTimes.size(); ++i)
        EXPECT_GT(writer->frameTimes[i], writer->frameTimes[i - 1]);
    EXPECT_NEAR(double(writer->frameTimes.back() + kFrame), double(to - from), double(kFrame))
        << "the output runs from 0 for to - from";

    int32_t overlap = 0;
    const int32_t shift = AlignedShift(writer->audio, expectedAudio, &overlap);
    EXPECT_NE(shift, INT32_MIN) << "the reversed audio equals areverse's once aligned";
    EXPECT_GE(shift, 0) << "the cache's padding comes first";
    EXPECT_GE(overlap, rangeFrames - kCut);
    EXPECT_TRUE(writer->flushed);

    EXPECT_TRUE(CacheFolderEntries().empty()) << "no cache file is left";
    writer->Release();
}

// Ranges in frames of a 2 s clip whose size needs no scaling: one shorter
// than a segment, one of whole segments and a remainder, the whole clip. Each is reversed frame for
// frame as ffmpeg reverses it and runs from 0 for to - from.
TEST(EkReverseConversion, RangesOfEveryLengthReverseFrameForFrame)
{
    const std::string source =
        EkMakeMedia("source.mp4", "-f lavfi -i testsrc2=size=192x144:rate=25:duration=2 -c:v "
                                  "libx264 -g 25 -bf 2 -pix_fmt yuv420p");
    struct Range {
        int firstFrame, endFrame;
    };
    for (const Range range : {Range{10, 25}, Range{3, 46}, Range{0, 50}}) {
        const std::vector<std::string> expected = EkFfmpegFrameMd5s(
            "-i '" + source + "' -vf trim=start_frame=" + std::to_string(range.firstFrame) +
            ":end_frame=" + std::to_string(range.endFrame) + ",reverse -pix_fmt yuv420p");
        auto* writer = new CEkRecordingFileWriter();
        EXPECT_EQ(EkConvertWithWriter(source, EkTestFolder() + "/reversed.mp4",
                                      range.firstFrame * kFrame, range.endFrame * kFrame, true, {},
                                      writer),
                  0);
        EXPECT_EQ(writer->frameMd5s, expected) << range.firstFrame << " to " << range.endFrame;
        if (!writer->frameTimes.empty()) {
            EXPECT_EQ(writer->frameTimes.front(), 0);
            EXPECT_EQ(writer->frameTimes.back() + kFrame,
                      (range.endFrame - range.firstFrame) * kFrame);
        }
        writer->Release();
    }
}

// A source that repeats one timestamp (20 frames at 0.8 s) reverses whole:
// one frame per distinct time, down to from.
TEST(EkReverseConversion, ASourceWithARepeatedTimestampReversesWhole)
{
    const std::string frames =
        EkMakeMedia("frames.mkv", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=2 -c:v "
                                  "mjpeg -q:v 3");
    // Milliseconds in the container's time base.
    const std::string source = EkMakeMedia(
        "source.mkv",
        "-i '" + frames + "' -c copy -bsf:v \"setts=ts='if(between(N,20,39),800,N*40)'\"");
    auto* writer = new CEkRecordingFileWriter();
    EXPECT_EQ(EkConvertWithWriter(source, EkTestFolder() + "/reversed.mp4", 0, 0, true, {}, writer),
              0);
    // 50 frames, 19 of them sharing a time with frame 20: 31 distinct times.
    EXPECT_EQ(writer->frameTimes.size(), 31u);
    ASSERT_FALSE(writer->frameTimes.empty());
    for (size_t i = 1; i < writer->frameTimes.size(); ++i)
        EXPECT_GT(writer->frameTimes[i], writer->frameTimes[i - 1]);
    // The last frame shown is the source's first, at 2 s - 40 ms.
    EXPECT_EQ(writer->frameTimes.back(), 2000000 - kFrame);
    writer->Release();
}

// Frames popped newest first with from = 0.5 s and to = 2 s: a frame at or
// past the boundary (a repeated or overlapping time) is dropped and the
// video goes on; the frame straddling from is cut at from; only then it ends.
TEST(EkReverseConversion, TimelineDropsFramesPastTheBoundaryAndEndsOnlyAtFrom)
{
    struct Step {
        int64_t sourceTime;
        SEkReverseTimeline::Fate fate;
        int64_t shownAt;
    };
    const Step steps[] = {
        {1960000, SEkReverseTimeline::Show, 0},
        {1920000, SEkReverseTimeline::Show, 40000},
        {1920000, SEkReverseTimeline::Drop, 0}, // the same time again
        {1940000, SEkReverseTimeline::Drop, 0}, // past the boundary
        {1880000, SEkReverseTimeline::Show, 80000},
        {480000, SEkReverseTimeline::Show, 120000}, // straddles from: shown down to it
        {440000, SEkReverseTimeline::End, 0},
    };
    SEkReverseTimeline timeline{2000000, 0};
    for (const Step& step : steps) {
        int64_t shownAt = -1;
        EXPECT_EQ(timeline.Place(step.sourceTime, 500000, &shownAt), step.fate) << step.sourceTime;
        if (step.fate == SEkReverseTimeline::Show) {
            EXPECT_EQ(shownAt, step.shownAt) << step.sourceTime;
        }
    }
    EXPECT_EQ(timeline.outputTime, 1500000) << "the output lasts to - from";
}
