// "particle blur": the seed's clock, the identity at radius 0, every pixel
// taken from along the angle within the radius, transparent pixels kept, a
// fixed clock reproducing a frame, and the objects released with the
// renderer.
#include "engine/effects/color/EkParticleBlurEffect.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Checks a blur that moves pixels instead of averaging them, by giving it a source whose colours
// encode their own position and reading back where each output pixel came from. The seed comes
// from a replaceable clock shared by the whole process, so tests that need a repeatable frame
// install a fixed one through a scope object before rendering. The other tests cover the seed
// arithmetic, radius 0, transparent pixels, the release of GPU objects and finite output.
constexpr int32_t kParticleBlurWidth = 64, kParticleBlurHeight = 36;

int64_t fixedClock()
{
    // Above 10000, so it is divided twice: 123456 / 7 = 17636.6, then 2519.5.
    return 123456;
}

int64_t otherClock()
{
    // Not above 10000, so it becomes the seed undivided and differs from that of fixedClock.
    return 4321;
}

// Restores the process clock when a test ends.
struct SClockScope {
    explicit SClockScope(CEkParticleBlurEffect::Clock clock)
    {
        // The clock is static state, so it applies to any effect rendered while the scope lives.
        CEkParticleBlurEffect::setClock(clock);
    }
    // Goes back to the default and not to the clock set before, so scopes must follow one another
    // and not nest.
    ~SClockScope() { CEkParticleBlurEffect::setClock(nullptr); }
};

// Every pixel names its own place: red its column, green its row.
EkRgbaImage placePicture()
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < kParticleBlurHeight; ++y)
        for (int32_t x = 0; x < kParticleBlurWidth; ++x)
            pixels.insert(pixels.end(), {float(x) / 255.0f, float(y) / 255.0f, 0.5f, 1.0f});
    // Columns reach 63 and rows 35, so each place is an exact 8-bit code and survives an RGBA8
    // texture. Alpha is 1 throughout, so no pixel is kept for being transparent.
    return pixels;
}

class EkParticleBlurTest : public EkGpuEffectTestRig {
protected:
    // Renders one frame at the given radius and angle in degrees. Without a fixed clock in scope
    // the scatter may differ from call to call.
    EkRgbaImage scattered(const EkRgbaImage& source, float radius, float angle, bool bottomUp,
                          int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        IEkVideoEffect* blur = effect("particle blur");
        IEkVideoFrame* input =
            gpuFrame(format, {kParticleBlurWidth, kParticleBlurHeight, 0, 0}, source, bottomUp);
        IEkEffectSettings* values = settings(blur);
        values->SetFloatVal(CEkParticleBlurEffectDesc::ParamRadius, radius);
        values->SetFloatVal(CEkParticleBlurEffectDesc::ParamAngle, angle);
        IEkVideoFrame* out =
            render(blur, {input}, values, {kParticleBlurWidth, kParticleBlurHeight});
        // A failed render becomes an empty image, which the size checks in the tests turn into a
        // failure.
        return out ? picture(out) : EkRgbaImage();
    }
};

TEST(EkParticleBlurSeedTest, ClockIsDividedBySevenDownToTenThousand)
{
    EXPECT_FLOAT_EQ(CEkParticleBlurEffect::seedOf(0), 0.0f);
    // The limit itself is not divided.
    EXPECT_FLOAT_EQ(CEkParticleBlurEffect::seedOf(10000), 10000.0f);
    EXPECT_NEAR(CEkParticleBlurEffect::seedOf(10001), 10001.0f / 7.0f, 1e-3f);
    // One division lands on 10000 and stops there.
    EXPECT_NEAR(CEkParticleBlurEffect::seedOf(70000), 10000.0f, 1e-2f);
    // Three divisions, by 7 x 7 x 7 = 343: 70000.14, then 10000.02, which is still just above the
    // limit, then 1428.57.
    EXPECT_NEAR(CEkParticleBlurEffect::seedOf(490001), 490001.0f / 343.0f, 1e-2f);
}

TEST_F(EkParticleBlurTest, RadiusZeroReproducesTheInput)
{
    // No clock is fixed: at radius 0 the seed must not matter.
    const EkRgbaImage source =
        EkBandedAlphaPicture("testsrc2", kParticleBlurWidth, kParticleBlurHeight);
    for (const bool bottomUp : {false, true})
        for (const SEkTestFormat& format : kEkTestFormats)
            EkExpectPictureNear(scattered(source, 0.0f, 45.0f, bottomUp, format.format), source,
                                1e-3f, true, format.name);
}

TEST_F(EkParticleBlurTest, EveryPixelComesFromAlongTheAngleWithinTheRadius)
{
    // Makes the statistics below repeatable, so the bounds either hold on each run or on none.
    const SClockScope clock(&fixedClock);
    const float radius = 10.0f;
    for (const bool bottomUp : {false, true})
        for (const float angle : {0.0f, 90.0f, 180.0f, 45.0f}) {
            const EkRgbaImage out = scattered(placePicture(), radius, angle, bottomUp);
            ASSERT_EQ(out.size(), size_t(kParticleBlurWidth) * kParticleBlurHeight * 4);
            const float a = angle * float(M_PI) / 180.0f;
            double moved = 0.0;
            int32_t forwards = 0, backwards = 0;
            // Away from the edges, where clamping would bend the line.
            const int32_t margin = int32_t(radius) + 1;
            // With a margin of 11, columns 11 to 52 and rows 11 to 24 are measured, 42 x 14 = 588
            // pixels.
            int32_t count = 0;
            for (int32_t y = margin; y < kParticleBlurHeight - margin; ++y)
                for (int32_t x = margin; x < kParticleBlurWidth - margin; ++x, ++count) {
                    const float* pixel = &out[(size_t(y) * kParticleBlurWidth + size_t(x)) * 4];
                    // Red times 255 is the source column: a pixel at column 20 showing code 27
                    // came from 7 columns to the right.
                    const float dx = std::round(pixel[0] * 255.0f) - float(x);
                    // Upwards on the picture, where the angle turns counter-clockwise.
                    const float dy = float(y) - std::round(pixel[1] * 255.0f);
                    // Off the line by no more than the nearest sampling's half texel.
                    const float across = std::fabs(dx * std::sin(a) - dy * std::cos(a));
                    // The offset is split into a part along the angle and a part across it. At 45
                    // degrees, dx = 5 and dy = 5 give along = 7.07 and across = 0.
                    const float along = dx * std::cos(a) + dy * std::sin(a);
                    ASSERT_LE(across, 1.0f) << angle << " at " << x << "," << y;
                    // The extra pixel allows for rounding to whole texels at the far end.
                    ASSERT_LE(std::fabs(along), radius + 1.0f) << angle << " at " << x << "," << y;
                    moved += std::fabs(along);
                    // Moves of half a pixel or less count for neither direction.
                    forwards += along > 0.5f;
                    backwards += along < -0.5f;
                }
            // Distances spread over the radius both ways.
            const double mean = moved / double(count);
            // Distances spread evenly up to 10 would average 5; the bounds of 2.5 and 7.5 reject a
            // scatter that hardly moves or always goes to the full radius.
            EXPECT_GT(mean, radius * 0.25) << angle;
            EXPECT_LT(mean, radius * 0.75) << angle;
            // At least 117 of the 588 pixels must go each way, which a scatter to one side only
            // would fail.
            EXPECT_GT(forwards, count / 5) << angle;
            EXPECT_GT(backwards, count / 5) << angle;
        }
}

TEST_F(EkParticleBlurTest, TransparentPixelsKeepTheirOwn)
{
    const EkRgbaImage source =
        EkBandedAlphaPicture("smptebars", kParticleBlurWidth, kParticleBlurHeight);
    // A radius of 30 reaches well into the opaque bands, so a transparent pixel that was scattered
    // would pick up colour.
    const EkRgbaImage out = scattered(source, 30.0f, 30.0f, true);
    ASSERT_EQ(out.size(), source.size());
    for (int32_t y = 0; y < kParticleBlurHeight; ++y)
        for (int32_t x = 2 * kParticleBlurWidth / 3 + 1; x < kParticleBlurWidth; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                // Columns from 2 * 64 / 3 + 1 = 43 on are checked; the extra one stays clear of
                // the band's border.
                const size_t i = (size_t(y) * kParticleBlurWidth + size_t(x)) * 4 + size_t(c);
                ASSERT_EQ(out[i], source[i]) << x << "," << y;
            }
    // With nothing but transparent pixels no colour may appear from anywhere, hence the tolerance
    // of 0.
    const EkRgbaImage clear(source.size(), 0.0f);
    EkExpectPictureNear(scattered(clear, 100.0f, 200.0f, false), clear, 0.0f, true, "clear");
}

TEST_F(EkParticleBlurTest, AFixedClockReproducesAFrameAndAnotherScattersOtherwise)
{
    const EkRgbaImage source = placePicture();
    EkRgbaImage first, again, other;
    {
        // Each clock has its own block, so the first scope has reset the clock before the second
        // sets another.
        const SClockScope clock(&fixedClock);
        first = scattered(source, 20.0f, 45.0f, true);
        again = scattered(source, 20.0f, 45.0f, true);
    }
    {
        const SClockScope clock(&otherClock);
        other = scattered(source, 20.0f, 45.0f, true);
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(EkParticleBlurTest, ReleasingTheRendererReleasesItsObjects)
{
    IEkVideoEffect* blur = effect("particle blur");
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kParticleBlurWidth, kParticleBlurHeight, 0, 0},
                 placePicture(), true);
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kParticleBlurWidth, kParticleBlurHeight, 0, 0});
    IEkEffectSettings* values = settings(blur);
    ASSERT_EQ(blur->Render(&input, 1, out, values, nullptr, 0), EkOk);
    // Counted after a first render, because that is when the effect makes its objects.
    const size_t held = m_context->GetLiveResourceCount();
    blur->ReleaseRenderer();
    // The program and the uniform buffer go with the renderer.
    EXPECT_LE(m_context->GetLiveResourceCount() + 2, held);
    ASSERT_EQ(blur->Render(&input, 1, out, values, nullptr, 0), EkOk);
    // An equal count shows that the objects are made again and that none is left over from before
    // the release.
    EXPECT_EQ(m_context->GetLiveResourceCount(), held);
}

TEST_F(EkParticleBlurTest, HalfFloatsAtTheLargestRadiusStayFinite)
{
    const EkRgbaImage source =
        EkBandedAlphaPicture("smptebars", kParticleBlurWidth, kParticleBlurHeight);
    // The radius exceeds both sides of the picture, so many samples fall outside it.
    const EkRgbaImage out = scattered(source, 100.0f, 360.0f, true, EK_PIXFMT_TEXTURE_RGBA16F);
    // Without this an empty result would pass, as the loop below would have nothing to look at.
    ASSERT_EQ(out.size(), source.size());
    for (float value : out)
        ASSERT_TRUE(std::isfinite(value));
}

} // namespace
