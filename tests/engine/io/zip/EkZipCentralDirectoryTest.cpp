#include "engine/io/zip/EkZipCentralDirectory.h"

#include "tests/engine/io/zip/EkZipTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <functional>

namespace fs = std::filesystem;

namespace {

const std::string kCentralSignature("PK\x01\x02", 4);
const std::string kEndSignature("PK\x05\x06", 4);

using Files = std::vector<std::pair<std::string, std::string>>;

// What extraction into `destination` left: nothing at all, or these files.
Files extracted(const std::string& destination)
{
    return fs::exists(destination) ? EkZipTreeFiles(destination) : Files();
}

std::string replaced(std::string data, size_t at, const std::string& bytes)
{
    return data.replace(at, bytes.size(), bytes);
}

} // namespace

// A damaged download must not be reported as installed: an archive without
// its end record, or whose central directory is damaged, extracts nothing and
// answers false, while the listing keeps what could be read. Two files as
// Info-ZIP, python3 and bsdtar archive them, cut and patched.
TEST(EkZipCentralDirectory, DamagedArchivesExtractNothingAndAnswerFalse)
{
    const std::string work = EkFreshTestFolder();
    const std::string source = work + "/source";
    fs::create_directories(source);
    EkWriteFile(source + "/a.txt", "alpha\n");
    EkWriteFile(source + "/b.txt", std::string(5000, 'b'));
    const std::pair<const char*, std::string> tools[] = {
        {"infozip", "zip -q '" + work + "/infozip.zip' a.txt b.txt"},
        {"python", EkPythonCommand("import zipfile\n"
                                   "with zipfile.ZipFile('../python.zip', 'w', 8) as z:\n"
                                   "    z.write('a.txt')\n"
                                   "    z.write('b.txt')\n")},
        {"bsdtar", "bsdtar --format zip -cf '" + work + "/bsdtar.zip' a.txt b.txt"},
    };
    const Files whole = EkZipTreeFiles(source);

    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
        size_t listed;
        const char* message;
    } cases[] = {
        {"whole", [](const std::string& s) { return s; }, 2, ""},
        {"cut in the end record", [](const std::string& s) { return s.substr(0, s.size() - 10); },
         0, "Zip: EndOfDirectory not found\n"},
        {"cut in the central directory",
         [](const std::string& s) { return s.substr(0, s.find(kCentralSignature) + 20); }, 0,
         "Zip: EndOfDirectory not found\n"},
        {"cut inside the first local header", [](const std::string& s) { return s.substr(0, 15); },
         0, "Zip: EndOfDirectory not found\n"},
        {"end record counting no entries",
         [](const std::string& s) {
             return replaced(s, s.rfind(kEndSignature) + 8, {0, 0, 0, 0});
         },
         0, "Zip: the central directory does not match its end record\n"},
        {"second central header damaged",
         [](const std::string& s) {
             return replaced(s, s.find(kCentralSignature, s.find(kCentralSignature) + 1), "PK\x09");
         },
         1, "Zip: invalid header signature, index may be incomplete\n"},
    };
    for (const auto& [tool, command] : tools) {
        EkZipRun("cd '" + source + "' && " + command);
        const std::string bytes = EkReadFile(work + "/" + tool + ".zip");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tool) + ": " + c.name);
            const std::string archive = work + "/" + tool + "-" + c.name + ".zip";
            EkWriteFile(archive, c.damage(bytes));
            CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
            EkLogCapture log;
            EXPECT_EQ(reader.fileInfoList().size(), c.listed);
            EXPECT_EQ(log.text(), c.message);
            const std::string destination = archive + ".out";
            const bool isWhole = std::string(c.name) == "whole";
            EXPECT_EQ(reader.extractAll(EkStr(destination)), isWhole);
            EXPECT_EQ(extracted(destination), isWhole ? whole : Files());
        }

        // No archive here has a comment, so no cut keeps the end record.
        const std::string cut = work + "/cut.zip";
        const std::string destination = work + "/cut-out";
        EkLogCapture log;
        for (size_t size = 0; size < bytes.size(); ++size) {
            EkWriteFile(cut, bytes.substr(0, size));
            CEkZipReader reader(EkStr(cut), CEkIODevice::ReadOnly);
            EXPECT_FALSE(reader.extractAll(EkStr(destination))) << tool << " cut at " << size;
        }
        EXPECT_FALSE(fs::exists(destination)) << tool;
    }
}

// Archives the engine cannot take whole are refused whole, with a warning:
// zip64 archives (python writes one for more than 65535 entries) and archives
// whose entries share their data, the shape of a zip bomb. An archive that is
// whole and empty extracts with success.
TEST(EkZipCentralDirectory, ArchivesOutsideTheProfileAreRefusedWhole)
{
    const std::string work = EkFreshTestFolder();
    const std::string empty = work + "/empty.zip";
    EkZipPython("zipfile.ZipFile(sys.argv[1], 'w').close()\n", empty);
    const std::string zip64 = work + "/zip64.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    for i in range(65540):\n"
                "        z.writestr('e%d' % i, '')\n",
                zip64);
    // Twenty more central headers over the one local header of a kernel
    // that inflates to 1 MiB.
    const std::string overlapping = work + "/overlapping.zip";
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                "    z.writestr('kernel', bytes(1 << 20))\n",
                overlapping);
    EkZipPatch(overlapping, "end = data.rfind(b'PK\\x05\\x06')\n"
                            "header = data[central:end]\n"
                            "copies = b''.join(header[:46] + b'copy%02d' % i for i in range(20))\n"
                            "data[end:end] = copies\n"
                            "end += len(copies)\n"
                            "struct.pack_into('<HHI', data, end + 8, 21, 21, len(header) * 21)\n");

    struct Case {
        const char* name;
        std::string archive;
        size_t listed;
        const char* message;
        bool extracted;
    } cases[] = {
        {"empty", empty, 0, "", true},
        {"zip64", zip64, 0, "Zip: zip64 archives (over 65535 entries or 4 GiB) are not supported\n",
         false},
        {"overlapping", overlapping, 21,
         "Zip: entries overlap each other or the central directory, refused\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEkZipReader reader(EkStr(c.archive), CEkIODevice::ReadOnly);
        EkLogCapture log;
        EXPECT_EQ(reader.fileInfoList().size(), c.listed);
        EXPECT_EQ(log.text(), c.message);
        const std::string destination = c.archive + ".out";
        EXPECT_EQ(reader.extractAll(EkStr(destination)), c.extracted);
        EXPECT_EQ(extracted(destination), Files());
    }
    // Each overlapping entry alone is still read and checked.
    CEkZipReader reader(EkStr(overlapping), CEkIODevice::ReadOnly);
    EXPECT_EQ(reader.fileData(EkStr("copy07")).size(), 1 << 20);
}

// A name without the UTF-8 flag is UTF-8, the system code page here, when it
// is valid UTF-8, and CP437 otherwise, as python3 decodes it: names that
// differ in such bytes stay distinct in the listing, the lookup and on disk.
TEST(EkZipCentralDirectory, NamesWithoutTheUtf8FlagThatAreNotUtf8DecodeAsCp437)
{
    const std::string work = EkFreshTestFolder();
    const std::string archive = work + "/cp437.zip";
    // Names written in ASCII, then given their raw bytes in both headers.
    EkZipPython("with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                "    z.writestr('MUller.txt', 'u')\n"
                "    z.writestr('MAller.txt', 'a')\n"
                "    z.writestr('L' * 64, 'low')\n"
                "    z.writestr('H' * 64, 'high')\n"
                "    z.writestr('cafEE.txt', 'utf-8')\n",
                archive);
    EkZipPatch(archive,
               "for ascii, raw in [(b'MUller', b'M\\x81ller'), (b'MAller', b'M\\x84ller'),\n"
               "                   (b'L' * 64, bytes(range(128, 192))),\n"
               "                   (b'H' * 64, bytes(range(192, 256))),\n"
               "                   (b'cafEE', b'caf\\xc3\\xa9')]:\n"
               "    data = bytearray(data.replace(ascii, raw))\n");
    std::vector<std::string> python;
    std::istringstream lines(EkZipRun(
        EkPythonCommand("import sys, zipfile\n"
                        "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename)\n",
                        "'" + archive + "'")));
    for (std::string line; std::getline(lines, line);)
        python.push_back(line);

    CEkZipReader reader(EkStr(archive), CEkIODevice::ReadOnly);
    std::vector<std::string> listing;
    for (const CEkZipFileInfo& info : reader.fileInfoList())
        listing.push_back(EkU8(info.filePath));
    // python takes every name without the flag as CP437, valid UTF-8 or not.
    ASSERT_EQ(python.size(), 5u);
    EXPECT_EQ(python[4], "caf\xe2\x94\x9c\xe2\x8c\x90.txt");
    python[4] = "caf\xc3\xa9.txt";
    EXPECT_EQ(listing, python);

    EXPECT_EQ(EkBytes(reader.fileData(EkStr("M\xc3\xbcller.txt"))), "u");
    EXPECT_EQ(EkBytes(reader.fileData(EkStr("M\xc3\xa4ller.txt"))), "a");
    const std::string destination = work + "/out";
    EXPECT_TRUE(reader.extractAll(EkStr(destination)));
    const Files files = EkZipTreeFiles(destination);
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0], std::make_pair(std::string("M\xc3\xa4ller.txt"), EkZipDigest("a")));
    EXPECT_EQ(files[1], std::make_pair(std::string("M\xc3\xbcller.txt"), EkZipDigest("u")));
}
