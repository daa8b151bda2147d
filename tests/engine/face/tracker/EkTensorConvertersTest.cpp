/*
 * Tests the routines that turn pixel bytes into normalised float tensors, and the one that copies
 * an image into a padded canvas. Expected values are worked out directly from the source bytes as
 * (byte - mean) * scale and compared exactly. Marker values after the output and padding between
 * source rows show up any write past the end or any read at a wrong line size. One test switches
 * the converters between the widest and the baseline steps and must switch them back when done.
 */
#include "engine/face/tracker/EkTensorConverters.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EkTensorConverters, BgraBytesComeOutAsRgb)
{
    const uint8_t pixel[4] = {10, 20, 30, 255};
    // Mean 0 and scale 1 leave the byte values alone, so the check is about channel order and the
    // dropped alpha byte.
    const float mean[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
    float out[3];
    EkPixelsToTensorBGRA(pixel, 4, 1, 1, out, mean, scale);
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>({30, 20, 10}));
}

// Every width from 1 to 9 and some past 16 and 32 (the tails of the four-,
// eight-, sixteen- and 32-byte steps), over two rows with padding between
// them, per converter and channel, on the AVX2 steps (where the processor
// has them) and the baseline ones.
TEST(EkTensorConverters, EveryWidthNormalisesEveryChannelOfEveryRow)
{
    struct Case {
        const char* name;
        // The three converters share this signature, which lets one loop run them all.
        void (*convert)(const uint8_t*, int32_t, int32_t, int32_t, float*, const float*,
                        const float*);
        // Offsets of red, green and blue within a pixel, in the order in which the tensor must
        // hold them. For ARGB they are 1, 2, 3, as alpha comes first.
        int channelBytes[3];
    };
    const Case cases[] = {{"RGBA", EkPixelsToTensorRGBA, {0, 1, 2}},
                          {"ARGB", EkPixelsToTensorARGB, {1, 2, 3}},
                          {"BGRA", EkPixelsToTensorBGRA, {2, 1, 0}}};
    // Whole-number means and scales that are powers of two, up to sign, give results that float
    // holds exactly. This is what allows the wide and the baseline steps to be compared with
    // EXPECT_EQ and no tolerance.
    const float mean[3] = {127.0f, 10.0f, 255.0f};
    const float scale[3] = {0.0078125f, 0.5f, -1.0f};
    const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 23, 33, 40};
    for (const bool baseline : {false, true}) {
        for (const int width : widths) {
            EkForceBaselineTensorConverters(baseline);
            SCOPED_TRACE(baseline ? "baseline" : "widest");
            // Twelve extra bytes per line, so a converter that takes width * 4 as its step reads
            // the second row from the wrong place.
            const int lineSize = width * 4 + 12;
            std::vector<uint8_t> image(size_t(lineSize) * 2);
            for (size_t i = 0; i < image.size(); ++i)
                image[i] = uint8_t(i * 7 + 3);
            for (const Case& c : cases) {
                // One float more than the tensor needs; it must still be -99 after the call.
                std::vector<float> out(size_t(width) * 2 * 3 + 1, -99.0f);
                c.convert(image.data(), lineSize, width, 2, out.data(), mean, scale);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int k = 0; k < 3; ++k) {
                            // The source moves by whole lines including the padding, while the
                            // output is packed: for width 5, pixel (0, 1) starts at byte 32 but at
                            // float 15.
                            const uint8_t byte =
                                image[size_t(y * lineSize + 4 * x + c.channelBytes[k])];
                            EXPECT_EQ(out[size_t((y * width + x) * 3 + k)],
                                      (float(byte) - mean[k]) * scale[k])
                                << c.name << " width " << width << " at " << x << "," << y;
                        }
                EXPECT_EQ(out.back(), -99.0f) << c.name << " wrote past its rows";
            }
            std::vector<float> grey(size_t(width) * 2 + 1, -99.0f);
            // Grey lines carry five bytes of padding for the same reason.
            std::vector<uint8_t> plane(size_t(width + 5) * 2);
            for (size_t i = 0; i < plane.size(); ++i)
                plane[i] = uint8_t(255 - i);
            EkBytesToTensor(plane.data(), width + 5, width, 2, grey.data(), 127.5f, 0.0078125f);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(grey[size_t(y * width + x)],
                              (float(plane[size_t(y * (width + 5) + x)]) - 127.5f) * 0.0078125f);
            EXPECT_EQ(grey.back(), -99.0f);
        }
    }
    // The forced choice applies to the converters at large, so leaving it on would change what
    // later tests run.
    EkForceBaselineTensorConverters(false);
    // Widths past sixteen take the byte converter's block path.
    std::vector<uint8_t> wide(37, 200);
    // 37 is two blocks of sixteen and a tail of five. Each value is 72.5 / 128 = 0.56640625, which
    // is again exact.
    std::vector<float> values(37);
    EkBytesToTensor(wide.data(), 37, 37, 1, values.data(), 127.5f, 0.0078125f);
    EXPECT_EQ(values, std::vector<float>(37, (200 - 127.5f) * 0.0078125f));
}

TEST(EkTensorConverters, PaddedRowsPlaceTheImageAndFillTheRest)
{
    // A 2 x 2 image of 2-byte pixels into a 4-row canvas of 10-byte lines at (1, 1).
    const uint8_t source[] = {1, 2, 3, 4, 0xEE, 5, 6, 7, 8, 0xEE};
    // The canvas starts as 0xAA, so any byte that is neither filled nor copied shows up in the
    // comparison.
    std::vector<uint8_t> canvas(40, 0xAA);
    // Source lines are 5 bytes long, 4 of pixels and one 0xEE that must not be copied. The first
    // pixel lands at 1 * 10 + 1 * 2 = byte 12, and the remaining bytes become 127.
    EkCopyRowsPadded(canvas.data(), 4, 10, source, 2, 2, 5, 1, 1, 2, 127);
    const std::vector<uint8_t> expected = {127, 127, 127, 127, 127, 127, 127, 127, 127, 127, //
                                           127, 127, 1,   2,   3,   4,   127, 127, 127, 127, //
                                           127, 127, 5,   6,   7,   8,   127, 127, 127, 127, //
                                           127, 127, 127, 127, 127, 127, 127, 127, 127, 127};
    EXPECT_EQ(canvas, expected);
}
