/*
 * Generates engine LUT files with a short python script, alters chosen bytes and checks what
 * CEkLutFileReader makes of the result: its validity, the exact text it logs and the levels and
 * entries it returns. Entry bytes follow from their position, so the expected values are computed
 * and need no fixture files. In the table of cases each file is written before the log capture
 * starts, which leaves just the reader's own messages in it. The other tests cover an absent path
 * and the bundled cartoon table, whose known colours pin down the channel order.
 */
#include "engine/effects/color/EkLutFileReader.h"

#include "engine/core/text/EkString.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes an engine LUT file: N levels i / (N - 1) and the entry bytes i mod 251 behind the
// 48-byte header, then runs `edit` (python) on the bytearray `data` before it is saved.
void writeLut(const std::string& path, uint32_t n, const std::string& edit)
{
    // The header is the 8-byte signature, six 32-bit fields and two 64-bit offsets: 8 + 24 + 16 =
    // 48. The edits rely on these positions: version at 8, data type at 16, the 3D flag at 20,
    // levels from 48.
    const std::string script =
        "import struct, sys\n"
        "n = int(sys.argv[2])\n"
        "data = bytearray(b'.XS-LUT ' + struct.pack('<IIIIIIQQ', 1, n, 0, 1, 0, 0, 48, "
        "48 + 4 * n))\n"
        "data += b''.join(struct.pack('<f', i / max(n - 1, 1)) for i in range(n))\n"
        "data += bytes(i % 251 for i in range(3 * n ** 3))\n" +
        edit + "\nopen(sys.argv[1], 'wb').write(data)\n";
    int status = 0;
    EkReadCommandOutput(EkPythonCommand(script, "'" + path + "' " + std::to_string(n)), &status);
    // A failure here returns from this helper alone; the calling test runs on.
    ASSERT_EQ(status, 0);
}

CEkString enginePath(const std::string& path)
{
    return CEkString(path.c_str());
}

} // namespace

// Each file with its validity and the one line it logs, or silence.
TEST(EkLutFileReader, ValidityAndMessagesOfEachFile)
{
    const std::string work = EkFreshTestFolder();
    // For 17 levels there are 17 x 4 = 68 level bytes, then 3 x 17^3 = 14739 entry bytes, or 3 x
    // 17 = 51 in one dimension. The infinite level is the last one (64 / 4 = 16), where it still
    // rises above its neighbour, so a check of the order alone would let it pass.
    const struct Case {
        const char* name;
        uint32_t n;
        const char* edit;
        bool valid, is3D;
        const char* message;
    } cases[] = {
        {"good-17", 17, "", true, true, ""},
        {"good-33", 33, "", true, true, ""},
        {"good-65", 65, "", true, true, ""},
        {"bad-signature", 17, "data[0:1] = b'X'", false, true, "Invalid lut file signature!"},
        {"version-2", 17, "data[8:12] = struct.pack('<I', 2)", false, true, ""},
        {"n-66", 66, "", false, true, ""},
        {"data-type-1", 17, "data[16:20] = struct.pack('<I', 1)", false, true, ""},
        {"truncated-levels", 17, "data = data[:48 + 30]", false, true,
         "Failed to read lut level values!"},
        {"truncated-table", 17, "data = data[:-2]", false, true, "Failed to read lut data!"},
        {"one-dimensional", 17, "data[20:24] = struct.pack('<I', 0); data = data[:48 + 68 + 51]",
         true, false, ""},
        // Levels the effect's shaper would divide by zero on.
        {"level-repeated", 17, "data[48 + 8:48 + 12] = data[48 + 4:48 + 8]", false, true,
         "Invalid lut level values!"},
        {"level-falling", 17, "data[48 + 4:48 + 8] = struct.pack('<f', -0.5)", false, true,
         "Invalid lut level values!"},
        {"level-nan", 17, "data[48 + 20:48 + 24] = struct.pack('<f', float('nan'))", false, true,
         "Invalid lut level values!"},
        {"level-infinite", 17, "data[48 + 64:48 + 68] = struct.pack('<f', float('inf'))", false,
         true, "Invalid lut level values!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work + "/" + c.name + ".xslut";
        writeLut(path, c.n, c.edit);
        EkLogCapture log;
        const CEkLutFileReader reader(enginePath(path));
        EXPECT_EQ(reader.isValid(), c.valid);
        // The whole text is compared, so an extra line fails as well.
        EXPECT_EQ(log.text(), *c.message ? std::string(c.message) + "\n" : "");
        // A rejected file is not asked for is3D, so that column has no effect in its row.
        if (!c.valid) {
            EXPECT_EQ(reader.size(), 0u);
            EXPECT_EQ(reader.levelValues(), nullptr);
            EXPECT_EQ(reader.data(), nullptr);
            continue;
        }
        EXPECT_EQ(reader.is3D(), c.is3D);
        ASSERT_EQ(reader.size(), c.n);
        EXPECT_EQ(reader.levelValues()[c.n - 1], 1.0f);
        // For 17 levels in 3D the probes are bytes 0, 7369 and 14738, expected to be 0, 90 and
        // 180.
        const size_t bytes = 3 * (c.is3D ? size_t(c.n) * c.n * c.n : c.n);
        for (size_t i : {size_t(0), bytes / 2, bytes - 1})
            EXPECT_EQ(reader.data()[i], uint8_t(i % 251)) << i;
    }
}

TEST(EkLutFileReader, MissingFileIsReported)
{
    const std::string path = EkFreshTestFolder() + "/absent.xslut";
    EkLogCapture log;
    EXPECT_FALSE(CEkLutFileReader(enginePath(path)).isValid());
    EXPECT_EQ(log.text(), "Failed to open lut file " + path + "\n");
}

// The bundled cartoon table holds its grading: black and white stay, mid grey lands on the
// curve and saturated reds lose their green and blue.
TEST(EkLutFileReader, CartoonResourceReadsBackItsGrading)
{
    const CEkLutFileReader reader(CEkString(":/videoeffect/assets/cartoon.xslut"));
    ASSERT_TRUE(reader.isValid());
    EXPECT_TRUE(reader.is3D());
    ASSERT_EQ(reader.size(), 17u);
    for (uint32_t i = 0; i < 17; ++i)
        EXPECT_FLOAT_EQ(reader.levelValues()[i], float(i) / 16.0f) << i;
    const struct {
        uint32_t r, g, b;
        std::vector<uint8_t> expected;
    } anchors[] = {
        {0, 0, 0, {0, 0, 0}},    {16, 16, 16, {255, 255, 255}}, {8, 8, 8, {149, 149, 149}},
        {16, 0, 0, {255, 0, 0}}, {8, 0, 0, {190, 0, 0}},
    };
    for (const auto& anchor : anchors) {
        // Blue runs fastest and red slowest: {8, 0, 0} is entry 8 x 17 x 17 = 2312, at byte 6936.
        const uint8_t* entry = reader.data() + ((anchor.r * 17 + anchor.g) * 17 + anchor.b) * 3;
        EXPECT_EQ(std::vector<uint8_t>(entry, entry + 3), anchor.expected)
            << anchor.r << "," << anchor.g << "," << anchor.b;
    }
}
