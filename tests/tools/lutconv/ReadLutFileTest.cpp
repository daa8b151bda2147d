#include "tools/lutconv/ReadLutFile.h"

#include "tests/tools/lutconv/LutTestSupport.h"
#include "tools/lutconv/LutTable.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Source LUTs of every format: baked by ociobakelut where it writes the
// format, written by our python3 script otherwise. Made once per process, in
// a folder named after the first test that asks.
const std::string& samples()
{
    static const std::string folder = [] {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = EkTestBinaryDir() + "/work/samples-for-" + test->name();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        const std::string grade =
            "ociobakelut --slope 1.1 0.9 1.0 --offset -0.01 0.02 0 --power 1 1.2 0.8 --sat 1.3 ";
        EkRunTool(grade + "--format iridas_cube --cubesize 33 '" + path + "/iridas.cube'");
        EkRunTool(grade + "--format flame --cubesize 17 '" + path + "/flame.3dl'");
        EkRunTool(grade + "--format lustre '" + path + "/lustre.3dl'");
        EkRunTool(grade + "--format houdini '" + path + "/houdini.lut'");
        EkLutScript("LutSamples.py", "'" + path + "'");
        return path;
    }();
    return folder;
}

// The grid colours as 8-bit RGB, entry by entry in the record's order, run
// through ffmpeg's lut3d filter with nearest-point lookup.
std::string ffmpegLut3d(const std::string& lutPath, uint32_t n, const std::string& work)
{
    std::string pixels;
    for (uint32_t e = 0; e < n * n * n; ++e) {
        for (uint32_t index : {e / (n * n), e / n % n, e % n})
            pixels += char(std::lround(index * 255.0 / (n - 1)));
    }
    const std::string in = work + "/grid.rgb", out = work + "/graded.rgb";
    EkWriteFile(in, pixels);
    EkRunTool("ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(n * n) + "x" +
              std::to_string(n) + " -i '" + in + "' -vf \"lut3d=file='" + lutPath +
              "':interp=nearest\" -f rawvideo -pix_fmt rgb24 '" + out + "'");
    return EkReadFile(out);
}

} // namespace

// Every format converts, and its byte table is the one our python3 reference
// computes from the text; for the .cube and the 17-level flame .3dl, ffmpeg's
// lut3d gives the same grid colours within 1.
TEST(ReadLutFile, EveryFormatMatchesTheReference)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* file;
        uint32_t n;
        bool is3D;
        bool againstFfmpeg;
    } cases[] = {
        {"iridas.cube", 33, true, true}, {"flame.3dl", 17, true, true},
        {"lustre.3dl", 33, true, false}, {"ten.3dl", 17, true, false},
        {"grade.cms", 5, true, false},   {"curve.cms", 16, false, false},
        {"flag0.dxlut", 9, true, false}, {"flag1.dxlut", 9, true, false},
        {"grid.vf", 9, true, false},     {"curve.lut", 256, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = samples() + "/" + c.file;
        LutInfo lut;
        ASSERT_EQ(ReadLutFile(EkQs(path), &lut), EkOk);
        EXPECT_EQ(lut.N, c.n);
        EXPECT_EQ(lut.is3D, c.is3D);
        EXPECT_EQ(EkLutSummary(lut) + "\n", EkLutScript("LutReference.py", "'" + path + "'"));
        if (!c.againstFfmpeg)
            continue;
        const std::string graded = ffmpegLut3d(path, c.n, work);
        ASSERT_EQ(graded.size(), lut.table8.size());
        int worst = 0;
        for (size_t i = 0; i < graded.size(); ++i)
            worst = std::max(worst, std::abs(int(uint8_t(graded[i])) - int(lut.table8[i])));
        EXPECT_LE(worst, 1);
    }
}

// Values outside 0..1 are held there; they used to wrap in 8 bits.
TEST(ReadLutFile, ComponentsAreClampedToAByte)
{
    struct Case {
        float value;
        uint8_t byte;
    } cases[] = {
        {0.0f, 0},    {0.5f, 128},   {1.0f, 255},
        {1.01f, 255}, {1.07f, 255},  {-0.01f, 0},
        {-3.0f, 0},   {0.998f, 254}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LutComponentByte(c.value), c.byte) << c.value;

    // 1.07 and -0.01 as ociobakelut writes them.
    LutInfo lut;
    ASSERT_EQ(ReadLutFile(EkQs(samples() + "/iridas.cube"), &lut), EkOk);
    const auto [low, high] = std::minmax_element(lut.tableF.begin(), lut.tableF.end());
    EXPECT_LT(*low, 0.0f);
    EXPECT_GT(*high, 1.0f);
    for (size_t i = 0; i < lut.tableF.size(); ++i) {
        if (lut.tableF[i] <= 0.0f) {
            EXPECT_EQ(lut.table8[i], 0) << i;
        }
        else if (lut.tableF[i] >= 1.0f) {
            EXPECT_EQ(lut.table8[i], 255) << i;
        }
    }
}

// The depth of a .3dl comes from its Mesh line or its largest value; the
// levels from the shaper's last entry. 12-bit files read up to 1.0 and
// 10-bit files stay exact.
TEST(ReadLutFile, ThreeDlDepth)
{
    struct Case {
        const char* file;
        float largest;
    } cases[] = {{"flame.3dl", 1.0f}, {"lustre.3dl", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LutInfo lut;
        ASSERT_EQ(ReadLutFile(EkQs(samples() + "/" + c.file), &lut), EkOk);
        EXPECT_EQ(*std::max_element(lut.tableF.begin(), lut.tableF.end()), c.largest);
        EXPECT_EQ(lut.levels.back(), 1.0f);
    }

    const std::string path = EkFreshTestFolder() + "/exact.3dl";
    std::string text = "0 64 128 192 256 320 384 448 512 576 640 704 768 832 896 960 1023\n";
    text += "1023 0 512\n";
    EkWriteFile(path, text);
    LutInfo lut;
    ASSERT_EQ(ReadLutFile(EkQs(path), &lut), EkOk);
    EXPECT_EQ(lut.N, 17u);
    EXPECT_EQ(lut.levels[1], 64.0f / 1023.0f);
    EXPECT_EQ(lut.tableF[0], 1.0f);
    EXPECT_EQ(lut.tableF[1], 0.0f);
    EXPECT_EQ(lut.tableF[2], 512.0f / 1023.0f);
    EXPECT_EQ(lut.tableF[3], 0.0f);
}

// Files of the right suffix whose content does not fit, and the results for
// missing files, unknown suffixes and readers given another suffix.
TEST(ReadLutFile, BadInputIsRefused)
{
    const std::string work = EkFreshTestFolder();
    const auto file = [&](const std::string& name, const std::string& text) {
        EkWriteFile(work + "/" + name, text);
        return work + "/" + name;
    };
    struct Case {
        const char* name;
        std::string path;
        EkResult expected;
    } cases[] = {
        {"size line with a trailing blank", file("trailing.cube", "LUT_3D_SIZE 2 \n0 0 0\n"),
         EkErrUnexpected},
        {"vf sizes differ", file("sizes.vf", "grid_size 17 17 16\ndata\n0 0 0\n"), EkErrUnexpected},
        {"vf sizes of 0", file("zero.vf", "grid_size 0 0 0\ndata\n"), EkErrUnexpected},
        {"N of 0", file("zero.cube", "LUT_3D_SIZE 0\n0 0 0\n"), EkErrUnexpected},
        {"N of 1", file("one.cube", "LUT_3D_SIZE 1\n0 0 0\n"), EkErrUnexpected},
        {"N above the engine's 65", file("big.cube", "LUT_3D_SIZE 66\n0 0 0\n"), EkErrUnexpected},
        {"N of four billion", file("huge.cms", "LUT_3D_SIZE 4000000000\n"), EkErrUnexpected},
        {"curves beyond 32 bits", file("huge.lut", "LUT: 3 4000000000\n"), EkErrUnexpected},
        // Curve claims the rest of the file cannot hold are refused before allocating.
        {"lut curves beyond the file", file("claim.lut", "LUT: 3 1431655765\n"), EkErrUnexpected},
        {"cms curves beyond the file", file("claim.cms", "LUT_1D_SIZE 1431655765\n"),
         EkErrUnexpected},
        {"1-D cube", file("curve.cube", "LUT_1D_SIZE 16\n0 0 0\n"), EkErrUnexpected},
        {"houdini LUT: line", samples() + "/houdini.lut", EkErrUnexpected},
        {"cms keyword behind a comment sign", file("comment.cms", "#LUT_3D_SIZE 2\n0 0 0\n"),
         EkErrUnexpected},
        {"cube without entries", file("bare.cube", "LUT_3D_SIZE 2\n"), EkErrUnexpected},
        {"3dl without entries", file("bare.3dl", "0 1023\n"), EkErrUnexpected},
        {"vf without data line", file("nodata.vf", "grid_size 2 2 2\n0 0 0\n"), EkErrUnexpected},
        {"dxlut without size", file("nosize.dxlut", "BCHANNELFIRST 1\n"), EkErrUnexpected},
        {"missing file", work + "/absent.cube", EkErrFileOpen},
        {"unknown suffix", file("grade.txt", "LUT_3D_SIZE 2\n"), EkErrUnsupportedFileType},
        {"no suffix", file("grade", "LUT_3D_SIZE 2\n"), EkErrUnsupportedFileType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LutInfo lut;
        EXPECT_EQ(ReadLutFile(EkQs(c.path), &lut), c.expected);
    }
    EXPECT_EQ(ReadLutFile(EkQs(samples() + "/iridas.cube"), nullptr), EkErrUnexpected);

    const QString cube = EkQs(samples() + "/iridas.cube");
    LutInfo lut;
    for (const auto& reader : {Read3dlLut, ReadCmsFileLut, ReadDxLut, ReadTextLut, ReadVfLut})
        EXPECT_EQ(reader(cube, &lut), EkErrUnsupportedFileType);
    EXPECT_EQ(ReadCubeLut(EkQs(samples() + "/flame.3dl"), &lut), EkErrUnsupportedFileType);
    EXPECT_EQ(ReadCubeLut(EkQs(work + "/absent.cube"), &lut), EkErrFileOpen);
}

// Lines that are not quite entries, and files that end early.
TEST(ReadLutFile, EntryLines)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        const char* text;
        std::vector<float> firstEntries; // components in the record's order
    } cases[] = {
        // Red fastest: the second line is grid point (1, 0, 0), entry 4.
        {"cube order",
         "LUT_3D_SIZE 2\n0.1 0.2 0.3\n0.4 0.5 0.6\n",
         {0.1f, 0.2f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.4f, 0.5f, 0.6f}},
        // A leading blank makes four parts: the empty one is red.
        {"cube leading blank",
         "LUT_3D_SIZE 2\n0.1 0.2 0.3\n  0.4 0.5 0.6\n\n",
         {0.1f, 0.2f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.4f, 0.5f}},
        // As the first line it is not recognised: entries begin at the next.
        {"cube leading blank first",
         "LUT_3D_SIZE 2\n 0.4 0.5 0.6\n0.1 0.2 0.3\n",
         {0.1f, 0.2f, 0.3f}},
        // Fewer than 8 entries: the rest stay 0.
        {"cms short",
         "LUT_3D_SIZE 2\n0.1 0.2\n\n0.4\n",
         {0.1f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.4f, 0, 0}},
        {"cms ends at the size line", "LUT_3D_SIZE 2", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work + "/entries.cube";
        const std::string cms = work + "/entries.cms";
        const bool isCms = std::string(c.name).rfind("cms", 0) == 0;
        EkWriteFile(isCms ? cms : path, c.text);
        LutInfo lut;
        ASSERT_EQ(ReadLutFile(EkQs(isCms ? cms : path), &lut), EkOk);
        ASSERT_EQ(lut.tableF.size(), 24u);
        for (size_t i = 0; i < c.firstEntries.size(); ++i)
            EXPECT_EQ(lut.tableF[i], c.firstEntries[i]) << i;
    }
}

// 1024 points resampled to 256: the last level is 1 and the last point lies
// on the source's last segment at t = 1.
TEST(ReadLutFile, LongCurvesResampledTo256)
{
    const uint32_t n = 1024;
    std::vector<float> levels(n), red(n), green(n), blue(n);
    for (uint32_t i = 0; i < n; ++i) {
        levels[i] = float(i) * (1.0f / float(n - 1));
        red[i] = levels[i] * levels[i];
        green[i] = 1.0f - levels[i];
        blue[i] = 0.25f;
    }
    std::vector<float> outRed(256), outGreen(256), outBlue(256);
    ResampleLut1D(levels.data(), red.data(), green.data(), blue.data(), n, outRed.data(),
                  outGreen.data(), outBlue.data(), 256);
    const float t = (1.0f - levels[n - 2]) / (levels[n - 1] - levels[n - 2]);
    EXPECT_EQ(outRed[255], (red[n - 1] - red[n - 2]) * t + red[n - 2]);
    EXPECT_EQ(outGreen[0], 1.0f);
    EXPECT_NEAR(outRed[128], (128.0f / 255) * (128.0f / 255), 1e-5);
    EXPECT_EQ(outBlue[77], 0.25f);

    LutInfo lut;
    ASSERT_EQ(ReadLutFile(EkQs(samples() + "/curve.lut"), &lut), EkOk);
    EXPECT_EQ(lut.N, 256u);
    EXPECT_EQ(lut.levels[255], 1.0f);
    EXPECT_EQ(lut.table8.size(), 768u);
}
