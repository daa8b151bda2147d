/*
 * Checks writeXsLut from two sides: python3 unpacks the bytes of made-up tables, and EkLoadLutFile
 * reads back a table that came through ReadLutFile. The first side fixes the layout without the
 * project's own reader, the second shows that reader and writer agree on real content.
 */
#include "tools/lutconv/LutInfo.h"

#include "tests/tools/lutconv/LutTestSupport.h"
#include "tools/lutconv/ReadLutFile.h"
#include "tools/lutconv/format/EkLutFile.h"

// The written bytes as python3's struct module reads them: header, offsets,
// levels and entries right after them; 14,855 bytes for a 17-level table.
TEST(LutInfo, WriteXsLutLayout)
{
    const std::string work = EkFreshTestFolder();
    const auto make = [](uint32_t n, bool is3D) {
        LutInfo lut;
        lut.is3D = is3D;
        lut.N = n;
        for (uint32_t i = 0; i < n; ++i)
            lut.levels.push_back(float(i) / float(n - 1));
        const size_t components = 3 * (is3D ? size_t(n) * n * n : n);
        // The bytes run 0 to 252 and start over, a period that shares no factor with 3 or 256, so
        // entries that are shifted or dropped no longer match the script's count.
        for (size_t i = 0; i < components; ++i)
            lut.table8.push_back(uint8_t(i % 253));
        return lut;
    };
    // For 65 levels the entries begin at 48 + 4 * 65 = 308 and take 3 * 65^3 = 823,875 bytes,
    // 824,183 in all. Curves hold only 3 * N bytes.
    struct Case {
        uint32_t n;
        bool is3D;
        uint32_t version;
        const char* expected;
    } cases[] = {
        {17, true, 1, "14855 .XS-LUT  1 17 0 1 0 0 48 116 1.0 ok"},
        {65, true, 1, "824183 .XS-LUT  1 65 0 1 0 0 48 308 1.0 ok"},
        {256, false, 10, "1840 .XS-LUT  10 256 0 0 0 0 48 1072 1.0 ok"},
    };
    // print puts a blank after the signature, which itself ends in one, hence the two blanks in
    // the expected lines.
    const char* script = R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
fields = struct.unpack('<8sIIIIIIQQ', data[:48])
n, levels = fields[2], fields[7]
last = struct.unpack_from('<f', data, levels + 4 * (n - 1))[0]
entries = data[fields[8]:]
ok = all(b == i % 253 for i, b in enumerate(entries)) and fields[8] == levels + 4 * n
print(len(data), fields[0].decode(), *fields[1:], last, 'ok' if ok else 'bad'))";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::string path = work + "/" + std::to_string(c.n) + ".xslut";
        EXPECT_EQ(make(c.n, c.is3D).writeXsLut(c.version, EkQs(path)), EkOk);
        EXPECT_EQ(EkReadCommandOutput(EkPythonCommand(script, "'" + path + "'")),
                  std::string(c.expected) + "\n");
    }
    // The writer does not create a missing folder.
    EXPECT_EQ(make(2, true).writeXsLut(1, EkQs(work + "/absent/x.xslut")), EkErrFileOpen);
}

// A baked .cube converted and read back by the engine's own reading.
TEST(LutInfo, EngineReadsWhatIsWritten)
{
    const std::string work = EkFreshTestFolder();
    EkRunTool("ociobakelut --slope 0.9 1.1 1.0 --format iridas_cube --cubesize 17 '" + work +
              "/in.cube'");
    LutInfo lut;
    ASSERT_EQ(ReadLutFile(EkQs(work + "/in.cube"), &lut), EkOk);
    ASSERT_EQ(lut.writeXsLut(1, EkQs(work + "/out.xslut")), EkOk);
    SEkLutFileData read;
    ASSERT_TRUE(EkLoadLutFile(EkStr(work + "/out.xslut"), &read));
    EXPECT_TRUE(read.is3D);
    EXPECT_EQ(read.levels, lut.levels);
    EXPECT_EQ(read.entries, lut.table8);
}
