// "color remap": defaults, levels against ffmpeg's colorlevels, saturation against numpy and
// half-float colour beyond white, in both orientations and formats.
#include "engine/effects/color/EkColorRemap.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

namespace {

// The ffmpeg command lines below spell this size out again as 64x36, so a change here has to be
// made there as well, or the decoded pictures no longer have the size handed to EkFfmpegPictures.
constexpr int32_t kColorRemapWidth = 64, kColorRemapHeight = 36;

class EkColorRemapTest : public EkGpuEffectTestRig {
protected:
    // Renders `source` in both formats and orientations with the settings `configure` makes and
    // compares each result with `expected` within `codes`.
    template <typename Configure>
    void expectEverywhere(const EkRgbaImage& source, const EkRgbaImage& expected, float codes,
                          Configure&& configure, const std::string& what)
    {
        // The effect is made on the first call and kept, so later calls within one test, such as
        // one per levels case, go through the same instance and would also show state left over
        // from an earlier render.
        IEkVideoEffect* remap = m_remap ? m_remap : (m_remap = effect("color remap"));
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
            for (const bool bottomUp : {true, false}) {
                IEkVideoFrame* input =
                    gpuFrame(format, {kColorRemapWidth, kColorRemapHeight, 0, 0}, source, bottomUp);
                IEkEffectSettings* values = settings(remap);
                configure(values);
                const EkRgbaImage result =
                    picture(render(remap, {input}, values, {kColorRemapWidth, kColorRemapHeight}));
                // The same bound fills both tolerance arguments for both formats; only the flag
                // tells the 8-bit comparison from the half-float one.
                EkExpectCodesWithin(result, expected, codes, codes,
                                    format == EK_PIXFMT_TEXTURE_RGBA8,
                                    what + " format " + std::to_string(format) +
                                        (bottomUp ? " bottom-up" : " top-down"));
            }
    }

    // Null until a test first needs the effect; whatever a test has already put here is what
    // expectEverywhere renders with.
    IEkVideoEffect* m_remap = nullptr;
};

// The source is its own reference and the callback sets nothing, so a default that moves the
// picture by more than one code fails here.
TEST_F(EkColorRemapTest, DefaultsKeepThePicture)
{
    const EkRgbaImage source =
        EkBandedAlphaPicture("testsrc2", kColorRemapWidth, kColorRemapHeight);
    expectEverywhere(
        source, source, 1.0f, [](IEkEffectSettings*) {}, "defaults");
}

TEST_F(EkColorRemapTest, LevelsMatchFfmpegColorlevels)
{
    const std::vector<EkRgbaImage> source =
        EkFfmpegPictures("-f lavfi -i testsrc2=size=64x36 -frames:v 1 -vf format=rgba",
                         kColorRemapWidth, kColorRemapHeight);
    // An assertion rather than an expectation, because source[0] is read in every case below.
    ASSERT_EQ(source.size(), 1u);
    // Master levels for every channel, then each channel its own.
    const struct {
        // Each row is input black, input white, output black, output white; row 0 is the master
        // and rows 1 to 3 are red, green and blue. In the first case a value of 0.45 becomes (0.45
        // - 0.1) / 0.7 = 0.5 and then 0.05 + 0.5 * 0.85 = 0.475.
        float levels[4][4];
    } cases[] = {
        {{{0.1f, 0.8f, 0.05f, 0.9f}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}}},
        {{{0, 1, 0, 1}, {0.2f, 0.9f, 0, 1}, {0, 0.7f, 0.1f, 1}, {0.05f, 1, 0, 0.8f}}},
    };
    for (const auto& c : cases) {
        // ffmpeg applies one set of levels; with the master at its defaults they are the
        // channels' own, else the master's for all three.
        const bool master = c.levels[0][0] != 0.0f || c.levels[0][1] != 1.0f;
        // Only the input pair of row 0 decides which rows build the filter. A new case for the
        // master therefore has to move its input black or white, and must leave the channel rows
        // neutral, since the filter holds one set per channel.
        std::string filter = "colorlevels=";
        const char* names[] = {"r", "g", "b"};
        for (int x = 0; x < 3; ++x) {
            // Row 0 is the master, hence the x + 1. In the second case green takes row 2 and adds
            // gimin=0.000000, gimax=0.700000, gomin=0.100000 and gomax=1.000000.
            const float* l = master ? c.levels[0] : c.levels[x + 1];
            filter += std::string(x ? ":" : "") + names[x] + "imin=" + std::to_string(l[0]) + ":" +
                      names[x] + "imax=" + std::to_string(l[1]) + ":" + names[x] +
                      "omin=" + std::to_string(l[2]) + ":" + names[x] +
                      "omax=" + std::to_string(l[3]);
        }
        // The input and the conversion to rgba repeat the command that made the source, so the
        // levels are the only difference between the two pictures.
        const std::vector<EkRgbaImage> graded = EkFfmpegPictures(
            "-f lavfi -i testsrc2=size=64x36 -frames:v 1 -vf format=rgba," + filter,
            kColorRemapWidth, kColorRemapHeight);
        ASSERT_EQ(graded.size(), 1u) << filter;
        expectEverywhere(
            source[0], graded[0], 2.0f,
            [&](IEkEffectSettings* values) {
                // Parameter ids lie 100 apart in row order: blue's output white, group 3 and level
                // 3, is 1500 above ParamLevelsRGB. All sixteen are written, the neutral rows
                // included, so the case does not lean on defaults.
                for (int group = 0; group < 4; ++group)
                    for (int level = 0; level < 4; ++level)
                        values->SetFloatVal(CEkColorRemapDesc::ParamLevelsRGB +
                                                100 * (4 * group + level),
                                            c.levels[group][level]);
            },
            filter);
    }
}

TEST_F(EkColorRemapTest, SaturationMatchesNumpy)
{
    const EkRgbaImage source =
        EkBandedAlphaPicture("testsrc2", kColorRemapWidth, kColorRemapHeight);
    const std::string folder = EkFreshTestFolder();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python opens the file. The file is bare float32 without a header, four to a pixel, which the
    // script's reshape(-1, 4) relies on.
    std::ofstream(folder + "/in.f32", std::ios::binary)
        .write(reinterpret_cast<const char*>(source.data()),
               std::streamsize(source.size() * sizeof(float)));
    // Zero collapses each colour to its luma and 2 doubles its distance from it. Opaque red has
    // luma 0.2126: at 0 every channel becomes floor(54.713) / 255 = 54 / 255, while at 2 the
    // channels reach 1.7874 and -0.2126 and are clipped back to pure red.
    for (const float saturation : {0.0f, 2.0f}) {
        // The 8-bit program: straight colour up to 1, saturation about the luma, the table's
        // nearest entry.
        const char* script = R"(
import sys, numpy as np
c = np.fromfile(sys.argv[1], np.float32).reshape(-1, 4).astype(np.float64)
a = c[:, 3:4]
rgb = np.minimum(c[:, :3] / np.maximum(a, 1e-4), 1)
luma = rgb @ np.array([0.2126, 0.7152, 0.0722])
rgb = luma[:, None] + (rgb - luma[:, None]) * float(sys.argv[3])
rgb = np.clip(np.floor(rgb * 255 + 0.5), 0, 255) / 255
np.concatenate([rgb * a, a], 1).astype(np.float32).tofile(sys.argv[2])
)";
        int status = 0;
        // The script reads its arguments by position: input file, output file, saturation. The
        // paths are quoted so that a space in the folder name does not shift them.
        EkReadCommandOutput(EkPythonCommand(script, "'" + folder + "/in.f32' '" + folder +
                                                        "/out.f32' " + std::to_string(saturation)),
                            &status);
        // Stops before the output file is read; after a failed script the comparison would run
        // against a buffer that was never filled.
        ASSERT_EQ(status, 0);
        // Sized beforehand because read() fills existing storage and does not grow it.
        EkRgbaImage expected(source.size());
        std::ifstream(folder + "/out.f32", std::ios::binary)
            .read(reinterpret_cast<char*>(expected.data()),
                  std::streamsize(expected.size() * sizeof(float)));
        // Only RGBA8 is rendered here, because the script rounds to steps of 1 / 255 and so
        // describes the 8-bit result alone.
        IEkVideoEffect* remap = m_remap = effect("color remap");
        for (const bool bottomUp : {true, false}) {
            IEkVideoFrame* input =
                gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kColorRemapWidth, kColorRemapHeight, 0, 0},
                         source, bottomUp);
            IEkEffectSettings* values = settings(remap);
            values->SetFloatVal(CEkColorRemapDesc::ParamSaturation, saturation);
            EkExpectCodesWithin(
                picture(render(remap, {input}, values, {kColorRemapWidth, kColorRemapHeight})),
                expected, 1.0f, 1.0f, true, "saturation " + std::to_string(saturation));
        }
    }
}

// Half-float colour above white goes on along the table's end values; a transparent pixel stays
// black rather than turning into NaN.
TEST_F(EkColorRemapTest, HalfFloatColourBeyondWhite)
{
    IEkVideoEffect* remap = effect("color remap");
    // Three premultiplied pixels: opaque with red above white, half transparent with straight
    // colour above white, and fully empty.
    const EkRgbaImage pixels = {2.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.8f,
                                0.6f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {3, 1, 0, 0}, pixels, false);
    for (const float outputWhite : {1.0f, 0.5f}) {
        IEkEffectSettings* values = settings(remap);
        // 300 above the first id is group 0, level 3, the master's output white.
        values->SetFloatVal(CEkColorRemapDesc::ParamLevelsRGB + 300, outputWhite);
        const EkRgbaImage result = picture(render(remap, {input}, values, {3, 1}));
        // The corners of an identity table scaled by the output white, interpolated with the
        // weights (2, 0.5, 0.5).
        EXPECT_NEAR(result[0], 2.0f * outputWhite, 4e-3f);
        // Green and blue lie within the table and must scale as usual, 0.5 to 0.25 at output white
        // 0.5, although red in the same pixel is beyond it.
        EXPECT_NEAR(result[1], 0.5f * outputWhite, 4e-3f);
        EXPECT_NEAR(result[2], 0.5f * outputWhite, 4e-3f);
        EXPECT_EQ(result[3], 1.0f);
        // Alpha 0.5 over straight (2, 1.6, 1.2): all three above 1, carried on from the white.
        EXPECT_NEAR(result[4], 1.0f * outputWhite, 4e-3f);
        // The result is premultiplied again: straight 1.6 at output white 0.5 gives 0.8, and times
        // alpha 0.5 that is 0.4.
        EXPECT_NEAR(result[5], 0.8f * outputWhite, 4e-3f);
        EXPECT_NEAR(result[6], 0.6f * outputWhite, 4e-3f);
        // Floats 8 to 11 are the third pixel. The exact comparison also catches NaN, which equals
        // nothing.
        for (size_t i = 8; i < 12; ++i)
            EXPECT_EQ(result[i], 0.0f) << i;
    }
}

} // namespace
