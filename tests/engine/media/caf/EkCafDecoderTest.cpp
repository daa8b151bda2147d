#include "engine/media/caf/EkCafDecoder.h"

#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/media/caf/EkCafTestSupport.h"

#include <memory>

namespace {

constexpr int kFrames = 20;

// Twenty lossless frames at 10 fps whose luma is 10 x the frame number, with a
// key frame every keyInterval frames.
std::string numberedVideo(const std::string& name, int keyInterval)
{
    return EkMakeMedia(name,
                       "-f lavfi -i color=black:size=32x32:rate=10:duration=2,format=yuv420p,"
                       "geq=lum='N*10':cb=128:cr=128 -c:v libx264 -qp 0 -bf 0 -sc_threshold 0 "
                       "-g " +
                           std::to_string(keyInterval));
}

std::unique_ptr<CEkCafDecoder> decoderOf(const std::string& path, bool alpha)
{
    return CEkCafDecoder::create(EkStr(path), alpha, {10, 1}, 0, int64_t(EkReadFile(path).size()));
}

// The luma of frame n, -1 when none came.
int lumaOf(CEkCafDecoder& decoder, int64_t n)
{
    IEkVideoFrame* frame = nullptr;
    decoder.frameAt(n, &frame);
    if (!frame)
        return -1;
    const int luma = EkFrameByte(frame, 0, 0);
    frame->Release();
    return luma;
}

} // namespace

// The two kept frames answer the same and the previous frame without
// decoding; forward requests within the key span decode on; going back or
// far ahead seeks.
TEST(EkCafDecoder, KeptFramesAndSeeks)
{
    const std::unique_ptr<CEkCafDecoder> decoder = decoderOf(numberedVideo("g10.mp4", 10), false);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(lumaOf(*decoder, 0), 0);
    EXPECT_EQ(lumaOf(*decoder, 1), 10);
    const SEkCafDecoderStats afterTwo = decoder->stats();
    EXPECT_EQ(afterTwo.seeks, 1);
    // B, then A, straight from the window.
    EXPECT_EQ(lumaOf(*decoder, 1), 10);
    EXPECT_EQ(lumaOf(*decoder, 0), 0);
    EXPECT_EQ(decoder->stats().decodedFrames, afterTwo.decodedFrames);
    EXPECT_EQ(decoder->stats().seeks, afterTwo.seeks);
    // Forward within the key span: no seek.
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(lumaOf(*decoder, n), n * 10);
    EXPECT_EQ(decoder->stats().seeks, 1);
    // Frame 0 after frame 10 lies before the newest kept frame.
    EXPECT_EQ(lumaOf(*decoder, 10), 100);
    EXPECT_EQ(lumaOf(*decoder, 0), 0);
    EXPECT_EQ(decoder->stats().seeks, 2);
    // Far ahead of the key span.
    EXPECT_EQ(lumaOf(*decoder, 19), 190);
    EXPECT_EQ(decoder->stats().seeks, 3);
    // Outside the stream: nothing.
    EXPECT_EQ(lumaOf(*decoder, kFrames), -1);
    EXPECT_EQ(lumaOf(*decoder, -1), -1);
}

// With a key frame on every frame, every miss seeks.
TEST(EkCafDecoder, AllIntraStreamSeeksOnEveryMiss)
{
    const std::unique_ptr<CEkCafDecoder> decoder = decoderOf(numberedVideo("intra.mp4", 1), false);
    ASSERT_TRUE(decoder);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(lumaOf(*decoder, n), n * 10);
    EXPECT_EQ(decoder->stats().seeks, 4);
    EXPECT_EQ(lumaOf(*decoder, 3), 30);
    EXPECT_EQ(decoder->stats().seeks, 4);
}

// The alpha decoder gives the luma as a grey frame.
TEST(EkCafDecoder, AlphaFramesAreGreyLuma)
{
    const std::unique_ptr<CEkCafDecoder> decoder = decoderOf(numberedVideo("alpha.mp4", 5), true);
    ASSERT_TRUE(decoder);
    IEkVideoFrame* frame = nullptr;
    decoder->frameAt(7, &frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPixelFormat(), EK_PIXFMT_GRAY8);
    EXPECT_EQ(EkFrameByte(frame, 5, 5), 70);
    SEkImagePlanes planes;
    ASSERT_EQ(frame->GetHostPlanes(&planes), EkOk);
    EXPECT_EQ(planes.planes[1], nullptr);
    EXPECT_EQ(frame->GetHostPlanes(nullptr), EkErrNullPointer);
    SEkRational ratio;
    frame->GetPixelAspectRatio(&ratio);
    EXPECT_EQ(ratio, (SEkRational{1, 1}));
    frame->Release();
}

// The frame count of an MP4 inside a larger file, 0 for bytes that are none.
TEST(EkCafDecoder, Mp4FrameCountOfARegion)
{
    const std::string video = EkReadFile(numberedVideo("g5.mp4", 5));
    const std::string path = EkTestFolder() + "/region.bin";
    EkWriteFile(path, std::string(1000, 'x') + video + std::string(500, 'y'));
    EXPECT_EQ(EkCafMp4FrameCount(EkStr(path), 1000, int64_t(1000 + video.size())), kFrames);
    EXPECT_EQ(EkCafMp4FrameCount(EkStr(path), 0, 900), 0);
    EXPECT_EQ(EkCafMp4FrameCount(EkStr(path + ".missing"), 0, 900), 0);
    EXPECT_FALSE(CEkCafDecoder::create(EkStr(path), false, {10, 1}, 0, 900));
}
