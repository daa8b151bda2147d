// "static frame": the held frame against the time table (follow, hold,
// refresh after the interval, seek back, a new interval), an interval
// longer than the clip, the identity, a missing context and a held frame
// that cannot be allocated.
#include "engine/effects/color/EkStaticFrame.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"
#include "tests/engine/effects/color/EkTestClip.h"

namespace {

constexpr int32_t kStaticFrameWidth = 48;
constexpr int32_t kStaticFrameHeight = 28;

class EkStaticFrameTest : public EkCorrectionEffectTest {
protected:
    void SetUp() override
    {
        EkCorrectionEffectTest::SetUp();
        m_clip = EkTestClip(kStaticFrameWidth, kStaticFrameHeight, 16);
        ASSERT_EQ(m_clip.size(), 16u);
    }
    void TearDown() override
    {
        if (m_context)
            m_context->Release();
        EkCorrectionEffectTest::TearDown();
    }

    IEkEffectContext* contextOf(IEkVideoEffect* of)
    {
        if (!m_context) {
            EXPECT_EQ(of->CreateContext(false, &m_context), EkOk);
        }
        return m_context;
    }

    // Renders clip frame `frame` (stored in alternating orientations) at
    // `timeMs` and answers the output's picture.
    EkRgbaImage renderAt(IEkVideoEffect* of, IEkEffectSettings* values, int32_t format,
                         size_t frame, int64_t timeMs)
    {
        IEkVideoFrame* input = gpuFrame(format, {kStaticFrameWidth, kStaticFrameHeight, 0, 0},
                                        m_clip[frame], frame % 2 == 0);
        IEkVideoFrame* output = gpuFrame(format, {kStaticFrameWidth, kStaticFrameHeight, 0, 0});
        values->SetTimes(timeMs * 1000, 0, 0);
        const EkRgbaImage before = picture(input);
        EXPECT_EQ(of->Render(&input, 1, output, values, contextOf(of), 0), EkOk);
        // The input is read, never written.
        EXPECT_EQ(picture(input), before);
        return picture(output);
    }

    // The picture as a frame of the format holds it.
    static EkRgbaImage stored(EkRgbaImage pixels, const SEkTestFormat& format)
    {
        if (!format.eightBit)
            for (float& value : pixels)
                value = EkHalfToFloat(EkFloatToHalf(value));
        return pixels;
    }

    struct SStep {
        int64_t timeMs;
        size_t shown; // the clip frame the output shows
        int32_t interval = 500;
    };
    void expectTable(int32_t startTime, const std::vector<SStep>& steps, const char* what)
    {
        for (const SEkTestFormat& format : kEkTestFormats) {
            IEkVideoEffect* frozen = effect("static frame");
            IEkEffectSettings* values = settings(frozen);
            values->SetIntVal(CEkStaticFrameDesc::ParamStartTime, startTime);
            if (m_context)
                m_context->ResetState();
            for (size_t i = 0; i < steps.size(); ++i) {
                values->SetIntVal(CEkStaticFrameDesc::ParamInterval, steps[i].interval);
                const EkRgbaImage shown =
                    renderAt(frozen, values, format.format, i, steps[i].timeMs);
                // Copies of one size are exact.
                EXPECT_EQ(shown, stored(m_clip[steps[i].shown], format))
                    << what << " " << format.name << ", step " << i << " at " << steps[i].timeMs
                    << " ms";
            }
        }
    }

    std::vector<EkRgbaImage> m_clip;
    IEkEffectContext* m_context = nullptr;
};

TEST_F(EkStaticFrameTest, FollowsHoldsAndRefreshesByTheTimeTable)
{
    expectTable(1000,
                {{0, 0},     // before the start the input passes
                 {960, 1},   //
                 {1000, 2},  // the first 80 ms follow the input
                 {1040, 3},  //
                 {1079, 4},  //
                 {1080, 4},  // then the frame taken at 1079 holds
                 {1579, 4},  // exactly the interval away: still held
                 {1580, 7},  // more than the interval: refreshed
                 {1620, 7},  //
                 {2200, 9},  //
                 {2300, 9},  //
                 {1600, 11}, // a seek back by more than the interval
                 {1650, 11}, //
                 {500, 13}}, // back before the start: the input
                "start 1000, interval 500");
}

TEST_F(EkStaticFrameTest, ANewIntervalCountsFromTheLastRefresh)
{
    expectTable(1000, {{1079, 0}, {1300, 0}, {1300, 2, 100}, {1350, 2, 100}},
                "interval 500 then 100");
}

TEST_F(EkStaticFrameTest, AnIntervalLongerThanTheClipFreezesTheLastFollowedFrame)
{
    expectTable(0,
                {{0, 0, 1000000000},
                 {40, 1, 1000000000},
                 {79, 2, 1000000000},
                 {80, 2, 1000000000},
                 {600, 2, 1000000000},
                 {5000, 2, 1000000000}},
                "interval 1e9");
}

TEST_F(EkStaticFrameTest, IntervalZeroIsTheIdentityWhateverTheStart)
{
    IEkVideoEffect* frozen = effect("static frame");
    IEkEffectSettings* values = settings(frozen);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kStaticFrameWidth, kStaticFrameHeight, 0, 0});
    uint32_t passed = 9;
    values->SetIntVal(CEkStaticFrameDesc::ParamStartTime, 0);
    EXPECT_TRUE(frozen->IsIdentity(&input, 1, values, contextOf(frozen), 0, &passed));
    EXPECT_EQ(passed, 0u);
    values->SetIntVal(CEkStaticFrameDesc::ParamInterval, 1);
    EXPECT_FALSE(frozen->IsIdentity(&input, 1, values, contextOf(frozen), 0, &passed));
}

TEST_F(EkStaticFrameTest, ARenderWithoutAContextIsRefused)
{
    IEkVideoEffect* frozen = effect("static frame");
    IEkEffectSettings* values = settings(frozen);
    values->SetIntVal(CEkStaticFrameDesc::ParamInterval, 500);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                    {kStaticFrameWidth, kStaticFrameHeight, 0, 0}, m_clip[0], true);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kStaticFrameWidth, kStaticFrameHeight, 0, 0});
    EkLogCapture log;
    EXPECT_EQ(frozen->Render(&input, 1, output, values, nullptr, 0), EkErrNullPointer);
    EXPECT_TRUE(log.contains("Effect context object is missing!")) << log.text();
}

TEST_F(EkStaticFrameTest, NoFrameToHoldCopiesTheInputAndFails)
{
    IEkVideoEffect* frozen = effectWithoutFrames("static frame");
    IEkEffectSettings* values = settings(frozen);
    values->SetIntVal(CEkStaticFrameDesc::ParamInterval, 500);
    EkLogCapture log;
    IEkVideoFrame* input = gpuFrame(
        EK_PIXFMT_TEXTURE_RGBA8, {kStaticFrameWidth, kStaticFrameHeight, 0, 0}, m_clip[3], false);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kStaticFrameWidth, kStaticFrameHeight, 0, 0});
    values->SetTimes(2000000, 0, 0);
    EXPECT_EQ(frozen->Render(&input, 1, output, values, contextOf(frozen), 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Static frame has no frame to hold!")) << log.text();
    EXPECT_EQ(picture(output), m_clip[3]);
}

TEST_F(EkStaticFrameTest, AnOutputOfANewSizeIsFilledFromTheHeldFrame)
{
    IEkVideoEffect* frozen = effect("static frame");
    IEkEffectSettings* values = settings(frozen);
    values->SetIntVal(CEkStaticFrameDesc::ParamInterval, 500);
    renderAt(frozen, values, EK_PIXFMT_TEXTURE_RGBA8, 0, 0);
    // The held frame keeps its first size; a larger output stretches it.
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kStaticFrameWidth * 2, kStaticFrameHeight * 2, 0, 0},
                 EkRgbaImage(size_t(kStaticFrameWidth) * kStaticFrameHeight * 16, 0.0f), true);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kStaticFrameWidth * 2, kStaticFrameHeight * 2, 0, 0});
    values->SetTimes(200000, 0, 0);
    ASSERT_EQ(frozen->Render(&input, 1, output, values, contextOf(frozen), 0), EkOk);
    // Not the new (black) input but the held frame, stretched.
    EkRgbaImage stretched;
    for (int32_t y = 0; y < kStaticFrameHeight * 2; ++y)
        for (int32_t x = 0; x < kStaticFrameWidth * 2; ++x)
            for (int32_t c = 0; c < 4; ++c)
                stretched.push_back(
                    m_clip[0][(size_t(y / 2) * kStaticFrameWidth + size_t(x / 2)) * 4 + size_t(c)]);
    EXPECT_GT(EkPsnr(picture(output), stretched), 20.0);
}

} // namespace
