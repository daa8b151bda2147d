/*
 * Compares EkcConvertImage with FFmpeg on generated test pictures. Conversions between YUV and RGB
 * go through againstLibswscale, which runs both converters on one source and reduces the two
 * results to a largest byte difference and a PSNR, because their rounding may differ. Conversions
 * that merely move or drop samples must instead equal FFmpeg's frame byte for byte.
 */
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkTestImage.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>

namespace {

// With both sizes even, each chroma sample covers a full 2x2 block, and no edge handling enters
// the comparison.
constexpr uint32_t kImageConverterReferenceWidth = 320, kImageConverterReferenceHeight = 240;

// Formats other than the three named map to RGBA, so a further format needs its own case before it
// is compared here.
AVPixelFormat avFormat(int32_t format)
{
    switch (format) {
    case EK_PIXFMT_YUV420P:
        return AV_PIX_FMT_YUV420P;
    case EK_PIXFMT_NV12:
        return AV_PIX_FMT_NV12;
    case EK_PIXFMT_RGB24:
        return AV_PIX_FMT_RGB24;
    default:
        return AV_PIX_FMT_RGBA;
    }
}

// Follows the matrix numbering that EkcConvertImage takes: 0 is BT.709, 2 is BT.2020, and other
// values give BT.601.
int swsColorSpace(int matrix)
{
    return matrix == 0 ? SWS_CS_ITU709 : matrix == 2 ? SWS_CS_BT2020 : SWS_CS_ITU601;
}

// libswscale's conversion of the same image at the same size, the YUV side
// with the matrix and range given.
STestImage referenceConversion(const STestImage& source, int32_t format, int flags, int matrix,
                               int fullRange)
{
    STestImage result(format, source.width, source.height, 1);
    SwsContext* context = sws_getContext(
        int(source.width), int(source.height), avFormat(source.format), int(source.width),
        int(source.height), avFormat(format), flags, nullptr, nullptr, nullptr);
    EXPECT_NE(context, nullptr);
    const int* coefficients = sws_getCoefficients(swsColorSpace(matrix));
    const bool fromYuv = EkcIsYuvPixelFormat(source.format);
    // The RGB side is full range in both directions, so fullRange goes to whichever side is YUV:
    // the source if fromYuv, else the destination. The last three arguments are a brightness of 0
    // and a contrast and saturation of 1.0 in 16.16 fixed point, which leave the colours
    // unadjusted.
    sws_setColorspaceDetails(context, coefficients, fromYuv ? fullRange : 1, coefficients,
                             fromYuv ? 1 : fullRange, 0, 1 << 16, 1 << 16);
    sws_scale(context, source.layout.planes, source.layout.lineSizes, 0, int(source.height),
              result.layout.planes, result.layout.lineSizes);
    sws_freeContext(context);
    return result;
}

struct SDifference {
    int largest = 0;
    double psnr = 0;
};

// Both vectors must have the same size and must not be empty: the size of ours bounds the loop and
// divides the sum.
SDifference compare(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& reference)
{
    SDifference difference;
    double squares = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int d = std::abs(int(ours[i]) - int(reference[i]));
        difference.largest = std::max(difference.largest, d);
        squares += double(d) * d;
    }
    const double mean = squares / double(ours.size());
    // Identical images would divide by zero, so they get 99. A mean square error of 1 gives about
    // 48.1 dB, and the 45 dB the tests ask for allows a mean of about 2.06.
    difference.psnr = mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
    return difference;
}

// Our conversion of source beside libswscale's.
SDifference againstLibswscale(const STestImage& source, int32_t format, int flags, int matrix,
                              int fullRange)
{
    SEkImageConverter state;
    EkcInitImageConverter(&state);
    STestImage ours(format, source.width, source.height, 1);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed conversion is
    // recorded and the comparison still runs.
    EXPECT_TRUE(EkcConvertImage(&state, &source.layout, source.format, source.width, source.height,
                                &ours.layout, format, matrix, fullRange));
    EkcReleaseImageConverter(&state);
    const STestImage reference = referenceConversion(source, format, flags, matrix, fullRange);
    return compare(ours.content(), reference.content());
}

// Full-range BT.2020 is left out: in the RGB to YUV direction its weights are
// the exact inverse of the GPU upload's matrix, not BT.2020 YCbCr, so no
// libswscale colour space matches them. With limited-range BT.709,
// libswscale's green of dark pixels lies 3 below the real value (Y 38, U 115,
// V 151: 16.13 real, 16 here, 13 there).
const struct {
    int matrix, fullRange;
    // Bounds the byte difference from YUV to RGB; the opposite direction uses 2 for each set.
    int largestToRgb;
} kColorSets[] = {{0, 0, 3}, {0, 1, 2}, {1, 0, 2}, {1, 1, 2}, {2, 0, 3}};

TEST(EkImageConverterReferenceTest, YuvToRgbAgreesWithLibswscale)
{
    for (int32_t format : {EK_PIXFMT_YUV420P, EK_PIXFMT_NV12}) {
        const STestImage source =
            EkFfmpegImage("testsrc2", format, kImageConverterReferenceWidth,
                          kImageConverterReferenceHeight, av_get_pix_fmt_name(avFormat(format)));
        for (const auto& set : kColorSets) {
            SCOPED_TRACE(std::to_string(format) + " matrix " + std::to_string(set.matrix) +
                         " range " + std::to_string(set.fullRange));
            // Point sampling makes libswscale repeat chroma samples instead of interpolating
            // between them, which would blur colour edges and widen the difference.
            const SDifference difference =
                againstLibswscale(source, EK_PIXFMT_RGB24, SWS_POINT, set.matrix, set.fullRange);
            EXPECT_LE(difference.largest, set.largestToRgb);
            EXPECT_GE(difference.psnr, 45.0);
        }
    }
}

TEST(EkImageConverterReferenceTest, RgbToYuvAgreesWithLibswscale)
{
    const STestImage source =
        EkFfmpegImage("testsrc2", EK_PIXFMT_RGBA, kImageConverterReferenceWidth,
                      kImageConverterReferenceHeight, "rgba");
    for (const auto& set : kColorSets) {
        SCOPED_TRACE("matrix " + std::to_string(set.matrix) + " range " +
                     std::to_string(set.fullRange));
        // The chroma of a 2x2 block is a box average.
        const SDifference difference = againstLibswscale(
            source, EK_PIXFMT_YUV420P, SWS_AREA | SWS_ACCURATE_RND, set.matrix, set.fullRange);
        EXPECT_LE(difference.largest, 2);
        EXPECT_GE(difference.psnr, 45.0);
    }
}

// The names are FFmpeg's names of the two formats. They select the source and the expected frame,
// and also form the name of the test.
struct SRearrangement {
    int32_t from;
    const char* fromName;
    int32_t to;
    const char* toName;
};

class EkImageRearrangementTest : public testing::TestWithParam<SRearrangement> {};

TEST_P(EkImageRearrangementTest, EqualsFfmpegByteForByte)
{
    const SRearrangement& c = GetParam();
    // An odd size: the last chroma column and row stand alone.
    const uint32_t width = 33, height = 17;
    const STestImage source = EkFfmpegImage("testsrc", c.from, width, height, c.fromName);
    // FFmpeg starts from the same picture in the same source format, so any difference comes from
    // the conversion to toName.
    const std::vector<uint8_t> expected =
        EkFfmpegFrame("testsrc", width, height, c.fromName, std::string("-pix_fmt ") + c.toName);
    // Alignment 1 leaves no padding, so bytes can be compared whole with the packed frame. For
    // YUV420P at 33x17 that is 561 + 2 * 17 * 9 = 867 bytes.
    STestImage ours(c.to, width, height, 1);
    SEkImageConverter state;
    EkcInitImageConverter(&state);
    ASSERT_TRUE(
        EkcConvertImage(&state, &source.layout, c.from, width, height, &ours.layout, c.to, 0, 0));
    EkcReleaseImageConverter(&state);
    EXPECT_EQ(ours.bytes, expected);
}

INSTANTIATE_TEST_SUITE_P(
    PureRearrangements, EkImageRearrangementTest,
    testing::Values(SRearrangement{EK_PIXFMT_YUV420P, "yuv420p", EK_PIXFMT_NV12, "nv12"},
                    SRearrangement{EK_PIXFMT_YUV420P, "yuv420p", EK_PIXFMT_NV21, "nv21"},
                    SRearrangement{EK_PIXFMT_NV12, "nv12", EK_PIXFMT_YUV420P, "yuv420p"},
                    SRearrangement{EK_PIXFMT_NV21, "nv21", EK_PIXFMT_YUV420P, "yuv420p"},
                    SRearrangement{EK_PIXFMT_NV12, "nv12", EK_PIXFMT_NV21, "nv21"},
                    SRearrangement{EK_PIXFMT_NV21, "nv21", EK_PIXFMT_NV12, "nv12"},
                    SRearrangement{EK_PIXFMT_RGBA, "rgba", EK_PIXFMT_BGRA, "bgra"},
                    SRearrangement{EK_PIXFMT_BGRA, "bgra", EK_PIXFMT_RGBA, "rgba"},
                    SRearrangement{EK_PIXFMT_RGBA, "rgba", EK_PIXFMT_RGB24, "rgb24"},
                    SRearrangement{EK_PIXFMT_RGBA, "rgba", EK_PIXFMT_ARGB, "argb"}),
    [](const testing::TestParamInfo<SRearrangement>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique within the suite.
        return std::string(info.param.fromName) + "_to_" + info.param.toName;
    });

} // namespace
