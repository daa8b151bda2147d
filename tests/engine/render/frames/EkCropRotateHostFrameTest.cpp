// Captured pictures cut to an aspect ratio and turned upright, compared with
// ffmpeg's crop and transpose of the same frame.
#include "engine/render/frames/EkCropRotateHostFrame.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "tests/engine/render/image/EkTestImage.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Pairs an engine format with the name ffmpeg uses for the same byte layout, so that both sides
// can be compared byte by byte.
struct SFormat {
    int32_t format;
    const char* name;
};

// The ffmpeg filters that turn a picture by quarter turns clockwise.
const char* const kTurnFilters[] = {"", "transpose=1", "hflip,vflip", "transpose=2"};

// Builds the chain in the order crop, mirror, turn. The order matters, because mirroring after a
// quarter turn would flip the other axis of the source. A 30 x 60 crop at 36, 0 with mirror and
// one turn gives "crop=30:60:36:0,hflip,transpose=1".
std::string filtersFor(uint32_t cropWidth, uint32_t cropHeight, uint32_t left, uint32_t top,
                       int32_t quarterTurns, bool mirror)
{
    std::string filters = "crop=" + std::to_string(cropWidth) + ":" + std::to_string(cropHeight) +
                          ":" + std::to_string(left) + ":" + std::to_string(top);
    if (mirror)
        filters += ",hflip";
    // Only an entry with text adds a comma and a filter; a trailing comma would leave an empty
    // filter in the chain.
    if (*kTurnFilters[quarterTurns])
        filters += std::string(",") + kTurnFilters[quarterTurns];
    return filters;
}

// ffmpeg's results of several filter chains over one frame of a source
// filter, from one run writing one raw file per chain.
std::vector<std::vector<uint8_t>> ffmpegResults(const std::string& source, uint32_t width,
                                                uint32_t height, const std::string& pixelFormat,
                                                const std::vector<std::string>& chains)
{
    const std::string folder = EkFreshTestFolder();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // For two chains the graph becomes "[0]split=2[s0][s1];[s0]...[o0];[s1]...[o1]", so each chain
    // works on its own copy of the one input frame.
    std::string graph = "[0]split=" + std::to_string(chains.size());
    for (size_t i = 0; i < chains.size(); ++i)
        graph += "[s" + std::to_string(i) + "]";
    std::string outputs;
    for (size_t i = 0; i < chains.size(); ++i) {
        graph += ";[s" + std::to_string(i) + "]" + chains[i] + "[o" + std::to_string(i) + "]";
        outputs += " -map '[o" + std::to_string(i) + "]' -f rawvideo " + folder + "/" +
                   std::to_string(i) + ".raw";
    }
    // The first ffmpeg makes the frame in the wanted pixel format and the second filters those
    // very bytes. Raw video has no header, so format and size are given again on the reading side.
    // The single quotes keep the shell from splitting the graph at its semicolons.
    EkReadCommandOutput("ffmpeg -v error -f lavfi -i " + source + "=size=" + size +
                        ":rate=1 -frames:v 1 -pix_fmt " + pixelFormat +
                        " -f rawvideo - | ffmpeg -v error -f rawvideo -pix_fmt " + pixelFormat +
                        " -s " + size + " -i - -filter_complex '" + graph + "'" + outputs);
    std::vector<std::vector<uint8_t>> results;
    for (size_t i = 0; i < chains.size(); ++i) {
        // Files are read by index, so results[i] belongs to chains[i]. A file that was not written
        // gives an empty vector, not an error.
        std::ifstream file(folder + "/" + std::to_string(i) + ".raw", std::ios::binary);
        results.emplace_back(std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>());
    }
    return results;
}

// The meaningful bytes of a host frame, plane after plane, rows packed.
std::vector<uint8_t> packedContent(IEkVideoFrame* frame)
{
    SEkImagePlanes planes;
    SEkImagePosition size;
    EXPECT_EQ(frame->GetHostPlanes(&planes), EkOk);
    frame->GetImagePosition(&size);
    const int32_t format = frame->GetPixelFormat();
    std::vector<uint8_t> bytes;
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        uint32_t rows = 0;
        // Gives the bytes of a row that hold picture data, and the number of rows of this plane,
        // which is smaller for subsampled chroma.
        const int32_t lineBytes = EkcGetLineInfoForImagePlane(format, uint32_t(size.width),
                                                              uint32_t(size.height), plane, &rows);
        for (uint32_t row = 0; row < rows; ++row) {
            // Rows are stepped by the frame's line size but only `lineBytes` are copied, so
            // padding at the end of a row never enters the comparison.
            const uint8_t* line = planes.planes[plane] + ptrdiff_t(row) * planes.lineSizes[plane];
            bytes.insert(bytes.end(), line, line + lineBytes);
        }
    }
    return bytes;
}

// Each test releases its frames itself, before TearDown gives up the allocator.
class EkCropRotateHostFrameTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(EkCreateHostVideoFrameAllocator(64, &m_allocator), EkOk); }
    void TearDown() override { m_allocator->Release(); }

    // Returns a frame whose one reference belongs to the caller. If the call fails the pointer can
    // stay null, which is why the tests assert on it before use.
    IEkVideoFrame* cropRotate(const STestImage& source, int32_t quarterTurns, bool mirror,
                              bool flipSource, const SEkRational* ratio)
    {
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(EkCropRotateHostFrame(&source.layout, source.format, source.width, source.height,
                                        quarterTurns, mirror, flipSource, ratio, m_allocator,
                                        &frame),
                  EkOk);
        return frame;
    }

    IEkVideoFrameAllocator* m_allocator = nullptr;
};

TEST_F(EkCropRotateHostFrameTest, SquareOfAnUprightFullHdPictureEqualsFfmpegCropAndTranspose)
{
    const STestImage source = EkFfmpegImage("testsrc2", EK_PIXFMT_NV12, 1920, 1080, "nv12");
    const SEkRational square{1, 1};
    IEkVideoFrame* frame = cropRotate(source, 1, false, false, &square);
    ASSERT_NE(frame, nullptr);
    SEkImagePosition size;
    frame->GetImagePosition(&size);
    EXPECT_EQ(size.width, 1080);
    EXPECT_EQ(size.height, 1080);
    SEkRational ratio, proxy;
    frame->GetPixelAspectRatio(&ratio);
    frame->GetProxyScale(&proxy);
    EXPECT_EQ(ratio, (SEkRational{1, 1}));
    EXPECT_EQ(proxy, (SEkRational{1, 1}));
    // The pixels are already turned, so a rotation left on the frame would turn the picture a
    // second time when shown.
    EXPECT_EQ(frame->GetDisplayRotation(), 0);
    // Source columns 420 to 1499, turned a quarter clockwise.
    EXPECT_EQ(packedContent(frame), EkFfmpegFrame("testsrc2", 1920, 1080, "nv12",
                                                  "-vf crop=1080:1080:420:0,transpose=1"));
    frame->Release();
}

TEST_F(EkCropRotateHostFrameTest, EveryFormatAndQuarterTurnEqualsFfmpeg)
{
    const SFormat formats[] = {
        {EK_PIXFMT_YUV420P, "yuv420p"}, {EK_PIXFMT_NV12, "nv12"},
        {EK_PIXFMT_NV21, "nv21"},       {EK_PIXFMT_RGBA, "rgba"},
        {EK_PIXFMT_BGRA, "bgra"},       {EK_PIXFMT_YUV420P10, "yuv420p10le"}};
    // 102 x 60: the excess of a square is 42 columns, so the left edge 21
    // goes down to 20 (10 in chroma); 2:1 cuts rows instead when upright,
    // 60 -> 52 from row 4 (2 in chroma).
    constexpr uint32_t kWidth = 102, kHeight = 60;
    // The crop is given in source coordinates, before the turn, while the ratio applies to the
    // turned picture. For 2:1 with one turn the 60 rows become the width, so 30 columns are kept
    // and the left edge is (102 - 30) / 2 = 36. The 0:0 ratio cuts nothing.
    const struct {
        SEkRational ratio;
        int32_t quarterTurns;
        bool mirror;
        uint32_t cropWidth, cropHeight, left, top;
    } cases[] = {
        {{1, 1}, 0, false, 60, 60, 20, 0}, {{1, 1}, 1, false, 60, 60, 20, 0},
        {{1, 1}, 2, false, 60, 60, 20, 0}, {{1, 1}, 3, false, 60, 60, 20, 0},
        {{2, 1}, 0, false, 102, 52, 0, 4}, {{2, 1}, 1, true, 30, 60, 36, 0},
        {{2, 1}, 2, true, 102, 52, 0, 4},  {{2, 1}, 3, true, 30, 60, 36, 0},
        {{0, 0}, 1, false, 102, 60, 0, 0}, {{1, 1}, 0, true, 60, 60, 20, 0},
    };
    // The chains do not depend on the pixel format, so they are built once; their order is that of
    // `cases`, and the loop below relies on the shared index.
    std::vector<std::string> chains;
    for (const auto& c : cases)
        chains.push_back(
            filtersFor(c.cropWidth, c.cropHeight, c.left, c.top, c.quarterTurns, c.mirror));
    for (const SFormat& f : formats) {
        const STestImage source = EkFfmpegImage("testsrc", f.format, kWidth, kHeight, f.name);
        // One run per format produces all ten expected pictures, instead of one run per case.
        const auto expected = ffmpegResults("testsrc", kWidth, kHeight, f.name, chains);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(std::string(f.name) + " " + chains[i]);
            IEkVideoFrame* frame = cropRotate(source, c.quarterTurns, c.mirror, false, &c.ratio);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetPixelFormat(), f.format);
            // Tells a failed ffmpeg run apart from a wrong picture.
            EXPECT_FALSE(expected[i].empty());
            EXPECT_EQ(packedContent(frame), expected[i]);
            frame->Release();
        }
    }
}

TEST_F(EkCropRotateHostFrameTest, FlippedSourceIsReadBottomUp)
{
    const STestImage source = EkFfmpegImage("testsrc", EK_PIXFMT_NV12, 102, 60, "nv12");
    const SEkRational square{1, 1};
    IEkVideoFrame* frame = cropRotate(source, 1, false, true, &square);
    ASSERT_NE(frame, nullptr);
    // Reading the source bottom-up equals a vertical flip before the turn. The crop keeps all 60
    // rows, so its order with the flip is free, but flipping after the turn would mirror the other
    // axis.
    EXPECT_EQ(packedContent(frame),
              EkFfmpegFrame("testsrc", 102, 60, "nv12", "-vf crop=60:60:20:0,vflip,transpose=1"));
    frame->Release();
}

TEST_F(EkCropRotateHostFrameTest, OtherFormatsAndMissingArgumentsGiveNoFrame)
{
    // One grey picture serves all the refused formats; only the format number passed to the call
    // changes.
    STestImage source(EK_PIXFMT_GRAY8, 16, 8, 1);
    for (int32_t format : {EK_PIXFMT_GRAY8, EK_PIXFMT_YUYV422, EK_PIXFMT_ARGB, EK_PIXFMT_P010,
                           EK_PIXFMT_TEXTURE_RGBA8}) {
        SCOPED_TRACE(format);
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(EkCropRotateHostFrame(&source.layout, format, 16, 8, 1, false, false, nullptr,
                                        m_allocator, &frame),
                  EkErrInvalidArg);
        EXPECT_EQ(frame, nullptr);
    }
    IEkVideoFrame* frame = nullptr;
    // RGBA is among the formats turned successfully above, so the refusal of the null allocator is
    // not hidden behind that of a format.
    EXPECT_EQ(EkCropRotateHostFrame(&source.layout, EK_PIXFMT_RGBA, 16, 8, 0, false, false, nullptr,
                                    nullptr, &frame),
              EkErrNullPointer);
    EXPECT_EQ(frame, nullptr);
}

} // namespace
