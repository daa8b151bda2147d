#include "tests/engine/export/conversion/EkConvertTestSupport.h"
#include "tests/support/EkBuildPaths.h"

#include <cstdio>

namespace {

struct SFailureCase {
    const char* name;
    bool reverse;
};

class EkConversionProcessingFailure : public testing::TestWithParam<SFailureCase> {};

} // namespace

// A writer that takes only ten-bit frames gets none from an 8-bit source
// the scaler cannot convert: the pass ends with 6 instead of encoding
// pictures the scaler never wrote.
TEST_P(EkConversionProcessingFailure, AFrameTheScalerRefusesEndsThePass)
{
    const std::string source =
        EkMakeMedia("source.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 "
                                  "-c:v libx264 -pix_fmt yuv420p");
    auto* writer = new CEkRecordingFileWriter({EK_PIXFMT_P010});
    EXPECT_EQ(EkConvertWithWriter(source, EkTestFolder() + "/out.mp4", 0, 0, GetParam().reverse, {},
                                  writer),
              6);
    EXPECT_TRUE(writer->frameMd5s.empty());
    writer->Release();
}

INSTANTIATE_TEST_SUITE_P(Directions, EkConversionProcessingFailure,
                         testing::Values(SFailureCase{"forward", false},
                                         SFailureCase{"reverse", true}),
                         [](const testing::TestParamInfo<SFailureCase>& info) {
                             return std::string(info.param.name);
                         });

// A cache disk that fills up (the helper may write no file beyond 200000
// bytes, less than two spilled frames): the reverse pass ends with 6 and its
// cache files are gone.
TEST(EkReverseConversionFullDisk, EndsWithSixAndRemovesTheCaches)
{
    const std::string source =
        EkMakeMedia("source.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25:duration=3 "
                                  "-c:v libx264 -pix_fmt yuv420p");
    const std::string destination = EkTestFolder() + "/out.mp4";
    int status = 0;
    const std::string output = EkReadCommandOutput(
        std::string("prlimit --fsize=200000 '") + EkBuildPath("EK_REVERSE_UNDER_FILE_LIMIT") +
            "' '" + source + "' '" + destination + "' 2>/dev/null",
        &status);
    ASSERT_EQ(status, 0) << output;
    int result = -1, left = -1;
    size_t frames = 0;
    ASSERT_EQ(sscanf(output.c_str(), "result=%d frames=%zu left=%d", &result, &frames, &left), 3)
        << output;
    EXPECT_EQ(result, 6);
    EXPECT_EQ(left, 0) << "cache files left behind";

    // Without the limit the same reversal succeeds.
    const std::string unlimited =
        EkReadCommandOutput(std::string("'") + EkBuildPath("EK_REVERSE_UNDER_FILE_LIMIT") + "' '" +
                            source + "' '" + destination + "' 2>/dev/null");
    ASSERT_EQ(sscanf(unlimited.c_str(), "result=%d frames=%zu left=%d", &result, &frames, &left), 3)
        << unlimited;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(frames, 75u);
    EXPECT_EQ(left, 0);
}
