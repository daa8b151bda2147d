/*
 * Feeds EkLoadLutFile files built by python3 and checks its result, the record it fills and the
 * exact text it logs. writeLut makes a well-formed file and can then damage or rearrange it with a
 * snippet of python, while expectedEntries repeats the same byte pattern on the C++ side. Because
 * the project's own writer is not involved, a mistake shared by reader and writer cannot hide
 * here.
 */
#include "tools/lutconv/format/EkLutFile.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

namespace {

// Writes an engine LUT file with python3's struct module: header fields,
// levels i / (N - 1) and the entry bytes i mod 251, with `edit` (python) run
// on the bytearray `data` before it is saved.
void writeLut(const std::string& path, uint32_t version, uint32_t n, uint32_t dataType,
              uint32_t is3D, const std::string& edit = "")
{
    // The edit runs in the script's own scope after data is complete, so it may change bytes in
    // place or assign a shorter data. max(n - 1, 1) keeps a file of one level from dividing by
    // zero; its only level is 0.
    const std::string script =
        "import struct, sys\n"
        "version, n, dtype, is3d = map(int, sys.argv[2:6])\n"
        "entries = 3 * (n ** 3 if is3d else n)\n"
        "data = bytearray(b'.XS-LUT ' + struct.pack('<IIIIII', version, n, dtype, is3d, 0, 0))\n"
        "data += struct.pack('<QQ', 48, 48 + 4 * n)\n"
        "data += b''.join(struct.pack('<f', i / max(n - 1, 1)) for i in range(n))\n"
        "data += bytes(i % 251 for i in range(entries))\n" +
        edit + "\nopen(sys.argv[1], 'wb').write(data)\n";
    int status = 0;
    EkReadCommandOutput(EkPythonCommand(script, "'" + path + "' " + std::to_string(version) + " " +
                                                    std::to_string(n) + " " +
                                                    std::to_string(dataType) + " " +
                                                    std::to_string(is3D)),
                        &status);
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(status, 0);
}

// The modulus has to stay the same as in writeLut's script: entry byte 251 is 0 again, 252 is 1.
std::vector<uint8_t> expectedEntries(size_t count, size_t skip = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i + skip) % 251);
    return bytes;
}

} // namespace

// What the engine takes and what it skips: only version 1, data type 0 and
// 1 to 65 levels; skipped files say nothing, broken ones say why.
TEST(EkLutFile, EngineReadingChecks)
{
    const std::string work = EkFreshTestFolder();
    // With 17 levels the header ends at 48 and the levels at 116, so the cuts fall in different
    // parts: 30 bytes end inside the header, 60 leave three levels, and one byte less than the
    // whole leaves the table short.
    struct Case {
        const char* name;
        uint32_t version, n, dataType, is3D;
        const char* edit;
        bool valid;
        const char* message;
    } cases[] = {
        {"v1-17", 1, 17, 0, 1, "", true, ""},
        {"v2", 2, 17, 0, 1, "", false, ""},
        {"v10", 10, 17, 0, 1, "", false, ""},
        {"n65", 1, 65, 0, 1, "", true, ""},
        {"n66", 1, 66, 0, 1, "", false, ""},
        {"n0", 1, 0, 0, 1, "", false, ""},
        {"n1", 1, 1, 0, 1, "", true, ""},
        {"type1", 1, 17, 1, 1, "", false, ""},
        {"curves", 1, 17, 0, 0, "", true, ""},
        {"curves-256", 1, 256, 0, 0, "", false, ""},
        // The data offset field is not consulted.
        {"data-offset-wrong", 1, 17, 0, 1, "data[40:48] = struct.pack('<Q', 9999)", true, ""},
        {"signature", 1, 17, 0, 1, "data[1:2] = b'Y'", false, "Invalid lut file signature!"},
        {"short-signature", 1, 17, 0, 1, "data = data[:5]", false, ""},
        {"short-header", 1, 17, 0, 1, "data = data[:30]", false, "Failed to read lut file header!"},
        {"short-levels", 1, 17, 0, 1, "data = data[:60]", false,
         "Failed to read lut level values!"},
        {"short-table", 1, 17, 0, 1, "data = data[:-1]", false, "Failed to read lut data!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work + "/" + c.name + ".xslut";
        writeLut(path, c.version, c.n, c.dataType, c.is3D, c.edit);
        EkLogCapture log;
        SEkLutFileData lut;
        EXPECT_EQ(EkLoadLutFile(EkStr(path), &lut), c.valid);
        // The whole log is compared, so an extra message fails too, and an empty message means
        // that nothing may be logged.
        EXPECT_EQ(log.text(), *c.message ? std::string(c.message) + "\n" : "");
        if (!c.valid) {
            // This holds even for the file with the short table, whose levels were complete: a
            // refused file leaves no levels in the record.
            EXPECT_TRUE(lut.levels.empty());
            continue;
        }
        EXPECT_EQ(lut.version, 1u);
        EXPECT_EQ(lut.is3D, c.is3D != 0);
        ASSERT_EQ(lut.levels.size(), c.n);
        // Levels are i / (N - 1), so the last is 1, except in the file with a single level, where
        // it is 0.
        EXPECT_EQ(lut.levels.back(), c.n > 1 ? 1.0f : 0.0f);
        const size_t points = c.is3D ? size_t(c.n) * c.n * c.n : c.n;
        EXPECT_EQ(lut.entries, expectedEntries(3 * points));
    }
}

// Entries are taken right after the level table: a file whose entries sit
// elsewhere (as its data offset says) is read from the wrong place.
TEST(EkLutFile, EntriesMustFollowTheLevels)
{
    const std::string path = EkFreshTestFolder() + "/gap.xslut";
    // Five levels end at 48 + 20 = 68. Sixteen marker bytes, 200 to 215, go in there, and the
    // offset field at bytes 40 to 47 is moved on to 84, where the real entries now start.
    writeLut(path, 1, 5, 0, 1,
             "data = data[:48 + 20] + bytes(range(200, 216)) + data[48 + 20:]\n"
             "data[40:48] = struct.pack('<Q', 48 + 20 + 16)");
    SEkLutFileData lut;
    ASSERT_TRUE(EkLoadLutFile(EkStr(path), &lut));
    std::vector<uint8_t> shifted(16);
    for (int i = 0; i < 16; ++i)
        shifted[size_t(i)] = uint8_t(200 + i);
    // The reader takes 3 * 125 = 375 bytes from 68 on: the 16 markers and the first 359 real
    // entries. The last 16 bytes of the file stay unread without an error.
    const std::vector<uint8_t> rest = expectedEntries(3 * 125 - 16);
    shifted.insert(shifted.end(), rest.begin(), rest.end());
    EXPECT_EQ(lut.entries, shifted);
}

// A missing file is logged with its path, unlike a file of an unsupported version, which is
// skipped in silence.
TEST(EkLutFile, MissingFileIsReported)
{
    const std::string path = EkFreshTestFolder() + "/absent.xslut";
    EkLogCapture log;
    SEkLutFileData lut;
    EXPECT_FALSE(EkLoadLutFile(EkStr(path), &lut));
    EXPECT_EQ(log.text(), "Failed to open lut file " + path + "\n");
}
