/*
 * Checks that the bundled .xslut resources still match the grading texts they belong to, and that
 * broken gradings are refused. A grading is read with LutReadGrading, applied to the levels of
 * each grid point with LutApplyGrading, turned into bytes with LutComponentByte and compared with
 * the entry stored in the resource. As that comparison uses the project's own arithmetic,
 * hand-worked points and the look of mid grey check the results separately.
 */
#include "tools/lutconv/grading/LutGrading.h"

#include "engine/io/files/EkFile.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/format/EkLutFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const char kCartoonLut[] = ":/videoeffect/assets/cartoon.xslut";
// Lies outside the signs -1, 0 and 1, so it cannot be mistaken for an expected one.
constexpr int kAny = 9;

LutGrading cartoonGrading()
{
    LutGrading grading;
    // A fatal assertion is not possible in a function that returns a value, so a failed read is
    // recorded and the grading is returned as it stands.
    EXPECT_EQ(
        LutReadGrading(QString(EkBuildPath("EK_LUT_GRADINGS")) + "/cartoon.grading", &grading),
        EkOk);
    return grading;
}

// The baked entry of grid point (r, g, b) of an N-level table.
const uint8_t* entryOf(const SEkLutFileData& lut, uint32_t r, uint32_t g, uint32_t b)
{
    // Blue runs fastest and red slowest: with 17 levels, point (8, 0, 0) is entry 8 * 289 = 2312,
    // at byte 6936. The indices must be below the level count, and the pointer is good only while
    // lut.entries is alive and unchanged.
    const size_t n = lut.levels.size();
    return &lut.entries[((r * n + g) * n + b) * 3];
}

} // namespace

TEST(LutGrading, CartoonResourcePassesTheEnginesChecks)
{
    CEkFile file{CEkString(kCartoonLut)};
    ASSERT_TRUE(file.open(CEkIODevice::ReadOnly));
    // 48 bytes of header, 68 of levels and 3 * 4913 = 14,739 of entries, with nothing after them.
    EXPECT_EQ(file.size(), 14855);

    SEkLutFileData lut;
    ASSERT_TRUE(EkLoadLutFile(CEkString(kCartoonLut), &lut));
    EXPECT_EQ(lut.version, 1u);
    EXPECT_TRUE(lut.is3D);
    ASSERT_EQ(lut.levels.size(), 17u);
    for (size_t i = 0; i < 17; ++i)
        EXPECT_FLOAT_EQ(lut.levels[i], float(i) / 16.0f) << i;
    EXPECT_EQ(lut.entries.size(), 3u * 17 * 17 * 17);
}

TEST(LutGrading, CartoonResourceReadsBackItsGrading)
{
    const LutGrading grading = cartoonGrading();
    EXPECT_EQ(grading.levelCount, 17u);
    SEkLutFileData lut;
    ASSERT_TRUE(EkLoadLutFile(CEkString(kCartoonLut), &lut));
    ASSERT_EQ(lut.entries.size(), 3u * 17 * 17 * 17);

    // Points worked by hand from the grading: black and white stay, mid grey
    // lands on the curve (0.585) with no saturation change, and saturated
    // reds lose their green and blue to the saturation boost.
    const struct {
        // Index 8 of 0 to 16 is level 0.5. The curve's 0.585 times 255 is 149.2, which is stored
        // as 149.
        uint32_t r, g, b;
        uint8_t expected[3];
    } anchors[] = {
        {0, 0, 0, {0, 0, 0}},    {16, 16, 16, {255, 255, 255}}, {8, 8, 8, {149, 149, 149}},
        {16, 0, 0, {255, 0, 0}}, {8, 0, 0, {190, 0, 0}},
    };
    for (const auto& anchor : anchors) {
        const uint8_t* entry = entryOf(lut, anchor.r, anchor.g, anchor.b);
        EXPECT_EQ(std::vector<uint8_t>(entry, entry + 3),
                  std::vector<uint8_t>(anchor.expected, anchor.expected + 3))
            << anchor.r << "," << anchor.g << "," << anchor.b;
    }

    // Every grid point is the grading of its levels.
    for (uint32_t r = 0; r < 17; ++r)
        for (uint32_t g = 0; g < 17; ++g)
            for (uint32_t b = 0; b < 17; ++b) {
                // The levels come from the file, so the grading starts from the very floats stored
                // there. LutApplyGrading works in place, which is why rgb is set anew for each
                // point.
                float rgb[3] = {lut.levels[r], lut.levels[g], lut.levels[b]};
                LutApplyGrading(grading, rgb);
                const uint8_t* entry = entryOf(lut, r, g, b);
                // Bytes must match exactly, so a change to the grading text or to the arithmetic
                // that moves even one byte needs the resource baked again.
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(entry[c], LutComponentByte(rgb[c])) << r << "," << g << "," << b;
            }
}

// A table can match its grading and still have the wrong tint, so mid grey is also checked for the
// direction of its look.
TEST(LutGrading, BundledTablesAreTheirGradingsWithTheirLooks)
{
    const struct {
        const char* name;
        // The baked mid grey's red over blue, green over the mean of red and
        // blue, and green over mid grey, each as a sign; kAny where the look
        // does not say.
        int warmth, greenness, lift;
    } tables[] = {
        {"beauty_preprocess", 1, kAny, kAny},
        {"beauty_whiten", 0, 0, 1},
        {"beauty_redden", 1, -1, kAny},
        // Eyes: lighter, colours kept; teeth: less yellow, lighter.
        {"brighten_eyes", 0, 0, 1},
        {"whiten_teeth", -1, kAny, 1},
    };
    for (const auto& table : tables) {
        const std::string name = table.name;
        LutGrading grading;
        ASSERT_EQ(LutReadGrading(QString(EkBuildPath("EK_LUT_GRADINGS")) + "/" +
                                     QString::fromStdString(name) + ".grading",
                                 &grading),
                  EkOk)
            << name;
        SEkLutFileData lut;
        ASSERT_TRUE(
            EkLoadLutFile(CEkString((":/videoeffect/assets/" + name + ".xslut").c_str()), &lut))
            << name;
        ASSERT_EQ(lut.levels.size(), 17u) << name;
        for (uint32_t r = 0; r < 17; ++r)
            for (uint32_t g = 0; g < 17; ++g)
                for (uint32_t b = 0; b < 17; ++b) {
                    float rgb[3] = {lut.levels[r], lut.levels[g], lut.levels[b]};
                    LutApplyGrading(grading, rgb);
                    const uint8_t* entry = entryOf(lut, r, g, b);
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(entry[c], LutComponentByte(rgb[c])) << name;
                }
        const uint8_t* grey = entryOf(lut, 8, 8, 8);
        // A difference of 1 either way counts as none, so rounding to bytes does not pass for a
        // tint.
        const auto sign = [](int value) { return value > 1 ? 1 : value < -1 ? -1 : 0; };
        // Green is doubled to compare it with the mean of red and blue without a division. A grey
        // of (150, 148, 149) gives 1, -3 and 20, so the signs are 0, -1 and 1. Ungraded mid grey
        // is 128, the base for the lift.
        const int signs[3] = {sign(int(grey[0]) - int(grey[2])),
                              sign(2 * int(grey[1]) - int(grey[0]) - int(grey[2])),
                              sign(int(grey[1]) - 128)};
        const int expected[3] = {table.warmth, table.greenness, table.lift};
        for (int i = 0; i < 3; ++i) {
            if (expected[i] != kAny) {
                EXPECT_EQ(signs[i], expected[i]) << name << " look " << i;
            }
        }
    }
}

// Each text breaks one rule: known keys only, a curve from input 0 to input 1 with rising inputs,
// a whole number of levels, and the full count of numbers for a key.
TEST(LutGrading, BrokenGradingsAreRefused)
{
    const std::string work = EkFreshTestFolder();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"unknown key", "levels 17\npoint 0 0\npoint 1 1\ngamma 2\n"},
        {"curve not reaching 1", "levels 17\npoint 0 0\npoint 0.5 1\n"},
        {"curve not from 0", "levels 17\npoint 0.1 0\npoint 1 1\n"},
        {"falling inputs", "levels 17\npoint 0 0\npoint 0.6 0.5\npoint 0.4 0.6\npoint 1 1\n"},
        {"fractional levels", "levels 16.5\npoint 0 0\npoint 1 1\n"},
        {"missing number", "levels 17\npoint 0\npoint 1 1\n"},
        {"gain of two channels", "levels 17\npoint 0 0\npoint 1 1\ngain 1 1\n"},
    };
    for (const auto& broken : cases) {
        const std::string path = work + "/broken.grading";
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before it is read. The next case overwrites it.
        std::ofstream(path) << broken.text;
        LutGrading grading;
        // A marker value: it must survive the failed read, so a refused text does not reach the
        // caller's saturation.
        grading.saturation = 7.0f;
        EXPECT_EQ(LutReadGrading(QString::fromStdString(path), &grading), EkErrInvalidArg)
            << broken.name;
        EXPECT_EQ(grading.saturation, 7.0f) << broken.name;
    }
    LutGrading grading;
    EXPECT_EQ(LutReadGrading(QString::fromStdString(work + "/absent.grading"), &grading),
              EkErrFileOpen);

    // Levels the engine cannot hold are refused when baking.
    LutInfo lut;
    // One more than the 65 levels the engine takes. The curve is a valid straight line, so the
    // level count is what gets this grading refused.
    grading.levelCount = 66;
    grading.curve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // Any negative result counts as a refusal here; the test does not tie itself to one error
    // code.
    EXPECT_LT(LutBakeGrading(grading, &lut), 0);
}
