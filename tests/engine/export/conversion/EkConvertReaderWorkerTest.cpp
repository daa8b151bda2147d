#include "tests/engine/export/conversion/EkConvertTestSupport.h"

#include <algorithm>
#include <cstring>

// Audio that ends at 2 s in a 3 s range is padded with silence up to the
// end of the written video, so the output's audio lasts as long as its video.
TEST(EkConvertReaderWorker, AudioEndingEarlyIsPaddedWithSilence)
{
    const std::string source =
        EkMakeMedia("source.mkv", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -f lavfi "
                                  "-i sine=frequency=440:sample_rate=48000:duration=2 -ac 2 -c:v "
                                  "mjpeg -c:a pcm_s16le");
    auto* writer = new CEkRecordingFileWriter();
    ASSERT_EQ(EkConvertWithWriter(source, EkTestFolder() + "/out.mp4", 0, 0, false, {}, writer), 0);
    EXPECT_EQ(writer->frameMd5s.size(), 75u);

    const int64_t frames = int64_t(writer->audio.size() / 4);
    // Padded up to the range's end (3 s) or cut after the start of the last
    // video frame (2.96 s), whichever stream ends first; in 1024-sample frames.
    EXPECT_GE(frames, 2960 * 48 - 1024);
    EXPECT_LE(frames, 3000 * 48 + 1024);
    const auto* samples = reinterpret_cast<const int16_t*>(writer->audio.data());
    const int64_t end = 2000 * 48 * 2;
    EXPECT_TRUE(std::any_of(samples + end - 4800, samples + end, [](int16_t s) { return s != 0; }))
        << "the tone lasts up to 2 s";
    EXPECT_TRUE(std::all_of(samples + end, samples + frames * 2, [](int16_t s) { return s == 0; }))
        << "silence after 2 s";
    for (size_t i = 1; i < writer->audioTimes.size(); ++i)
        EXPECT_NEAR(double(writer->audioTimes[i] - writer->audioTimes[i - 1]), 21333.3, 1)
            << "continuous 1024-sample frames";
    writer->Release();
}
