// "lut": identity tables of both kinds, a smooth table against ffmpeg's lut3d, tables of uneven
// levels against numpy, the intensity, bad tables and the table cache.
#include "engine/effects/color/EkLut.h"
#include "engine/effects/color/EkLutFileReader.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/ReadLutFile.h"

#include <QString>

#include <algorithm>

#include <cstdio>

namespace {

constexpr int32_t kLutWidth = 64, kLutHeight = 36;

class EkLutTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        m_folder = EkFreshTestFolder();
    }

    // Runs EkLutReference.py with the arguments; files are named inside the test's folder.
    void script(const std::string& arguments)
    {
        int status = 0;
        const std::string log = EkReadCommandOutput(
            EkTestPython() + " '" + std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                "/EkLutReference.py' " + arguments + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << log;
    }
    std::string file(const std::string& name) const { return m_folder + "/" + name; }
    // An identity PNG of quads^3 pixels square, written by numpy and ImageMagick.
    std::string identityPng(int32_t quads)
    {
        const std::string raw = file("tiles" + std::to_string(quads) + ".rgb");
        const std::string png = file("tiles" + std::to_string(quads) + ".png");
        script("tiles " + std::to_string(quads) + " '" + raw + "'");
        const std::string side = std::to_string(quads * quads * quads);
        int status = 0;
        EkReadCommandOutput("convert -size " + side + "x" + side + " -depth 8 'rgb:" + raw + "' '" +
                                png + "' 2>&1",
                            &status);
        EXPECT_EQ(status, 0);
        return png;
    }
    // The numpy picture of the LUT file applied to `picture` of the test's size.
    EkRgbaImage reference(const std::string& table, const EkRgbaImage& picture, float intensity)
    {
        return numpy("apply", table, picture, kLutWidth, kLutHeight,
                     " " + std::to_string(intensity));
    }
    // The reference script's `kind` picture of the table over `picture`.
    EkRgbaImage numpy(const std::string& kind, const std::string& table, const EkRgbaImage& picture,
                      int32_t width, int32_t height, const std::string& more = {})
    {
        const std::string input = file("reference-in.f32"), output = file("reference-out.f32");
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.data()),
                   std::streamsize(picture.size() * sizeof(float)));
        script(kind + " '" + table + "' '" + input + "' '" + output + "' " +
               std::to_string(width) + " " + std::to_string(height) + more);
        EkRgbaImage result(picture.size());
        std::ifstream(output, std::ios::binary)
            .read(reinterpret_cast<char*>(result.data()),
                  std::streamsize(result.size() * sizeof(float)));
        return result;
    }
    EkRgbaImage applyLut(IEkVideoFrame* input, const std::string& path, float intensity = 1.0f)
    {
        IEkVideoEffect* lut = m_lut ? m_lut : (m_lut = effect("lut"));
        IEkEffectSettings* values = settings(lut);
        values->SetStringVal(CEkLutDesc::ParamDataFilePath, CEkString(path.c_str()));
        values->SetFloatVal(CEkLutDesc::ParamIntensity, intensity);
        return picture(render(lut, {input}, values, {kLutWidth, kLutHeight}));
    }
    // Renders the table over `source` in both formats and orientations and compares each result
    // with `expected` within `codes`.
    void expectEverywhere(const std::string& path, const EkRgbaImage& source,
                          const EkRgbaImage& expected, float codes)
    {
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
            for (const bool bottomUp : {true, false}) {
                const std::string what = path + " format " + std::to_string(format) +
                                         (bottomUp ? " bottom-up" : " top-down");
                IEkVideoFrame* input =
                    gpuFrame(format, {kLutWidth, kLutHeight, 0, 0}, source, bottomUp);
                const EkRgbaImage result = applyLut(input, path);
                EkExpectCodesWithin(result, expected, codes, codes,
                                    format == EK_PIXFMT_TEXTURE_RGBA8, what);
            }
    }

    std::string m_folder;
    IEkVideoEffect* m_lut = nullptr;
};

TEST_F(EkLutTest, IdentityTablesReproduceTheInput)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kLutWidth, kLutHeight);
    ASSERT_FALSE(source.empty());
    for (const int n : {17, 33}) {
        const std::string path = file("identity" + std::to_string(n) + ".xslut");
        script("identity " + std::to_string(n) + " '" + path + "'");
        expectEverywhere(path, source, source, 1.0f);
    }
    for (const int32_t quads : {4, 8})
        expectEverywhere(identityPng(quads), source, source, 1.0f);
}

// The table ffmpeg reads as a .cube reaches the effect as lutconv converts it, as a user's would.
TEST_F(EkLutTest, SmoothTableMatchesFfmpegLut3d)
{
    const std::string written = file("smooth.xslut"), cube = file("smooth.cube");
    script("smooth 33 7 '" + written + "' '" + cube + "'");
    const std::string xslut = file("converted.xslut");
    LutInfo converted;
    ASSERT_EQ(ReadLutFile(QString::fromStdString(cube), &converted), 0);
    ASSERT_EQ(converted.writeXsLut(1, QString::fromStdString(xslut)), 0);
    const CEkLutFileReader fromCube{CEkString(xslut.c_str())}, direct{CEkString(written.c_str())};
    ASSERT_TRUE(fromCube.isValid());
    ASSERT_EQ(fromCube.size(), direct.size());
    EXPECT_TRUE(std::equal(fromCube.data(), fromCube.data() + 3 * 33 * 33 * 33, direct.data()))
        << "lutconv keeps every entry of the .cube";
    const std::vector<EkRgbaImage> source = EkFfmpegPictures(
        "-f lavfi -i testsrc2=size=64x36 -frames:v 1 -vf format=rgba", kLutWidth, kLutHeight);
    const std::vector<EkRgbaImage> graded = EkFfmpegPictures(
        "-f lavfi -i testsrc2=size=64x36 -frames:v 1 -vf format=rgb24,lut3d=file='" + cube +
            "':interp=trilinear,format=rgba",
        kLutWidth, kLutHeight);
    ASSERT_EQ(source.size(), 1u);
    ASSERT_EQ(graded.size(), 1u);
    expectEverywhere(xslut, source[0], graded[0], 2.0f);
}

// Semi-transparent pixels move toward the table colour in proportion to their alpha; tables of
// uneven levels find each channel's place through the shaper.
TEST_F(EkLutTest, TablesMatchNumpyWithTransparentColumns)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kLutWidth, kLutHeight);
    const std::string smooth = file("smooth.xslut"), shaped = file("shaped.xslut");
    script("smooth 33 11 '" + smooth + "' '" + file("smooth.cube") + "'");
    script("shaped 33 '" + shaped + "'");
    for (const std::string& path : {smooth, shaped})
        expectEverywhere(path, source, reference(path, source, 1.0f), 2.0f);
}

TEST_F(EkLutTest, IntensityScalesTheChange)
{
    const std::string path = file("smooth.xslut");
    script("smooth 17 3 '" + path + "' '" + file("smooth.cube") + "'");
    const EkRgbaImage source = EkTestSourcePicture(kLutWidth, kLutHeight);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kLutWidth, kLutHeight, 0, 0}, source, true);

    IEkVideoEffect* lut = m_lut = effect("lut");
    IEkEffectSettings* faint = settings(lut);
    faint->SetStringVal(CEkLutDesc::ParamDataFilePath, CEkString(path.c_str()));
    faint->SetFloatVal(CEkLutDesc::ParamIntensity, 0.0005);
    EXPECT_EQ(render(lut, {input}, faint, {kLutWidth, kLutHeight}), input)
        << "identity below 0.001";

    const EkRgbaImage once = applyLut(input, path, 1.0f);
    const EkRgbaImage twice = applyLut(input, path, 2.0f);
    EkRgbaImage doubled(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        doubled[i] = source[i] + 2.0f * (once[i] - source[i]);
    EkExpectCodesWithin(twice, doubled, 1.0f, 1.0f, false, "intensity 2");
    EkExpectCodesWithin(twice, reference(path, source, 2.0f), 2.0f, 2.0f, false, "numpy");
}

// Half-float colour above white is carried on from the table's corners: along the one channel
// above 1, over the two above 1 from the third's plane, or out from black for all three.
TEST_F(EkLutTest, HalfFloatColourBeyondWhite)
{
    const std::string path = file("smooth.xslut");
    script("smooth 17 5 '" + path + "' '" + file("smooth.cube") + "'");
    const EkRgbaImage pixels = {2.0f, 0.5f,  0.5f, 1.0f, 1.5f,  1.25f,  0.25f, 1.0f,
                                1.5f, 1.25f, 1.2f, 1.0f, 0.75f, 0.625f, 0.6f,  0.5f};
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {4, 1, 0, 0}, pixels, false);
    IEkEffectSettings* values = settings(m_lut = effect("lut"));
    values->SetStringVal(CEkLutDesc::ParamDataFilePath, CEkString(path.c_str()));
    const EkRgbaImage result = picture(render(m_lut, {input}, values, {4, 1}));
    const EkRgbaImage expected = numpy("beyond", path, pixels, 4, 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_NEAR(result[i], expected[i], 6e-3f) << "pixel " << i / 4 << " channel " << i % 4;

    // Tiled tables start from no channel below 0.
    const std::string png = identityPng(4);
    IEkVideoFrame* negative =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {1, 1, 0, 0}, {-0.5f, 0.5f, 0.25f, 1.0f}, false);
    values->SetStringVal(CEkLutDesc::ParamDataFilePath, CEkString(png.c_str()));
    const EkRgbaImage raised = picture(render(m_lut, {negative}, values, {1, 1}));
    EXPECT_NEAR(raised[0], 0.0f, 4e-3f);
    EXPECT_NEAR(raised[1], 0.5f, 4e-3f);
    EXPECT_NEAR(raised[2], 0.25f, 4e-3f);
}

TEST_F(EkLutTest, UnusableTablesCopyTheInput)
{
    const std::string oneD = file("curves.xslut"), odd = file("odd.png"), junk = file("junk.png");
    int status = 0;
    EkReadCommandOutput(
        EkPythonCommand("import struct, sys\n"
                        "open(sys.argv[1], 'wb').write(b'.XS-LUT ' + struct.pack("
                        "'<IIIIIIQQ', 1, 2, 0, 0, 0, 0, 48, 56) + struct.pack('<ff', 0, 1) + "
                        "bytes(6))\n"
                        "open(sys.argv[2], 'wb').write(b'not a picture')\n",
                        "'" + oneD + "' '" + junk + "'"),
        &status);
    ASSERT_EQ(status, 0);
    EkReadCommandOutput("convert -size 100x100 xc:gray '" + odd + "'", &status);
    ASSERT_EQ(status, 0);
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kLutWidth, kLutHeight);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kLutWidth, kLutHeight, 0, 0}, source, false);
    const struct {
        std::string path, firstLine;
    } cases[] = {
        {file("absent.xslut"), "Failed to open lut file " + file("absent.xslut") + "\n"},
        {oneD, ""},
        {odd, ""},
        {junk, "Failed to load image file " + junk + "\n"},
    };
    // The program is built once before the logs are read: building it may log
    // about the process-wide program binary cache, which is not this effect's.
    const std::string usable = file("identity5.xslut");
    script("identity 5 '" + usable + "'");
    applyLut(input, usable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EkLogCapture log;
        const EkRgbaImage result = applyLut(input, c.path);
        EXPECT_EQ(log.text(), c.firstLine + "Failed to get 3d lut file\n");
        EkExpectPictureNear(result, picture(input), 0.0f, true, "copied");
    }
}

// The 17th table evicts the least recently used one: its file is read again.
TEST_F(EkLutTest, SeventeenTablesEvictTheOldest)
{
    std::vector<std::string> paths;
    script("identity 5 '" + file("0.xslut") + "'");
    for (int i = 0; i < 17; ++i) {
        paths.push_back(file(std::to_string(i) + ".xslut"));
        if (i)
            std::ifstream(paths[0], std::ios::binary) >>
                std::ofstream(paths[i], std::ios::binary).rdbuf();
    }
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kLutWidth, kLutHeight, 0, 0},
                                    EkTestSourcePicture(kLutWidth, kLutHeight), false);
    for (const std::string& path : paths)
        applyLut(input, path);
    // Gone from disk, the cached second table still renders and the evicted first one does not.
    std::remove(paths[0].c_str());
    std::remove(paths[1].c_str());
    EkLogCapture log;
    applyLut(input, paths[1]);
    EXPECT_EQ(log.text(), "");
    applyLut(input, paths[0]);
    EXPECT_EQ(log.text(), "Failed to open lut file " + paths[0] + "\nFailed to get 3d lut file\n");
}

} // namespace
