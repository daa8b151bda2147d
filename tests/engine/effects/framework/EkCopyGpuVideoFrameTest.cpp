// One pass of the common copy program from one GPU frame into another.
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "tests/engine/effects/framework/EkGpuFrameTestFixture.h"

#include <functional>
#include <string>

namespace {

// Unequal sides make swapped axes show up. The sizes also bound the colour steps in pattern(): 6 *
// 32 and 4 * 48 both peak at 192, while a width of 9 or a height of 7 would pass 255.
constexpr int32_t kCopyGpuVideoFrameWidth = 7;
constexpr int32_t kCopyGpuVideoFrameHeight = 5;

// A different opaque value in every pixel, exact in RGBA8 and RGBA16F.
EkRgbaImage pattern(const std::function<int(int, int)>& sourceX,
                    const std::function<int(int, int)>& sourceY)
{
    EkRgbaImage pixels;
    for (int y = 0; y < kCopyGpuVideoFrameHeight; ++y)
        for (int x = 0; x < kCopyGpuVideoFrameWidth; ++x) {
            // The two functions name the source pixel expected at (x, y). With mirrored columns, x
            // = 0 gives sx = 6, so red there is 192 / 255.
            const int sx = sourceX(x, y), sy = sourceY(x, y);
            for (float value : {float(sx * 32) / 255.0f, float(sy * 48) / 255.0f,
                                float(sx * 8 + sy * 4) / 255.0f, 1.0f})
                pixels.push_back(value);
        }
    return pixels;
}

class EkCopyGpuVideoFrameTest : public EkGpuFrameTestFixture {
protected:
    // Hides the three-argument frame() of the base class, so the call below has to be qualified to
    // compile.
    IEkVideoFrame* frame(int32_t format)
    {
        return EkGpuFrameTestFixture::frame(format, kCopyGpuVideoFrameWidth,
                                            kCopyGpuVideoFrameHeight);
    }
};

void expectPixelsNear(const EkRgbaImage& actual, const EkRgbaImage& expected,
                      const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // One 8-bit step is about 0.0039, so 1e-3 absorbs half-float rounding but still catches a
    // value that is off by one step. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-3f) << what << ", value " << i;
}

TEST_F(EkCopyGpuVideoFrameTest, RenderedSourcesKeepTheirWayUpAndTopDownOnesTurnOver)
{
    const auto column = [](int x, int) { return x; };
    const auto row = [](int, int y) { return y; };
    const auto mirroredColumn = [](int x, int) { return kCopyGpuVideoFrameWidth - 1 - x; };
    const auto flippedRow = [](int, int y) { return kCopyGpuVideoFrameHeight - 1 - y; };
    struct SCase {
        int32_t mirror;
        bool invert;
        std::function<int(int, int)> x;
        std::function<int(int, int)> y;
    };
    // Expected results for a source that is already upright. The uploaded source reuses the same
    // rows with invert negated.
    const SCase cases[] = {{0, false, column, row},
                           {1, false, mirroredColumn, row},
                           {0, true, column, flippedRow},
                           {1, true, mirroredColumn, flippedRow}};
    const EkRgbaImage sourcePixels = pattern(column, row);
    // Uploaded bytes are top-down; an inverted copy renders them upright.
    IEkVideoFrame* uploaded = frame(12);
    std::vector<unsigned char> bytes;
    // Undoes the division by 255 in pattern(). Rounding matters because a plain cast could turn
    // 31.999 into 31.
    for (float value : sourcePixels)
        bytes.push_back(static_cast<unsigned char>(std::lround(value * 255.0f)));
    m_context->UploadTexture(uploaded->GetTexture(), bytes.data(), kCopyGpuVideoFrameWidth * 4, 0,
                             0, kCopyGpuVideoFrameWidth, kCopyGpuVideoFrameHeight, 0, 0);
    IEkVideoFrame* rendered = frame(12);
    ASSERT_EQ(EkCopyGpuVideoFrame(uploaded, rendered, m_manager, 0, true), EkOk);
    // Compared exactly and with ASSERT, because the loop below uses this frame as its upright
    // source.
    ASSERT_EQ(m_context.read(rendered->GetTexture()), sourcePixels);

    for (int32_t format : {12, 13})
        for (const SCase& c : cases) {
            const std::string what = "into " + std::to_string(format) + ", mirror " +
                                     std::to_string(c.mirror) + ", invert " +
                                     std::to_string(c.invert);
            IEkVideoFrame* fromRendered = frame(format);
            ASSERT_EQ(EkCopyGpuVideoFrame(rendered, fromRendered, m_manager, c.mirror, c.invert),
                      EkOk);
            expectPixelsNear(m_context.read(fromRendered->GetTexture()), pattern(c.x, c.y),
                             "rendered " + what);
            IEkVideoFrame* fromUploaded = frame(format);
            // The uploaded rows lie the other way up, so the opposite invert flag must give the
            // same picture. For the first case this is invert = true, as in the copy into
            // `rendered` above.
            ASSERT_EQ(EkCopyGpuVideoFrame(uploaded, fromUploaded, m_manager, c.mirror, !c.invert),
                      EkOk);
            expectPixelsNear(m_context.read(fromUploaded->GetTexture()), pattern(c.x, c.y),
                             "uploaded " + what);
        }
    // Leaving out the last two arguments must act like mirror 0 and invert false.
    IEkVideoFrame* plain = frame(12);
    ASSERT_EQ(EkCopyGpuVideoFrame(rendered, plain, m_manager), EkOk);
    EXPECT_EQ(m_context.read(plain->GetTexture()), sourcePixels);
}

TEST_F(EkCopyGpuVideoFrameTest, MissingFramesOrManagerAreRefused)
{
    IEkVideoFrame* source = frame(12);
    IEkVideoFrame* destination = frame(12);
    // One argument is null at a time, so no other check can account for the refusal.
    EXPECT_EQ(EkCopyGpuVideoFrame(nullptr, destination, m_manager), EkErrNullPointer);
    EXPECT_EQ(EkCopyGpuVideoFrame(source, nullptr, m_manager), EkErrNullPointer);
    EXPECT_EQ(EkCopyGpuVideoFrame(source, destination, nullptr), EkErrNullPointer);
}

} // namespace
