// "point net": still tiles (ImageMagick) and CAF sequences (caftool) against
// numpy and each other, tile size, HDR gain, and what bad paths do.
#include "engine/effects/geometry/EkPointNet.h"
#include "tests/engine/effects/geometry/EkPatternEffectRig.h"
#include "tests/support/EkTestFolders.h"

namespace {

constexpr int32_t kPointNetWidth = 96, kPointNetHeight = 54, kTile = 16;

bool run(const std::string& command)
{
    // Starts at -1 so that a status that is never filled in counts as a failure. In a chain joined
    // by && the added redirect applies to the last command.
    int status = -1;
    EkReadCommandOutput(command + " 2>&1", &status);
    return status == 0;
}

class EkPointNetTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("point net");
        ASSERT_TRUE(m_effect);
    }

    IEkEffectSettings* net(const std::string& path, float scale, float intensity,
                           int64_t timeUs = 0, float gain = 1.0f)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetStringVal(CEkPointNetDesc::ParamTexFilePath, CEkString(path.c_str()));
        values->SetFloatVal(CEkPointNetDesc::ParamTexScale, scale);
        values->SetFloatVal(CEkPointNetDesc::ParamIntensity, intensity);
        // Times are in microseconds. The latest one used below is 920000 + 3300000 = 4220000, well
        // inside the 10000000 given here.
        values->SetTimes(timeUs, 0, 10000000);
        values->SetSdrToHdrGain(gain);
        return values;
    }

    // A 16 x 16 opaque tile drawn by numpy (raw RGBA bytes at the returned
    // path) and its PNG by ImageMagick at `png`: lumas from black to white.
    std::string tile(const std::string& png)
    {
        const std::string raw = m_folder + "/tile.rgba";
        // Red reaches 255 only in column 15, where green never does, so the two texels set by hand
        // are the only white ones. Red is 0 only in column 0, where blue is at least 150, so no
        // texel is black. The tests at intensity 0 and 1 depend on both.
        const char* script = R"(
import sys, numpy as np
x, y = np.meshgrid(np.arange(16), np.arange(16))
red = (x * 17) % 256
green = (y * 16 + x * 5) % 256
blue = (255 - x * 9 - y * 7) % 256
tile = np.stack([red, green, blue, np.full_like(red, 255)], -1)
tile[3, 4] = tile[9, 12] = [255, 255, 255, 255]
tile.astype(np.uint8).tofile(sys.argv[1])
)";
        // EXPECT and not ASSERT, since a fatal assertion cannot return from a function that has a
        // return value. numpy reads the raw bytes and the effect the PNG, so both start from the
        // same texels.
        EXPECT_TRUE(run(EkPythonCommand(script, "'" + raw + "'") + " && convert -size 16x16 " +
                        "-depth 8 'rgba:" + raw + "' 'png:" + png + "'"));
        return raw;
    }

    // Ten frames of testsrc2 at 16 x 16 as a GIF, made into a CAF by caftool.
    std::string sequence()
    {
        // One second at ten frames a second. The GIF stays in the folder because gifFrame() cuts
        // its stills from it.
        const std::string gif = m_folder + "/tile.gif";
        EXPECT_TRUE(run("ffmpeg -v error -f lavfi -i testsrc2=s=16x16:d=1 -r 10 '" + gif + "'"));
        EXPECT_TRUE(
            run(std::string(EkBuildPath("EK_CAFTOOL")) + " '" + gif + "' '" + m_folder + "'"));
        return m_folder + "/customimage.caf";
    }
    // Frame `index` of that GIF as a PNG.
    std::string gifFrame(int32_t index)
    {
        // Works only after sequence() has written the GIF. The backslash keeps ffmpeg from taking
        // the comma as the end of the filter, and -y lets a frame be asked for again.
        const std::string png = m_folder + "/frame" + std::to_string(index) + ".png";
        EXPECT_TRUE(run("ffmpeg -v error -y -i '" + m_folder + "/tile.gif' -vf 'select=eq(n\\," +
                        std::to_string(index) + ")' -frames:v 1 '" + png + "'"));
        return png;
    }

    EkRgbaImage netted(IEkEffectSettings* with, const EkRgbaImage& source, int32_t format,
                       bool bottomUp, int32_t width = kPointNetWidth,
                       int32_t height = kPointNetHeight)
    {
        return renderPicture(m_effect, with, source, width, height, format, bottomUp);
    }

    // Made with the fixture object, before SetUp(), so each test writes its tiles into a folder of
    // its own.
    std::string m_folder = EkFreshTestFolder();
    IEkVideoEffect* m_effect = nullptr;
};

TEST_F(EkPointNetTest, StillTileMatchesNumpyAtBothIntensityEnds)
{
    const std::string png = m_folder + "/tile.png";
    const std::string raw = tile(png);
    // Which way up the image loader stores the tile is asked for and passed on, so that numpy
    // reads the tile's rows in the same order.
    const bool tileBottomUp = EkImageFilesBottomUp(m_manager, png);
    const EkRgbaImage source = EkTestSourcePicture(kPointNetWidth, kPointNetHeight, 0.5f);
    ASSERT_FALSE(source.empty());
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // Twelve cases a format: three intensities, two scales, two row orders. The path and the
        // booleans are spliced in right after the JSON's opening brace, ahead of the numbers.
        std::vector<SEkNumpyCase> cases;
        for (const float intensity : {0.0f, 0.6f, 1.0f})
            for (const float scale : {0.1f, 0.37f})
                for (const bool bottomUp : {true, false})
                    cases.push_back(
                        {EkJson({{"intensity", intensity},
                                 {"texScale", scale},
                                 {"gain", 1.0},
                                 {"tileWidth", kTile},
                                 {"tileHeight", kTile}})
                             .insert(1, "\"tile\": \"" + raw +
                                            "\", \"tileBottomUp\": " + EkJsonBool(tileBottomUp) +
                                            ", \"bottomUp\": " + EkJsonBool(bottomUp) + ", "),
                         "intensity " + std::to_string(intensity) + " scale " +
                             std::to_string(scale) + " format " + std::to_string(format) +
                             (bottomUp ? " bottom-up" : " top-down"),
                         [&, intensity, scale, format, bottomUp] {
                             // The render runs later, once the loops are over, so the loop
                             // variables are captured by value; the tile's path and the source
                             // outlive the calls and are held by reference.
                             return netted(net(png, scale, intensity), source, format, bottomUp);
                         }});
        // Pixels on the threshold may fall either way: most agree within 2 codes.
        EkExpectPatternCasesAsNumpy("pointnet",
                                    stored(source, kPointNetWidth, kPointNetHeight, format),
                                    kPointNetWidth, kPointNetHeight, format, cases, 255.0f, 2.0f);
    }
}

TEST_F(EkPointNetTest, IntensityZeroShowsOnlyWhiteTexelsAndAWhitePictureShowsAll)
{
    const std::string png = m_folder + "/tile.png";
    tile(png);
    const EkRgbaImage white = EkRgbaImage(size_t(kPointNetWidth * kPointNetHeight) * 4, 1.0f);
    // Tiles of one texel per pixel, so that each pixel shows one texel.
    const float scale = float(kTile) / float(kPointNetWidth);
    // The tile is 16 / 96 of the width, so 16 pixels wide, and six fit across. Over white,
    // intensity 1 lets the texels through and intensity 0 only the white ones.
    const EkRgbaImage all = netted(net(png, scale, 1.0f), white, kEkByteFrame, true);
    const EkRgbaImage none = netted(net(png, scale, 0.0f), white, kEkByteFrame, true);
    int32_t shown = 0;
    for (size_t i = 0; i < all.size(); i += 4) {
        ASSERT_EQ(all[i + 3], 1.0f);
        const bool whiteTexel = all[i] == 1.0f && all[i + 1] == 1.0f && all[i + 2] == 1.0f;
        const bool black = none[i] == 0.0f && none[i + 1] == 0.0f && none[i + 2] == 0.0f;
        // Pixel by pixel: where the full net shows a white texel it must survive at intensity 0,
        // and elsewhere the result must be black.
        ASSERT_TRUE(whiteTexel ? none[i] == 1.0f : black) << "pixel " << i / 4;
        // The comparison binds before the +=, so this adds 1 for a pixel with any colour and 0 for
        // a black one.
        shown += all[i] + all[i + 1] + all[i + 2] > 0.0f;
    }
    EXPECT_EQ(shown, kPointNetWidth * kPointNetHeight) << "every texel but black shows over white";
}

TEST_F(EkPointNetTest, TexScaleOfAHundredthGivesTilesOf19Point2PixelsAt1080p)
{
    const std::string png = m_folder + "/tile.png";
    tile(png);
    const int32_t w = 1920, h = 1080;
    const EkRgbaImage white = EkRgbaImage(size_t(w * h) * 4, 1.0f);
    const EkRgbaImage result = netted(net(png, 0.01f, 1.0f), white, kEkByteFrame, true, w, h);
    // 96 pixels are five tiles of 19.2 either way; 48 are two and a half.
    float sameAcross = 0.0f, sameDown = 0.0f, halfAcross = 0.0f;
    // The window lies inside the picture even after the shift, reaching column 395 and row 295,
    // and spans more than ten tiles across and five down.
    for (int32_t y = 100; y < 200; ++y)
        for (int32_t x = 100; x < 300; ++x)
            for (int32_t c = 0; c < 3; ++c) {
                const float here = EkPixelAt(result, w, x, y)[c];
                sameAcross =
                    std::max(sameAcross, std::fabs(here - EkPixelAt(result, w, x + 96, y)[c]));
                sameDown = std::max(sameDown, std::fabs(here - EkPixelAt(result, w, x, y + 96)[c]));
                halfAcross =
                    std::max(halfAcross, std::fabs(here - EkPixelAt(result, w, x + 48, y)[c]));
            }
    EXPECT_LE(sameAcross, 2.0f / 255.0f);
    EXPECT_LE(sameDown, 2.0f / 255.0f);
    // Without this a flat result would pass the two checks above: half a tile further on, the
    // picture has to differ clearly somewhere.
    EXPECT_GT(halfAcross, 0.2f);
}

TEST_F(EkPointNetTest, SequenceShowsTheFrameForTheTimeAndLoops)
{
    const std::string caf = sequence();
    ASSERT_TRUE(std::filesystem::exists(caf));
    const EkRgbaImage source = EkTestSourcePicture(kPointNetWidth, kPointNetHeight);
    // The GIF encoder keeps unchanged frames: 0 and 7 and 9 differ.
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        for (const int32_t frame : {0, 7, 9})
            for (const bool bottomUp : {true, false}) {
                const EkRgbaImage still =
                    netted(net(gifFrame(frame), 0.2f, 1.0f), source, format, bottomUp);
                // 20000 us into the frame, away from its edges: frame 7 is asked for at 720000.
                // The same frame is expected again one and three times 1100000 us later, a longer
                // step than the 1000000 of the ten frames themselves.
                const int64_t timeUs = frame * 100000 + 20000;
                for (const int64_t loop : {int64_t(0), int64_t(1100000), int64_t(3300000)})
                    EkExpectCodesWithin(
                        netted(net(caf, 0.2f, 1.0f, timeUs + loop), source, format, bottomUp),
                        still, 2.0f, 2.0f, false,
                        "frame " + std::to_string(frame) + " after " + std::to_string(loop) +
                            " us" + (bottomUp ? " bottom-up" : " top-down"));
            }
    // Frames 0 and 7 must be clearly unlike each other, or the matches above would prove nothing
    // about which frame was picked.
    EXPECT_LT(EkPsnr(netted(net(caf, 0.2f, 1.0f, 20000), source, kEkByteFrame, true),
                     netted(net(caf, 0.2f, 1.0f, 720000), source, kEkByteFrame, true)),
              40.0)
        << "the frames differ";
}

TEST_F(EkPointNetTest, UpperCaseExtensionIsAnImage)
{
    // PNG data under the name tile.CAF: the lower-case extension alone may select the sequence
    // reader, so this has to load as the same still tile.
    const std::string png = m_folder + "/tile.png", upper = m_folder + "/tile.CAF";
    tile(png);
    ASSERT_TRUE(run("cp '" + png + "' '" + upper + "'"));
    const EkRgbaImage source = EkTestSourcePicture(kPointNetWidth, kPointNetHeight);
    EXPECT_EQ(netted(net(upper, 0.1f, 0.8f), source, kEkByteFrame, true),
              netted(net(png, 0.1f, 0.8f), source, kEkByteFrame, true));
}

TEST_F(EkPointNetTest, HalfFloatGainAboveOneScalesTheTileColours)
{
    const std::string png = m_folder + "/tile.png";
    tile(png);
    const EkRgbaImage white = EkRgbaImage(size_t(kPointNetWidth * kPointNetHeight) * 4, 1.0f);
    const EkRgbaImage plain = netted(net(png, 0.2f, 1.0f, 0, 1.0f), white, kEkHalfFrame, true);
    const EkRgbaImage doubled = netted(net(png, 0.2f, 1.0f, 0, 2.0f), white, kEkHalfFrame, true);
    const EkRgbaImage halved = netted(net(png, 0.2f, 1.0f, 0, 0.5f), white, kEkHalfFrame, true);
    EXPECT_EQ(halved, plain) << "a gain below 1 is not applied";
    // Alpha, each fourth value, takes no gain. Half floats between 1 and 2 lie about 0.001 apart,
    // so the tolerance is about two steps.
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_NEAR(doubled[i], i % 4 == 3 ? plain[i] : 2.0f * plain[i], 2e-3f) << i;
    EXPECT_EQ(netted(net(png, 0.2f, 1.0f, 0, 2.0f), white, kEkByteFrame, true),
              netted(net(png, 0.2f, 1.0f, 0, 1.0f), white, kEkByteFrame, true))
        << "8-bit outputs take no gain";
}

TEST_F(EkPointNetTest, TransparentTileTexelsShowBlackNotNumbersThatAreNone)
{
    // png32 keeps the alpha channel in the file. With alpha 0 in the whole tile, dividing colour
    // by alpha would give NaN, and NaN equals nothing, so the comparison below would fail on it.
    const std::string clear = m_folder + "/clear.png";
    ASSERT_TRUE(run("convert -size 16x16 xc:none 'png32:" + clear + "'"));
    const EkRgbaImage white = EkRgbaImage(size_t(kPointNetWidth * kPointNetHeight) * 4, 1.0f);
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        const EkRgbaImage result = netted(net(clear, 0.1f, 1.0f), white, format, true);
        for (size_t i = 0; i < result.size(); ++i)
            ASSERT_EQ(result[i], i % 4 == 3 ? 1.0f : 0.0f) << "format " << format << " " << i;
    }
}

TEST_F(EkPointNetTest, EmptyPathPassesThroughAndUnreadableTilesCopyTheInput)
{
    EXPECT_TRUE(identity(m_effect, net("", 0.1f, 1.0f)));
    // No such file is written: only an empty path makes the effect a pass-through, and a missing
    // file is found out when rendering.
    EXPECT_FALSE(identity(m_effect, net(m_folder + "/any.png", 0.1f, 1.0f)));
    const EkRgbaImage source = EkTestSourcePicture(kPointNetWidth, kPointNetHeight, 0.3f);
    // A file that exists and has the right extension but no sequence in it, so that failing to
    // parse is covered beside failing to open.
    ASSERT_TRUE(run("echo 'not a sequence' > '" + m_folder + "/broken.caf'"));
    for (const std::string& path :
         {m_folder + "/missing.png", m_folder + "/missing.caf", m_folder + "/broken.caf"})
        for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
            IEkVideoFrame* input =
                gpuFrame(format, {kPointNetWidth, kPointNetHeight, 0, 0}, source, true);
            IEkVideoFrame* output = gpuFrame(format, {kPointNetWidth, kPointNetHeight, 0, 0});
            EkLogCapture log;
            EXPECT_EQ(m_effect->Render(&input, 1, output, net(path, 0.1f, 1.0f), nullptr, 0),
                      EkErrUnexpected)
                << path;
            // The call reports an error and still fills the output: the frame must hold the input
            // exactly, not stay undrawn.
            EXPECT_EQ(picture(output), picture(input)) << path;
        }
}

} // namespace
