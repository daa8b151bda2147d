#include "engine/export/conversion/EkConvertCacheFolder.h"
#include "tests/engine/export/conversion/EkConvertTestSupport.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr int64_t kFrame = 40000; // 25 frames per second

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
// equals the reference; INT32_MIN when none within one cache frame either way.
int32_t AlignedShift(const std::string& ours, const std::string& reference, int32_t* overlap)
{
    const int32_t oursFrames = int32_t(ours.size() / 4);
    const int32_t referenceFrames = int32_t(reference.size() / 4);
    for (int32_t shift = -1024; shift <= 1024; ++shift) {
        const int32_t first = std::max(0, -shift);
        const int32_t last = std::min(referenceFrames, oursFrames - shift);
        if (last - first < referenceFrames - 2048)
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

    auto* getter = new CEkRecordingConvertGetter();
    auto* writer = new CEkRecordingFileWriter();
    auto* convertor = new CEkMediaFileConvertor();
    EkVariantMap options;
    options["convert_reverse_cache_audio_stream"] = CEkVariant(true);
    options["convert_max_cache_size_in_memory"] = CEkVariant(4);
    const std::string destination = EkTestFolder() + "/reversed.mp4";
    convertor->convertMediaFileWithWriter(getter, CEkString(source.c_str()),
                                          CEkString(destination.c_str()), from, to, true, options,
                                          writer);
    EXPECT_EQ(getter->waitFinished(), 0);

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
    EXPECT_GE(overlap, rangeFrames - 1024);
    EXPECT_TRUE(writer->flushed);

    EXPECT_TRUE(CacheFolderEntries().empty()) << "no cache file is left";
    convertor->release();
    writer->Release();
    getter->release();
}
