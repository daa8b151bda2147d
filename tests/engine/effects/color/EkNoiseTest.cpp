// "noise": the grain image's size and seed time, the share of grained
// pixels against the density, the time dependence, the grain size, the
// smoothing, the texture overlay against numpy, a missing texture and
// extreme values.
#include "engine/effects/color/EkNoise.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Tests the noise effect by measurement, since grain is random in look but fixed by its time seed.
// The first test checks the two static number helpers with no rendering. The rendering tests make
// a source with ffmpeg, draw it through a noise effect that has its bilateral filter attached, and
// compare result and source by the share of changed pixels, the power of the change or the
// likeness of neighbours. A derived fixture adds a grain texture and compares the overlay with a
// numpy script. The tests on failure and identity call the effect directly, because there the
// return code or the missing filter matters.
TEST(EkNoiseNumbersTest, GrainSideAndSeedTime)
{
    // A 1080p frame with grain size 10 has a 192 x 108 grain image.
    EXPECT_EQ(CEkNoise::grainSide(1920, 10.0f), 192);
    // The helper takes one side at a time, so width and height go through the same division: 1080
    // / 10 = 108.
    EXPECT_EQ(CEkNoise::grainSide(1080, 10.0f), 108);
    EXPECT_EQ(CEkNoise::grainSide(1920, 1.0f), 1920);
    // The grain size need not be whole: 1080 / 2.5 = 432.
    EXPECT_EQ(CEkNoise::grainSide(1080, 2.5f), 432);
    // Narrower than the grain size: still one pixel.
    EXPECT_EQ(CEkNoise::grainSide(5, 10.0f), 1);
    // A grain size of 0 must not reach a division; it gives the full side, as size 1 does.
    EXPECT_EQ(CEkNoise::grainSide(64, 0.0f), 64);
    // Time 0 seeds with 1000, never 0; milliseconds are truncated.
    EXPECT_EQ(CEkNoise::seedTime(0), 1000.0f);
    // 1999 microseconds are 1 whole millisecond, and 1000 + 1 = 1001.
    EXPECT_EQ(CEkNoise::seedTime(1999), 1001.0f);
    // 2500000 microseconds are 2500 milliseconds, which with the offset of 1000 gives 3500.
    EXPECT_EQ(CEkNoise::seedTime(2500000), 3500.0f);
}

// Holds the sources, the render helper and the measures that the tests below share. The measures
// are static and work on plain pixel arrays, four floats to a pixel with alpha last.
class EkNoiseTest : public EkCorrectionEffectTest {
protected:
    // Mid-range colours, so that grain of either sign shows.
    static EkRgbaImage midTonePicture(int32_t width, int32_t height)
    {
        // The lookup val/2+64 maps codes 0 to 255 into about 64 to 191. That leaves some 64 codes
        // of room at either end, so grain is less often cut off at black or white, where a changed
        // pixel would look unchanged.
        const auto frames = EkFfmpegPictures(
            "-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
                " -frames:v 1 -vf format=rgba,lutrgb=r=val/2+64:g=val/2+64:b=val/2+64",
            width, height);
        // Anything but exactly one decoded picture becomes an empty image, which a test can assert
        // on before it measures.
        return frames.size() == 1 ? frames[0] : EkRgbaImage();
    }

    // "noise" with its bilateral filter attached, as the streaming graph
    // attaches dependents.
    IEkVideoEffect* noiseWithFilter()
    {
        // The filter is attached whether or not a test asks for smoothing, so the blur radius
        // alone decides if it has work to do.
        IEkVideoEffect* noise = effect("noise");
        noise->AddDependentEffect(CEkByteArray("bilateral filter"), effect("bilateral filter"));
        return noise;
    }

    // Renders the source once with the time and the caller's settings applied. With the same
    // source, size, time and settings the result is expected to repeat exactly, which the tests on
    // time rely on.
    EkRgbaImage noised(const EkRgbaImage& source, int32_t width, int32_t height, int64_t timeUs,
                       const SetValues& set, int32_t format = EK_PIXFMT_TEXTURE_RGBA8,
                       bool bottomUp = true)
    {
        return rendered(noiseWithFilter(), source, width, height, format, bottomUp,
                        [&](IEkEffectSettings* values) {
                            // Microseconds: 40000 is 40 milliseconds, for which seedTime gives
                            // 1040.
                            values->SetTimes(timeUs, 0, 0);
                            set(values);
                        });
    }

    // The share of pixels with a channel changed by at least half a code.
    static double grainShare(const EkRgbaImage& result, const EkRgbaImage& source)
    {
        // Both images must have the same size, because the source is read at the indices of the
        // result.
        size_t changed = 0;
        for (size_t i = 0; i + 3 < result.size(); i += 4) {
            bool differs = false;
            for (size_t c = 0; c < 3; ++c)
                differs = differs || std::fabs(result[i + c] - source[i + c]) >= 0.5f / 255.0f;
            // A pixel counts once however many of its channels moved, so the share can be held
            // directly against the density. Alpha is left out.
            changed += differs ? 1 : 0;
        }
        // An empty result gives 0 instead of 0 / 0, so a failed render shows up as a missing share
        // and not as NaN.
        return result.empty() ? 0.0 : double(changed) / double(result.size() / 4);
    }

    // The mean square of the colour change.
    static double grainPower(const EkRgbaImage& result, const EkRgbaImage& source)
    {
        // Squaring keeps grain of opposite signs from cancelling, as it would in a plain mean.
        double sum = 0.0;
        for (size_t i = 0; i < result.size(); ++i)
            if (i % 4 != 3)
                sum += double(result[i] - source[i]) * double(result[i] - source[i]);
        // The divisor counts alpha values too. This scales pictures of one size alike, so the
        // measure is meant for ratios between two results and not as an absolute figure.
        return sum / double(result.size());
    }

    // How alike the red grain of horizontally neighbouring pixels is.
    static double neighbourCorrelation(const EkRgbaImage& result, const EkRgbaImage& source,
                                       int32_t width)
    {
        // Two parallel lists: a holds the change of a pixel and b that of its right neighbour, so
        // equal indices form a pair.
        std::vector<double> a, b;
        for (size_t i = 0; i + 4 < result.size(); i += 4) {
            // The last pixel of a row has no right neighbour; the next one in memory starts the
            // row below. At width 160, pixel 159 is skipped.
            if (int32_t((i / 4) % size_t(width)) == width - 1)
                continue;
            a.push_back(result[i] - source[i]);
            b.push_back(result[i + 4] - source[i + 4]);
        }
        const auto mean = [](const std::vector<double>& v) {
            double sum = 0.0;
            for (double x : v)
                sum += x;
            return sum / double(v.size());
        };
        // Taking the means off first keeps a general shift in brightness from passing as likeness
        // between neighbours.
        const double ma = mean(a), mb = mean(b);
        double sab = 0.0, saa = 0.0, sbb = 0.0;
        for (size_t i = 0; i < a.size(); ++i) {
            sab += (a[i] - ma) * (b[i] - mb);
            saa += (a[i] - ma) * (a[i] - ma);
            sbb += (b[i] - mb) * (b[i] - mb);
        }
        // The usual correlation coefficient, between -1 and 1: near 0 for independent neighbours,
        // near 1 for a smooth image. It needs a change that varies over the picture, otherwise
        // both sums of squares are 0.
        return sab / std::sqrt(saa * sbb);
    }
};

TEST_F(EkNoiseTest, GrainShareFollowsTheDensity)
{
    const EkRgbaImage source = midTonePicture(128, 72);
    // Stops here if ffmpeg gave no picture, since the shares below would then say nothing about
    // the effect.
    ASSERT_FALSE(source.empty());
    for (const double density : {0.1, 0.25, 0.5, 0.75, 1.0})
        for (const bool bottomUp : {true, false}) {
            // The picture has 128 x 72 = 9216 pixels. At density 0.5 a random share strays by
            // about sqrt(0.25 / 9216) = 0.005, so a tolerance of 0.03 is wide enough for chance
            // yet still tells the densities apart. At density 1 the tolerance of 0.001 allows
            // about 9 pixels.
            const double share =
                grainShare(noised(
                               source, 128, 72, 40000,
                               [&](IEkEffectSettings* values) {
                                   // Full intensity makes the grain strong, so that few grained
                                   // pixels stay below the half code that grainShare needs to
                                   // count them.
                                   values->SetFloatVal(CEkNoiseDesc::ParamIntensity, 1.0);
                                   values->SetFloatVal(CEkNoiseDesc::ParamDensity, density);
                               },
                               EK_PIXFMT_TEXTURE_RGBA8, bottomUp),
                           source);
            // Density 1 grains every pixel; a channel may change by less than
            // half a code in about 1 pixel of 255^3.
            EXPECT_NEAR(share, density, density == 1.0 ? 0.001 : 0.03)
                << "density " << density << (bottomUp ? " bottom-up" : " top-down");
        }
}

TEST_F(EkNoiseTest, EqualTimesGiveEqualGrainAndOthersDiffer)
{
    const EkRgbaImage source = midTonePicture(96, 54);
    // Density is left at its default here; the last check of this test expects that default to
    // grain about half the pixels.
    const auto set = [](IEkEffectSettings* values) {
        values->SetFloatVal(CEkNoiseDesc::ParamIntensity, 0.8);
    };
    const EkRgbaImage first = noised(source, 96, 54, 40000, set);
    // Compared for exact equality: nothing but the time and the settings may feed the random
    // numbers.
    EXPECT_EQ(noised(source, 96, 54, 40000, set), first);
    // The same millisecond, by truncation.
    EXPECT_EQ(noised(source, 96, 54, 40999, set), first);
    const EkRgbaImage later = noised(source, 96, 54, 80000, set);
    // Here one grained picture is measured against another. With half the pixels grained in each
    // and independent patterns, about a quarter are untouched in both and some 0.75 differ, so 0.4
    // is a loose lower bound.
    EXPECT_GT(grainShare(later, first), 0.4);
    // Time 0 seeds with 1000: the grain still falls on about half the pixels.
    EXPECT_NEAR(grainShare(noised(source, 96, 54, 0, set), source), 0.5, 0.03);
}

TEST_F(EkNoiseTest, LargerGrainIsStretchedSmoothly)
{
    // A flat source at code 128 has nearly equal room up and down, and no picture detail that
    // could cut the grain off unevenly. If ffmpeg yields no picture, at(0) throws and the test
    // fails there.
    const auto grey = [](int32_t width, int32_t height) {
        return EkFfmpegPictures("-f lavfi -i color=c=0x808080:size=" + std::to_string(width) + "x" +
                                    std::to_string(height) + " -frames:v 1 -vf format=rgba",
                                width, height)
            .at(0);
    };
    const auto grain = [&](int32_t width, int32_t height, double size) {
        const EkRgbaImage source = grey(width, height);
        const EkRgbaImage result =
            noised(source, width, height, 40000, [&](IEkEffectSettings* values) {
                values->SetFloatVal(CEkNoiseDesc::ParamIntensity, 0.5);
                // With gaps between grained pixels the correlation would measure the gaps as well,
                // so each pixel gets grain.
                values->SetFloatVal(CEkNoiseDesc::ParamDensity, 1.0);
                values->SetFloatVal(CEkNoiseDesc::ParamNoiseSize, size);
            });
        return neighbourCorrelation(result, source, width);
    };
    // Grain size 1: every pixel on its own; 10 at 1080p: a 192 x 108 image
    // stretched over the frame.
    EXPECT_LT(std::fabs(grain(160, 90, 1.0)), 0.2);
    // At size 10 neighbouring pixels lie a tenth of a grain pixel apart, so interpolation gives
    // them almost the same value. Blocks without interpolation would also correlate highly; the
    // bound mainly rules out grain drawn per pixel.
    EXPECT_GT(grain(1920, 1080, 10.0), 0.8);
}

TEST_F(EkNoiseTest, SmoothingKeepsGrainAndWeakensIt)
{
    const EkRgbaImage source = midTonePicture(96, 54);
    // Only the radius differs between the two calls. The time is the same, so both start from the
    // same grain and the filter accounts for the difference.
    const auto smoothed = [&](double radius) {
        return noised(source, 96, 54, 40000, [&](IEkEffectSettings* values) {
            values->SetFloatVal(CEkNoiseDesc::ParamDensity, 1.0);
            values->SetFloatVal(CEkNoiseDesc::ParamBlurRadius, radius);
        });
    };
    // Must exist before the renders, as it is there to catch what they log.
    EkLogCapture log;
    const EkRgbaImage plain = smoothed(0.0);
    const EkRgbaImage soft = smoothed(5.0);
    EXPECT_FALSE(log.contains("Noise could not draw!")) << log.text();
    // Guards against a filter that smooths the grain away entirely, which the power check below
    // would accept.
    EXPECT_GT(grainShare(soft, source), 0.5);
    // The filter averages grain of like colour: weaker grain.
    EXPECT_LT(grainPower(soft, source), grainPower(plain, source) * 0.9);
}

// Adds a grain texture in two forms, one for the effect and one for numpy, and sends the reference
// to another script.
class EkNoiseOverlayTest : public EkNoiseTest {
protected:
    // Overridden so that the comparison with numpy runs the script for grain; kind, picture and
    // parameters pass through unchanged.
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                           "/EkGrainAndTimeReference.py",
                                       kind, picture, width, height, parameters);
    }

    // An ImageMagick grain texture and its raw RGBA bytes for numpy.
    std::string grainTexture()
    {
        const std::string png = EkTestFolder() + "/grain.png";
        const std::string raw = EkTestFolder() + "/grain.rgba";
        int status = 0;
        // The raw bytes are converted from the finished PNG and not generated again, so the effect
        // and numpy read the same texels: 24 x 16 x 4 = 1536 bytes. The fixed seed keeps the noise
        // the same from run to run.
        EkReadCommandOutput("convert -seed 7 -size 24x16 xc:gray50 -attenuate 3 +noise "
                            "Gaussian -depth 8 PNG32:" +
                                png + " && convert " + png + " -depth 8 rgba:" + raw,
                            &status);
        // A fatal assertion needs a function returning void, so this one only records the failure
        // and goes on.
        EXPECT_EQ(status, 0);
        m_raw = raw;
        return png;
    }

    // Path of the raw texture, empty until grainTexture has run.
    std::string m_raw;
};

TEST_F(EkNoiseOverlayTest, OverlayTextureMatchesNumpy)
{
    // Has to come before the parameters are put together, because it also fills m_raw.
    const std::string png = grainTexture();
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    // Grain almost nowhere: what is left is the overlay.
    for (const double scale : {1.0, 0.4, 0.0}) {
        // Size, scale and intensity repeat what the effect is given below; a change on one side
        // needs the same change on the other.
        const std::string json =
            "{\"texture\": \"" + m_raw +
            "\", \"texWidth\": 24, \"texHeight\": 16, \"texScale\": " + std::to_string(scale) +
            ", \"texIntensity\": 0.7";
        expectMatchesNumpy(
            "noise", "overlay", source, 64, 36, json,
            [&](IEkEffectSettings* values) {
                // Over 64 x 36 = 2304 pixels this density grains about 0.05 pixels on average.
                // Density 0 would not do, since the effect then counts as an identity.
                values->SetFloatVal(CEkNoiseDesc::ParamDensity, 2e-5);
                values->SetStringVal(CEkNoiseDesc::ParamTexFilePath, CEkString(png.c_str()));
                values->SetFloatVal(CEkNoiseDesc::ParamTexScale, scale);
                values->SetFloatVal(CEkNoiseDesc::ParamTexIntensity, 0.7);
            },
            2.0f, "overlay, scale " + std::to_string(scale));
    }
}

TEST_F(EkNoiseTest, SmoothingWithoutItsFilterCopiesTheInputAndFails)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    // Taken without noiseWithFilter, so the filter that smoothing needs is absent.
    IEkVideoEffect* noise = effect("noise");
    IEkEffectSettings* values = settings(noise);
    values->SetFloatVal(CEkNoiseDesc::ParamBlurRadius, 2.0);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, source, true);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0});
    EkLogCapture log;
    // Two things are required at once: the caller learns of the failure from the code, and the
    // output still holds a usable picture.
    EXPECT_EQ(noise->Render(&input, 1, output, values, nullptr, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Noise could not draw!")) << log.text();
    EXPECT_EQ(picture(output), source);
}

TEST_F(EkNoiseTest, AMissingGrainTextureKeepsTheInput)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    EkLogCapture log;
    // Intensity and density keep their defaults, which would grain the picture. Exact equality
    // below therefore shows that a missing texture drops the grain too, not just the overlay.
    const EkRgbaImage result = noised(source, 64, 36, 0, [](IEkEffectSettings* values) {
        values->SetStringVal(CEkNoiseDesc::ParamTexFilePath, CEkString("/nonexistent/grain.png"));
    });
    EXPECT_EQ(result, source);
    EXPECT_TRUE(log.contains("The grain texture cannot be loaded!")) << log.text();
}

TEST_F(EkNoiseTest, NoIntensityOrNoDensityIsTheIdentity)
{
    IEkVideoEffect* noise = effect("noise");
    IEkEffectSettings* values = settings(noise);
    // Made without a picture, because the answer is to depend on the settings alone.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0});
    // Starts at a value that is no valid index for one input, so the 0 expected below must have
    // been written by the call.
    uint32_t passed = 7;
    EXPECT_FALSE(noise->IsIdentity(&input, 1, values, nullptr, 0, &passed));
    // Small but not 0: the identity is decided with a tolerance and not by comparing with exactly
    // 0.
    values->SetFloatVal(CEkNoiseDesc::ParamIntensity, 5e-6);
    EXPECT_TRUE(noise->IsIdentity(&input, 1, values, nullptr, 0, &passed));
    EXPECT_EQ(passed, 0u);
    // Intensity goes back up so that density alone makes the next call an identity.
    values->SetFloatVal(CEkNoiseDesc::ParamIntensity, 0.5);
    values->SetFloatVal(CEkNoiseDesc::ParamDensity, 0.0);
    EXPECT_TRUE(noise->IsIdentity(&input, 1, values, nullptr, 0, &passed));
}

TEST_F(EkNoiseTest, ExtremeValuesStayFiniteAndTransparentPixelsStayTransparent)
{
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 64, 36);
    // The late time tries a large seed: 123456789 microseconds are 123456 milliseconds, giving
    // 124456. Half floats let values above 1 reach the output, where a format of 8 bits would
    // clamp them and hide an overflow.
    const EkRgbaImage result = noised(
        source, 64, 36, 123456789,
        [](IEkEffectSettings* values) {
            values->SetFloatVal(CEkNoiseDesc::ParamIntensity, 1.0);
            values->SetFloatVal(CEkNoiseDesc::ParamDensity, 1.0);
            values->SetFloatVal(CEkNoiseDesc::ParamRGain, 1.0);
            values->SetFloatVal(CEkNoiseDesc::ParamBGain, -1.0);
            values->SetFloatVal(CEkNoiseDesc::ParamNoiseSize, 10.0);
            values->SetFloatVal(CEkNoiseDesc::ParamBlurRadius, 10.0);
            values->SetSdrToHdrGain(4.0f);
        },
        EK_PIXFMT_TEXTURE_RGBA16F);
    // Fatal, because the loop below reads the source at the indices of the result.
    ASSERT_EQ(result.size(), source.size());
    // A radius below the range smooths as none does.
    for (float value : noised(source, 64, 36, 0, [](IEkEffectSettings* values) {
             values->SetFloatVal(CEkNoiseDesc::ParamBlurRadius, -3.0);
         }))
        ASSERT_TRUE(std::isfinite(value));
    for (size_t i = 0; i < result.size(); ++i) {
        ASSERT_TRUE(std::isfinite(result[i])) << "value " << i;
        // Finds the alpha of the pixel that value i belongs to: for i = 6, 6 - 2 + 3 = 7.
        if (source[i - i % 4 + 3] == 0.0f) {
            ASSERT_EQ(result[i], 0.0f) << "transparent pixel " << i / 4;
        }
    }
}

} // namespace
