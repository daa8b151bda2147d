#include "engine/io/resources/EkPackedAssetFile.h"

#include "engine/io/zip/EkZipWriter.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a packed asset file the way an outside reader would: header, padding,
// segment table, inversion. It writes the restored ZIP to argv[2] and prints
// one "key value..." line per finding.
const char* const kReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
version, offset, kind = struct.unpack('<III', data[4:16])
print('magic', data[:4].decode('latin-1'))
print('version', version)
print('offset', offset)
print('type', kind)
print('padding', int(data[16:offset] == b' ' * (offset - 16)))
payload = data[offset:]
if version >= 2:
    size = struct.unpack('<I', payload[:4])[0]
    count = (size - 4) // 12
    print('tablesize', int(size == 4 + 12 * count))
    table = [struct.unpack('<III', payload[4 + 12 * k:16 + 12 * k]) for k in range(count)]
    body = bytearray(payload[size:])
    end = 0
    for o, l, f in table:
        print('entry', o, l, f)
        if o != end or f not in (0, 1):
            print('broken', o)
        end = o + l
        if f == 1:
            body[o:o + l] = bytes(255 - b for b in body[o:o + l])
    print('covered', int(end == len(body)))
    # Every "PK" at an even offset (with a byte after it) starts a plain run.
    starts = {o for o, l, f in table if f == 0}
    marks = {i for i in range(0, len(body) - 2, 2) if body[i:i + 2] == b'PK'}
    reached = {i for i in marks if any(o <= i < o + l for o, l, f in table if f == 0)}
    print('marks', int(starts <= marks and reached == marks))
    payload = bytes(body)
at = payload.rfind(b'PK\x05\x06')
print('centraldirectory', struct.unpack('<I', payload[at + 16:at + 20])[0])
open(sys.argv[2], 'wb').write(payload)
)PY";

// Archives the files of a folder in name order: out, "stored" or
// "deflated", folder.
const char* const kPythonZip = R"PY(
import os, sys, zipfile
out, method, folder = sys.argv[1:4]
compression = zipfile.ZIP_STORED if method == 'stored' else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(out, 'w', compression) as archive:
    for name in sorted(os.listdir(folder)):
        archive.write(os.path.join(folder, name), name)
)PY";

enum class EZipTool { InfoZip, Python, Engine };
using Entries = std::vector<std::pair<std::string, std::string>>;
using Entry = std::tuple<uint32_t, uint32_t, uint32_t>;

struct SDecoded {
    std::string magic;
    uint32_t version = 0, offset = 0, type = 0, centralDirectory = 0;
    bool padding = false, tableSize = false, covered = false, marks = false, broken = false;
    std::vector<Entry> entries;
};

std::string repeated(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EkPackedAssetFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = EkFreshTestFolder();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // An archive of (name, content) entries made by Info-ZIP or python3's
    // zipfile, stored or deflated, without extra fields, so offsets are
    // known; or by the engine's own writer, which deflates every entry.
    fs::path makeZip(const std::string& name, EZipTool tool, const Entries& entries,
                     bool store = true)
    {
        const fs::path zip = m_folder / name;
        if (tool == EZipTool::Engine) {
            CEkZipWriter writer(CEkString(zip.c_str()), CEkIODevice::WriteOnly);
            for (const auto& [entryName, content] : entries)
                writer.addEntry(CEkZipWriter::File, CEkString(entryName.c_str()),
                                CEkByteArray(content.data(), int(content.size())));
            writer.close();
            EXPECT_EQ(writer.status(), CEkZipWriter::NoError);
            return zip;
        }
        const fs::path in = m_folder / "in";
        fs::create_directories(in);
        std::string names;
        for (const auto& [entryName, content] : entries) {
            EkResourceTest::writeFile(in / entryName, content);
            names += " '" + entryName + "'";
        }
        const std::string command =
            tool == EZipTool::InfoZip
                ? "cd '" + in.string() + "' && zip -q -X " + (store ? "-0 '" : "-9 '") +
                      zip.string() + "'" + names
                : EkPythonCommand(kPythonZip, "'" + zip.string() + "' " +
                                                  (store ? "stored '" : "deflated '") +
                                                  in.string() + "'");
        int status = -1;
        EkReadCommandOutput(command, &status);
        EXPECT_EQ(status, 0);
        fs::remove_all(in);
        return zip;
    }

    int write(const fs::path& zip, const fs::path& output, uint32_t version, uint32_t offset = 16,
              uint32_t type = 13)
    {
        SEkPackedAssetHeader header;
        header.version = version;
        header.payloadOffset = offset;
        header.assetType = type;
        return EkWritePackedAssetFile(CEkString(zip.c_str()), CEkString(output.c_str()), header);
    }

    // Decodes with the independent reader; the restored ZIP lands beside.
    SDecoded decode(const fs::path& package, const fs::path& restored)
    {
        int status = -1;
        const std::string out = EkReadCommandOutput(
            EkPythonCommand(kReader, "'" + package.string() + "' '" + restored.string() + "'"),
            &status);
        EXPECT_EQ(status, 0) << out;
        SDecoded d;
        std::istringstream lines(out);
        for (std::string key; lines >> key;) {
            if (key == "magic") {
                lines >> d.magic;
            }
            else if (key == "entry") {
                uint32_t o, l, f;
                lines >> o >> l >> f;
                d.entries.emplace_back(o, l, f);
            }
            else {
                uint32_t value = 0;
                lines >> value;
                if (key == "version")
                    d.version = value;
                if (key == "offset")
                    d.offset = value;
                if (key == "type")
                    d.type = value;
                if (key == "centraldirectory")
                    d.centralDirectory = value;
                if (key == "padding")
                    d.padding = value;
                if (key == "tablesize")
                    d.tableSize = value;
                if (key == "covered")
                    d.covered = value;
                if (key == "marks")
                    d.marks = value;
                if (key == "broken")
                    d.broken = true;
            }
        }
        return d;
    }

    void expectValidZip(const fs::path& zip)
    {
        int status = -1;
        const std::string out =
            EkReadCommandOutput("unzip -t '" + zip.string() + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
    }

    fs::path m_folder;
};

TEST_F(EkPackedAssetFileTest, VersionOneCarriesTheZipUnchanged)
{
    const fs::path zip =
        makeZip("v1.zip", EZipTool::Engine, {{"f0", "hello"}, {"f1", "world, world"}});
    for (uint32_t offset : {16u, 24u}) {
        SCOPED_TRACE(offset);
        const fs::path package = m_folder / "v1.ekap";
        const fs::path restored = m_folder / "v1.restored.zip";
        ASSERT_EQ(write(zip, package, 1, offset, 7), 0);
        const SDecoded d = decode(package, restored);
        EXPECT_EQ(d.magic, "EKAP");
        EXPECT_EQ(d.version, 1u);
        EXPECT_EQ(d.offset, offset);
        EXPECT_EQ(d.type, 7u);
        EXPECT_TRUE(d.padding);
        EXPECT_EQ(readFile(restored), readFile(zip));
        expectValidZip(restored);
    }
}

TEST_F(EkPackedAssetFileTest, VersionTwoTableForAKnownLayout)
{
    // Two stored one-byte files: local headers of 36 bytes at 0 and 36, the
    // central directory at 72.
    const fs::path zip = makeZip("small.zip", EZipTool::InfoZip, {{"a.txt", "x"}, {"b.txt", "y"}});
    const fs::path package = m_folder / "small.ekap";
    ASSERT_EQ(write(zip, package, 2), 0);
    const SDecoded d = decode(package, m_folder / "small.restored.zip");
    const uint32_t n = uint32_t(fs::file_size(zip));
    ASSERT_EQ(d.centralDirectory, 72u);
    const std::vector<Entry> expected = {
        {0, 20, 0}, {20, 16, 1}, {36, 20, 0}, {56, 16, 1}, {72, n - 72, 0}};
    EXPECT_EQ(d.entries, expected);
    EXPECT_EQ(readFile(m_folder / "small.restored.zip"), readFile(zip));
}

TEST_F(EkPackedAssetFileTest, VersionTwoRestoresByteForByte)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + " PKPK\n";
    // "PK" at an even offset right where a plain run ends starts the next
    // one: the empty gap between them belongs in front of it. Local headers
    // are 30 bytes plus the name, so a one-byte lead before "PKPK..." data
    // after a five-byte name, or a name of "PK"s, lines the marks up.
    const std::string marks = "x" + repeated("PK", 40);
    const std::string markName = repeated("PK", 12);
    const struct {
        const char* name;
        EZipTool tool;
        Entries entries;
        bool store;
    } zips[] = {
        {"even.zip", EZipTool::InfoZip, {{"a.txt", "x"}, {"b.txt", "y"}}, true},
        // One byte more: the central directory at an odd offset.
        {"odd.zip", EZipTool::InfoZip, {{"a.txt", "xy"}}, true},
        {"marks.zip",
         EZipTool::InfoZip,
         {{"a.txt", "PKPKPKPK"}, {"b.txt", "a" + repeated("PK", 15)}, {"c.txt", text}},
         true},
        {"marks-even.zip", EZipTool::InfoZip, {{"a.txt", marks}, {"b.txt", marks}}, true},
        {"deflated.zip", EZipTool::InfoZip, {{"a.txt", text}, {"b.txt", text + text}}, false},
        {"python.zip", EZipTool::Python, {{"a.txt", marks}, {markName, "y"}}, true},
        {"python-deflated.zip", EZipTool::Python, {{"a.txt", text}, {"b.txt", "PKPK"}}, false},
        // The engine's own archives, central directories at 1030 and 985.
        {"engine.zip",
         EZipTool::Engine,
         {{"f0", text}, {"f1", "PKPKPK"}, {"f2", std::string(1000, 'P')}},
         false},
        {"engine2.zip", EZipTool::Engine, {{"f0", "a"}, {"f1", text + "x"}}, false},
        {"engine-marks.zip", EZipTool::Engine, {{markName, "a"}, {"f1", marks}}, false},
    };
    std::vector<fs::path> inputs;
    for (const auto& z : zips)
        inputs.push_back(makeZip(z.name, z.tool, z.entries, z.store));
    for (const fs::path& zip : inputs) {
        SCOPED_TRACE(zip.filename().string());
        const fs::path package = zip.string() + ".ekap";
        const fs::path restored = zip.string() + ".restored";
        ASSERT_EQ(write(zip, package, 2), 0);
        const SDecoded d = decode(package, restored);
        EXPECT_EQ(d.magic, "EKAP");
        EXPECT_EQ(d.version, 2u);
        EXPECT_EQ(d.offset, 16u);
        EXPECT_EQ(d.type, 13u);
        EXPECT_TRUE(d.tableSize);
        EXPECT_TRUE(d.covered);
        EXPECT_TRUE(d.marks);
        EXPECT_FALSE(d.broken);
        ASSERT_FALSE(d.entries.empty());
        EXPECT_EQ(d.entries.front(), Entry(0, 20, 0));
        // The last plain run is the central directory when it lies at an
        // even offset; at an odd one it is inverted with the rest.
        const bool even = d.centralDirectory % 2 == 0;
        const Entry& last = d.entries.back();
        EXPECT_EQ(std::get<0>(last) == d.centralDirectory && std::get<2>(last) == 0, even);
        EXPECT_EQ(readFile(restored), readFile(zip));
        expectValidZip(restored);
    }
}

TEST_F(EkPackedAssetFileTest, TrailingMarkAtTheVeryEndIsReadSafely)
{
    // "PK\1" ends the file at an even offset: the byte after it is missing.
    const fs::path zip = makeZip("tail.zip", EZipTool::InfoZip, {{"a.txt", "x"}, {"b.txt", "y"}});
    std::string bytes = readFile(zip);
    bytes.resize(bytes.size() + bytes.size() % 2, ' ');
    bytes += std::string("PK\1", 3);
    EkResourceTest::writeFile(zip, bytes);
    const fs::path package = m_folder / "tail.ekap";
    ASSERT_EQ(write(zip, package, 2), 0);
    decode(package, m_folder / "tail.restored");
    EXPECT_EQ(readFile(m_folder / "tail.restored"), bytes);
}

TEST_F(EkPackedAssetFileTest, RefusesWithoutTouchingTheOutput)
{
    const fs::path zip = makeZip("ok.zip", EZipTool::InfoZip, {{"a.txt", "x"}});
    const fs::path text = m_folder / "not-a-zip.txt";
    EkResourceTest::writeFile(text, "PK but not a ZIP archive at all");
    const fs::path existing = m_folder / "existing.ekap";
    EkResourceTest::writeFile(existing, "old package");

    EkLogCapture log;
    EXPECT_EQ(write(m_folder / "missing.zip", existing, 2), -1);
    EXPECT_TRUE(log.contains((m_folder / "missing.zip").string() + " open error!"));
    EXPECT_EQ(write(text, existing, 2), -1);
    EXPECT_EQ(write(zip, existing, 2, 15), -1);
    EXPECT_EQ(write(zip, existing, 1, 0), -1);
    EXPECT_EQ(readFile(existing), "old package");

    // Output that cannot be written: a folder, a folder that does not exist.
    log.clear();
    const fs::path folder = m_folder / "a-folder.ekap";
    fs::create_directories(folder);
    EXPECT_EQ(write(zip, folder, 2), -1);
    EXPECT_TRUE(log.contains("Failed to write package content! " + zip.string()));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(write(zip, m_folder / "no" / "such.ekap", 2), -1);
    EXPECT_FALSE(fs::exists(m_folder / "no"));

    // Nothing half-written is left beside the outputs.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a-folder.ekap", "existing.ekap", "not-a-zip.txt",
                                              "ok.zip"}));
}

} // namespace
