/*
 * Wraps hand-made AVFrames as engine video frames and audio sample buffers, then checks the
 * pixels, colour tags, aspect ratios and HDR values that come out. Video tests build a frame with
 * picture(), adjust its fields or bytes, and pass it through wrap(), which also checks the result
 * code. Some pictures are kept as they are and others converted to 4:2:0 or RGBA, so the tests
 * look at both the format chosen and the colours that survive. The refusal tests change one field
 * of a frame at a time and match the log message to it.
 */
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegFrameScaler.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/support/EkLogCapture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// av_frame_free takes the address of a pointer and clears it; here that is the local copy.
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

FramePtr picture(AVPixelFormat format, int width, int height, uint8_t fill = 0x40)
{
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    // Buffers are filled, not planes, because FFmpeg may put several planes into one buffer. Row
    // padding is filled along with the pixels.
    for (int plane = 0; plane < 4 && frame->buf[plane]; ++plane)
        std::memset(frame->buf[plane]->data, fill, frame->buf[plane]->size);
    return frame;
}

struct Released {
    void operator()(IUnknown* object) const { object->Release(); }
};
using FrameRef = std::unique_ptr<IEkVideoFrame, Released>;

FrameRef wrap(const AVFrame* frame, bool convert, EkResult expected = EkOk)
{
    IEkVideoFrame* result = nullptr;
    // The 1 is the display rotation, which a test below reads back. On a refusal the result stays
    // null and the returned reference is empty.
    EXPECT_EQ(EkCreateVideoFrameFromAVFrame(frame, 1, false, convert, &result), expected);
    return FrameRef(result);
}

SEkRational ratioOf(IEkVideoFrame* frame)
{
    SEkRational ratio;
    frame->GetPixelAspectRatio(&ratio);
    return ratio;
}

// Channels run from 0 to 255 but are not clamped, so an overshoot stays visible to the comparison.
struct Rgb {
    double r, g, b;
};

// The colour a 4:2:0 frame shows at its first pixel, read back through the
// YUV matrix and range it is tagged with, as the renderer reads it.
Rgb shownColour(IEkVideoFrame* frame)
{
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    int32_t matrix = EkYuvColorMatrixBt709;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(frame, &matrix, &fullRange);
    // These are the weights of red and blue in luma. Any matrix other than BT.601 is read as
    // BT.709, so a BT.2020 frame must not be passed in.
    const double kr = matrix == EkYuvColorMatrixBt601 ? 0.299 : 0.2126;
    const double kb = matrix == EkYuvColorMatrixBt601 ? 0.114 : 0.0722;
    double y = planes.planes[0][0];
    double u = planes.planes[1][0] - 128.0;
    double v = planes.planes[2][0] - 128.0;
    if (!fullRange) {
        // Limited range puts black at 16 and white at 235: (235 - 16) * 255 / 219 = 255. Chroma
        // spans 224 levels around 128, hence its own factor.
        y = (y - 16) * 255 / 219;
        u *= 255.0 / 224;
        v *= 255.0 / 224;
    }
    const double r = y + 2 * (1 - kr) * v;
    const double b = y + 2 * (1 - kb) * u;
    // Green follows from y = kr * r + kg * g + kb * b, solved for g with kg = 1 - kr - kb.
    return {r, (y - kr * r - kb * b) / (1 - kr - kb), b};
}

} // namespace

TEST(EkFFmpegFrameWrappersTest, PixelAspectRatiosOfOrdinaryAndDvSizes)
{
    // A given ratio of 0/1 or 0/0 states nothing, so the size decides: 16:15 for 720x576, 9:10 for
    // 720x486 and 1:1 for the others here. A stated ratio is reduced at ordinary sizes, 8:6
    // becoming 4:3, but at 720x576 even 2:2 is kept as it stands.
    struct Case {
        int width, height;
        AVRational given;
        SEkRational expected;
    } cases[] = {
        {720, 576, {0, 1}, {16, 15}}, {720, 576, {64, 45}, {64, 45}}, {720, 576, {2, 2}, {2, 2}},
        {720, 486, {0, 0}, {9, 10}},  {1920, 1080, {2, 2}, {1, 1}},   {640, 480, {0, 1}, {1, 1}},
        {640, 480, {8, 6}, {4, 3}},
    };
    for (const Case& c : cases) {
        FramePtr frame = picture(AV_PIX_FMT_YUV420P, c.width, c.height);
        frame->sample_aspect_ratio = c.given;
        FrameRef wrapped = wrap(frame.get(), true);
        ASSERT_TRUE(wrapped);
        const SEkRational ratio = ratioOf(wrapped.get());
        EXPECT_EQ(ratio.num, c.expected.num) << c.width << "x" << c.height;
        EXPECT_EQ(ratio.den, c.expected.den) << c.width << "x" << c.height;
    }
}

TEST(EkFFmpegFrameWrappersTest, DeepFormatsConvertOnlyWhenAsked)
{
    // The zero fill leaves the low byte of each sample at 0, so the loop below needs to set only
    // the high one.
    FramePtr frame = picture(AV_PIX_FMT_YUV420P10LE, 6, 4, 0);
    // Every 10-bit sample 0x0200 (little-endian): 8-bit 0x80 after conversion.
    // FFmpeg puts every plane in one buffer.
    for (size_t i = 0; i + 1 < frame->buf[0]->size; i += 2)
        frame->buf[0]->data[i + 1] = 0x02;
    FrameRef kept = wrap(frame.get(), false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetPixelFormat(), EK_PIXFMT_YUV420P10);
    SEkImagePlanes planes;
    kept->GetHostPlanes(&planes);
    EXPECT_EQ(planes.planes[0], frame->data[0]); // a clone shares the decoded buffers
    EXPECT_EQ(planes.lineSizes[0], frame->linesize[0]);

    FrameRef converted = wrap(frame.get(), true);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->GetPixelFormat(), EK_PIXFMT_YUV420P);
    EXPECT_EQ(converted->GetDisplayRotation(), 1);
    converted->GetHostPlanes(&planes);
    // Going from 10 to 8 bits drops two bits: 0x200 / 4 = 0x80.
    EXPECT_EQ(planes.planes[0][0], 0x80);
    EXPECT_EQ(planes.planes[1][0], 0x80);
}

TEST(EkFFmpegFrameWrappersTest, FormatsWithoutAnEngineIdGoThroughTheScaler)
{
    // 4:1:1 chroma rows average in pairs and widen; an odd last row stands alone.
    FramePtr frame = picture(AV_PIX_FMT_YUV411P, 8, 3, 0x10);
    // A 4:1:1 row 8 pixels wide has two chroma samples, and the three rows get 10, 30 and 50. In
    // 4:2:0 that becomes two rows of four: the first averages to 20, and the second has no partner
    // and stays 50.
    for (int row = 0; row < 3; ++row)
        for (int plane = 1; plane <= 2; ++plane)
            std::memset(frame->data[plane] + row * frame->linesize[plane], 10 + 20 * row, 2);
    FrameRef widened = wrap(frame.get(), true);
    ASSERT_TRUE(widened);
    SEkImagePlanes planes;
    widened->GetHostPlanes(&planes);
    EXPECT_EQ(planes.planes[0][7], 0x10);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(planes.planes[1][x], (10 + 30) >> 1) << x;
        EXPECT_EQ(planes.planes[2][planes.lineSizes[2] + x], 50) << x;
    }

    FramePtr rgb565 = picture(AV_PIX_FMT_RGB565LE, 16, 16, 0xFF);
    // Conversion was not asked for, but the engine has no id for RGB565, so the picture is
    // converted all the same.
    FrameRef scaled = wrap(rgb565.get(), false);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->GetPixelFormat(), EK_PIXFMT_YUV420P);
    scaled->GetHostPlanes(&planes);
    EXPECT_GT(planes.planes[0][0], 200); // white
}

// Pictures the scaler turns into 4:2:0 show the colour they were decoded
// with, whatever range and matrix they come in.
TEST(EkFFmpegFrameWrappersTest, ScaledPicturesKeepTheirColours)
{
    constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGreen{0, 255, 0};
    struct Case {
        AVPixelFormat format;
        AVColorSpace space;
        AVColorRange range;
        int width;         // 16 is standard definition, 1280 high definition
        uint8_t planes[3]; // Y, U, V or G, B, R
        Rgb expected;
    } cases[] = {
        {AV_PIX_FMT_YUVJ444P, AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG, 16, {255, 128, 128}, kWhite},
        {AV_PIX_FMT_YUVJ444P, AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG, 16, {0, 128, 128}, kBlack},
        {AV_PIX_FMT_YUV444P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 16, {235, 128, 128}, kWhite},
        {AV_PIX_FMT_GBRP, AVCOL_SPC_RGB, AVCOL_RANGE_JPEG, 16, {255, 0, 0}, kGreen},
        {AV_PIX_FMT_GBRP, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, 16, {255, 0, 0}, kGreen},
        {AV_PIX_FMT_GBRP,
         AVCOL_SPC_UNSPECIFIED,
         AVCOL_RANGE_UNSPECIFIED,
         1280,
         {255, 0, 0},
         kGreen},
    };
    for (const Case& c : cases) {
        // The small pictures are 16x9, so an odd height goes through the conversion too.
        const int height = c.width * 9 / 16;
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.format)) + " " + std::to_string(c.space) +
                     " range " + std::to_string(c.range) + " " + std::to_string(c.width));
        FramePtr frame = picture(c.format, c.width, height);
        frame->colorspace = c.space;
        frame->color_range = c.range;
        // Writing height rows to each plane fits because these formats have full-size planes. A
        // format with subsampled chroma would need fewer rows, or the write would run past the
        // plane.
        for (int plane = 0; plane < 3; ++plane)
            std::memset(frame->data[plane], c.planes[plane],
                        size_t(frame->linesize[plane]) * size_t(height));
        FrameRef converted = wrap(frame.get(), true);
        ASSERT_TRUE(converted);
        // shownColour reads three planes as 4:2:0, so the format must be certain first.
        ASSERT_EQ(converted->GetPixelFormat(), EK_PIXFMT_YUV420P);
        // The colour is read back with the tags of the converted frame, so pixels and tags have to
        // agree. Green weighs 0.587 in BT.601 and 0.7152 in BT.709; converted with one and tagged
        // with the other, it would miss by far more than 4 levels. That is why untagged RGB is
        // tried at both a small and a large size.
        const Rgb shown = shownColour(converted.get());
        // Eight-bit rounding moves a channel by a few levels at most.
        EXPECT_NEAR(shown.r, c.expected.r, 4);
        EXPECT_NEAR(shown.g, c.expected.g, 4);
        EXPECT_NEAR(shown.b, c.expected.b, 4);
    }
}

// Pictures with alpha in a format the engine does not hold (ProRes 4444, VP9
// and PNG video with alpha) become straight RGBA: 4:2:0 would show their
// transparent parts as black over the rows beneath.
TEST(EkFFmpegFrameWrappersTest, PicturesWithAlphaKeepIt)
{
    struct Case {
        AVPixelFormat format;
        AVColorRange range;
        // Sixteen bits hold the 10-bit values: 940 is 235 * 4, studio white, and 512 is neutral
        // chroma. Alpha uses the full range, so 512 of 1023 becomes 128 of 255.
        uint16_t samples[4]; // Y, U, V, A or Y, A
        uint8_t expected[4]; // R, G, B, A
    } cases[] = {
        // Ten-bit studio-range white, half transparent.
        {AV_PIX_FMT_YUVA444P10LE, AVCOL_RANGE_MPEG, {940, 512, 512, 512}, {255, 255, 255, 128}},
        // Full-range BT.709 red, opaque.
        {AV_PIX_FMT_YUVA420P, AVCOL_RANGE_JPEG, {54, 99, 255, 255}, {255, 0, 0, 255}},
        {AV_PIX_FMT_YA8, AVCOL_RANGE_JPEG, {200, 64}, {200, 200, 200, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(av_get_pix_fmt_name(c.format));
        // High definition and tagged BT.709, so that the matrix is the same
        // for every case.
        FramePtr frame = picture(c.format, 1280, 720);
        frame->colorspace = AVCOL_SPC_BT709;
        frame->color_range = c.range;
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(c.format);
        // The descriptor gives each component's plane, step and offset, so one loop fills planar
        // and interleaved formats alike. In YA8 both components share plane 0 with a step of 2.
        for (int component = 0; component < descriptor->nb_components; ++component) {
            const AVComponentDescriptor& part = descriptor->comp[component];
            // In YA8 component 1 is alpha, not chroma, but its shifts are 0, so the size comes out
            // the same.
            const bool chroma = component == 1 || component == 2;
            // For 4:2:0 this gives 360 rows of 640 chroma samples.
            const int rows = chroma ? AV_CEIL_RSHIFT(720, descriptor->log2_chroma_h) : 720;
            const int columns = chroma ? AV_CEIL_RSHIFT(1280, descriptor->log2_chroma_w) : 1280;
            for (int row = 0; row < rows; ++row) {
                uint8_t* line = frame->data[part.plane] + row * frame->linesize[part.plane];
                for (int x = 0; x < columns; ++x) {
                    uint8_t* sample = line + x * part.step + part.offset;
                    // Deeper samples take two bytes, copied in the machine's own order, which
                    // matches the little-endian format on a little-endian machine.
                    if (part.depth > 8)
                        std::memcpy(sample, &c.samples[component], 2);
                    else
                        *sample = uint8_t(c.samples[component]);
                }
            }
        }
        // Also when the reader asks for the picture at a smaller size.
        CEkFFmpegFrameScaler scaler;
        AVFrame* scaled = scaler.scaleDown(frame.get(), 640, 360);
        // When the scaler returns no picture, the full-size frame is wrapped instead, and the
        // expected colours are the same.
        FrameRef wrapped = wrap(scaled ? scaled : frame.get(), true);
        // The scaled frame is freed before the wrapper is read, so the wrapper must hold its
        // pixels by itself. For a null pointer the call does nothing.
        av_frame_free(&scaled);
        ASSERT_TRUE(wrapped);
        ASSERT_EQ(wrapped->GetPixelFormat(), EK_PIXFMT_RGBA);
        SEkImagePlanes planes;
        wrapped->GetHostPlanes(&planes);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(planes.planes[0][i], c.expected[i], 3) << "channel " << i;
    }
}

TEST(EkFFmpegFrameWrappersTest, AScalerThatWritesNoRowsGivesNoFrame)
{
    EkLogCapture log;
    FramePtr frame = picture(AV_PIX_FMT_RGB565LE, 16, 16);
    // The scaler refuses pictures without planes and writes nothing.
    frame->data[0] = nullptr;
    // RGB565 has no engine id, which forces the path through the scaler. Clearing the plane
    // pointer leaves the buffer reference alone, so the frame still frees its memory.
    FrameRef result = wrap(frame.get(), true, EkErrUnexpected);
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.contains("sws_scale() return 0!"));
}

TEST(EkFFmpegFrameWrappersTest, RefusesFramesWithoutFormatOrSize)
{
    EkLogCapture log;
    FramePtr frame = picture(AV_PIX_FMT_YUV420P, 16, 16);
    frame->format = AV_PIX_FMT_NONE;
    EXPECT_FALSE(wrap(frame.get(), true, EkErrInvalidArg));
    EXPECT_TRUE(log.contains("Pixel format(-1) of AVFrame is not supported!"));
    // The format is restored before the width is cleared, so the second refusal can come only from
    // the size.
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 0;
    EXPECT_FALSE(wrap(frame.get(), true, EkErrInvalidArg));
    EXPECT_TRUE(log.contains("Invalid AVFrame size!"));
    IEkVideoFrame* out = nullptr;
    EXPECT_EQ(EkCreateVideoFrameFromAVFrame(nullptr, 0, false, true, &out), EkErrNullPointer);
}

TEST(EkFFmpegFrameWrappersTest, ColourAndHdrAttributes)
{
    FramePtr sdr = picture(AV_PIX_FMT_YUVJ420P, 16, 16);
    sdr->colorspace = AVCOL_SPC_SMPTE170M;
    FrameRef plain = wrap(sdr.get(), true);
    EXPECT_EQ(plain->GetAttribute(EkFrameAttrYuvColorMatrix).toInt(), 1);
    // No colour range was set on this frame; full range follows from the YUVJ pixel format alone.
    EXPECT_TRUE(plain->GetAttribute(EkFrameAttrFullRangeYuv).toBool());
    EXPECT_FALSE(plain->GetAttribute(EkFrameAttrHdrInfo).isValid());
    EXPECT_FALSE(plain->GetAttribute(EkFrameAttrColorTransfer).isValid());

    FramePtr pq = picture(AV_PIX_FMT_YUV420P10LE, 16, 16);
    pq->colorspace = AVCOL_SPC_BT2020_NCL;
    pq->color_primaries = AVCOL_PRI_BT2020;
    pq->color_trc = AVCOL_TRC_SMPTE2084;
    // PQ with no side data still gets HDR info, with 1000 for both values.
    FrameRef defaults = wrap(pq.get(), false);
    EXPECT_EQ(defaults->GetAttribute(EkFrameAttrYuvColorMatrix).toInt(), 2);
    EXPECT_EQ(defaults->GetAttribute(EkFrameAttrColorPrimaries).toInt(), 1);
    EXPECT_EQ(defaults->GetAttribute(EkFrameAttrColorTransfer).toInt(), 1);
    CEkByteArray info = defaults->GetAttribute(EkFrameAttrHdrInfo).toByteArray();
    // The attribute packs two floats, the mastering display's peak luminance and then the peak
    // content light level, as the 4000 and 600 below show.
    ASSERT_EQ(info.size(), 8);
    float values[2];
    std::memcpy(values, info.constData(), sizeof values);
    EXPECT_EQ(values[0], 1000.0f);
    EXPECT_EQ(values[1], 1000.0f);

    // The side data belongs to the frame and is freed with it. The values set here must replace
    // the defaults of 1000.
    AVMasteringDisplayMetadata* mastering =
        av_mastering_display_metadata_create_side_data(pq.get());
    mastering->has_luminance = 1;
    mastering->max_luminance = {4000, 1};
    AVContentLightMetadata* light = av_content_light_metadata_create_side_data(pq.get());
    light->MaxCLL = 600;
    pq->color_trc = AVCOL_TRC_ARIB_STD_B67;
    // This time the 10-bit picture is converted, and the HDR attributes must come through the
    // conversion.
    FrameRef described = wrap(pq.get(), true);
    EXPECT_EQ(described->GetAttribute(EkFrameAttrColorTransfer).toInt(), 2);
    info = described->GetAttribute(EkFrameAttrHdrInfo).toByteArray();
    std::memcpy(values, info.constData(), sizeof values);
    EXPECT_EQ(values[0], 4000.0f);
    EXPECT_EQ(values[1], 600.0f);
}

// Tags name the colour matrix; without one, standard definition (narrower
// than 1280 and at most 576 lines) is BT.601 and anything larger BT.709.
TEST(EkFFmpegFrameWrappersTest, ColourMatrixFromTagOrSize)
{
    // Matrix 0 is BT.709, 1 is BT.601 and 2 is BT.2020. The untagged sizes test each limit alone:
    // 1024x576 is still BT.601, 720x578 has too many lines, and 1280x540 is too wide. An RGB tag
    // gives BT.709 even at 320x240, where the size rule would give BT.601.
    const struct {
        AVColorSpace space;
        int width, height;
        int32_t matrix;
    } cases[] = {
        {AVCOL_SPC_UNSPECIFIED, 320, 240, 1},  {AVCOL_SPC_UNSPECIFIED, 720, 576, 1},
        {AVCOL_SPC_UNSPECIFIED, 1024, 576, 1}, {AVCOL_SPC_UNSPECIFIED, 720, 578, 0},
        {AVCOL_SPC_UNSPECIFIED, 1280, 540, 0}, {AVCOL_SPC_UNSPECIFIED, 1920, 1080, 0},
        {AVCOL_SPC_BT709, 320, 240, 0},        {AVCOL_SPC_BT470BG, 1920, 1080, 1},
        {AVCOL_SPC_BT2020_NCL, 320, 240, 2},   {AVCOL_SPC_RGB, 320, 240, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.space) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        FramePtr frame = picture(AV_PIX_FMT_YUV420P, c.width, c.height);
        frame->colorspace = c.space;
        // The temporary wrapper lives to the end of the whole expression, so the attribute is read
        // before the frame is released.
        EXPECT_EQ(wrap(frame.get(), true)->GetAttribute(EkFrameAttrYuvColorMatrix).toInt(),
                  c.matrix);
    }
}

TEST(EkFFmpegFrameWrappersTest, AudioFramesBecomeBuffersOfAtMostEightPlanes)
{
    FramePtr frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 44100;
    frame->nb_samples = 32;
    // Ten planar channels exceed the eight plane pointers an AVFrame holds in data, so the full
    // list is in extended_data. The wrapper still reports 10 channels, and index 7 is the last
    // plane checked.
    av_channel_layout_default(&frame->ch_layout, 10);
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    IEkAudioSamples* samples = nullptr;
    ASSERT_EQ(EkCreateAudioSamplesFromAVFrame(frame.get(), 32, 1234, &samples), EkOk);
    EXPECT_EQ(samples->GetChannelCount(), 10);
    EXPECT_EQ(samples->GetMaxSampleCount(), 32);
    EXPECT_EQ(samples->GetActualSampleCount(), 32);
    EXPECT_EQ(samples->GetTimestamp(), 1234);
    EXPECT_EQ(samples->GetSampleRate(), 44100);
    SEkAudioSampleBuffers buffers;
    ASSERT_EQ(samples->GetSampleBuffers(&buffers), EkOk);
    EXPECT_EQ(buffers.planes[7], frame->extended_data[7]);
    EXPECT_EQ(buffers.lineSize, frame->linesize[0]);
    samples->Release();

    EkLogCapture log;
    frame->format = AV_SAMPLE_FMT_S64;
    // The old object has been released, so the pointer is cleared; otherwise the null check after
    // the refused call would see a stale address.
    samples = nullptr;
    EXPECT_EQ(EkCreateAudioSamplesFromAVFrame(frame.get(), 32, 0, &samples), EkErrInvalidArg);
    EXPECT_EQ(samples, nullptr);
    EXPECT_TRUE(log.contains("Sample format(10) of AVFrame is not supported!"));
    // A supported format is put back so that the zero sample rate is the one thing left to refuse.
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 0;
    EXPECT_EQ(EkCreateAudioSamplesFromAVFrame(frame.get(), 32, 0, &samples), EkErrInvalidArg);
    EXPECT_TRUE(log.contains("Invalid AVFrame!"));
}
