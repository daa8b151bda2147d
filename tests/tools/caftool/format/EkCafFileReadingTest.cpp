/*
 * Checks how the engine reads a CAF file: the header through EkOpenCafFile, then the frame index
 * and the payloads through EkReadCafFrameIndex and EkReadCafPayload. CafBytes starts as a valid
 * file, and a case changes a few bytes of it, so the outcome can be traced to that change.
 * openEdited writes the bytes and hands the path to openCaf, which returns the result, the header
 * and the captured log together. The index test builds its file by hand and keeps it open, because
 * the later reads go through the same CEkFile.
 */
#include "tools/caftool/format/EkCafFileReading.h"

#include "engine/io/files/EkFile.h"
#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <cstring>
#include <functional>

namespace {

// A CAF file written byte by byte here, independent of the engine's encoder:
// a valid 64-byte header of PNG frames, then whatever the case appends.
struct CafBytes {
    std::string bytes = std::string(64, '\0');

    // The offsets are those the edits below use: version at 4, header size at 8, tag at 12, width
    // and height at 20 and 24, aspect ratio at 28 and 32, frame rate at 36 and 40, frame count at
    // 44, loop mode at 48, spare value at 52, index offset at 56. The spare value is stored plus
    // one, so the 1 written here reads back as 0. Byte 16 stays zero and ends the tag.
    CafBytes()
    {
        std::memcpy(&bytes[0], ".CAF", 4);
        put32(4, 1);
        put32(8, 64);
        std::memcpy(&bytes[12], "PNG ", 4);
        put32(20, 64);
        put32(24, 48);
        put32(28, 1);
        put32(32, 1);
        put32(36, 15);
        put32(40, 1);
        put32(44, 0);
        put32(48, 1);
        put32(52, 1);
        put64(56, 64);
    }
    // Stores the lowest byte first whatever the host's byte order: 4160, which is 0x1040, becomes
    // 40 10 00 00. The four bytes must already exist in the string, because nothing here grows it.
    void put32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (8 * i));
    }
    // The low half goes first, which keeps all eight bytes in little-endian order.
    void put64(size_t at, uint64_t value)
    {
        put32(at, uint32_t(value));
        put32(at + 4, uint32_t(value >> 32));
    }
};

// The header is meaningful only where opened is true; log holds what was reported during the
// attempt.
struct OpenResult {
    bool opened;
    SEkCafHeader header;
    std::string log;
};

OpenResult openCaf(const std::string& path)
{
    // The capture must begin before the file is opened, or the messages the tests compare would be
    // missed.
    EkLogCapture log;
    CEkFile file;
    OpenResult result{false, {}, {}};
    result.opened = EkOpenCafFile(&file, EkStr(path), &result.header);
    // Checked for every case that comes through here: a refused file must not stay open in the
    // caller's object.
    EXPECT_EQ(file.isOpen(), result.opened);
    result.log = log.text();
    return result;
}

// Writes a valid file changed by edit as <work>/<name>.caf and opens it.
OpenResult openEdited(const std::string& work, const char* name,
                      const std::function<void(CafBytes&)>& edit, std::string* path)
{
    *path = work + "/" + name + ".caf";
    // Starts afresh for each case, so edits do not add up. An edit may also shorten the bytes, as
    // the cases for short and empty files do.
    CafBytes bytes;
    edit(bytes);
    EkWriteFile(*path, bytes.bytes);
    return openCaf(*path);
}

} // namespace

// Each refusal is reported with the path, only the first fault in the
// format's order is named, and every refusal ends in "Failed to read header
// of"; the three replaceable values are reported and replaced.
TEST(EkCafFileReading, HeaderChecksInOrderWithTheirMessages)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        std::function<void(CafBytes&)> edit;
        bool opens;
        const char* message;
    } cases[] = {
        {"valid", [](CafBytes&) {}, true, ""},
        {"signature", [](CafBytes& c) { c.bytes[0] = 'X'; }, false, "Invalid signature in "},
        {"version-and-size",
         [](CafBytes& c) {
             // Version and header size are both wrong here, and only the version may be named,
             // since it is checked first.
             c.put32(4, 2);
             c.put32(8, 60);
         },
         false, "Unsupported file version(2) in "},
        {"header-size", [](CafBytes& c) { c.put32(8, 60); }, false, "Invalid header size in "},
        {"tag-short", [](CafBytes& c) { c.bytes[15] = '\0'; }, false, "Invalid image format in "},
        {"tag-unterminated", [](CafBytes& c) { c.bytes[16] = 'x'; }, false,
         "Invalid image format in "},
        {"tag-and-width",
         [](CafBytes& c) {
             // The tag and the width are both wrong; the tag's message must win.
             std::memcpy(&c.bytes[12], "GIF ", 4);
             c.put32(20, 0);
         },
         false, "Invalid image format in "},
        {"jpeg", [](CafBytes& c) { std::memcpy(&c.bytes[12], "JPEG", 4); }, true, ""},
        {"mp4", [](CafBytes& c) { std::memcpy(&c.bytes[12], "MP4 ", 4); }, true, ""},
        {"width", [](CafBytes& c) { c.put32(20, 0); }, false, "Invalid image size in "},
        {"height", [](CafBytes& c) { c.put32(24, 0); }, false, "Invalid image size in "},
        {"aspect", [](CafBytes& c) { c.put32(28, 0), c.put32(32, 5); }, true,
         "Invalid pixel aspect ratio in "},
        {"rate-zero", [](CafBytes& c) { c.put32(36, 0), c.put32(40, 0); }, true,
         "Invalid frame rate in "},
        {"rate-negative", [](CafBytes& c) { c.put32(36, uint32_t(-15)); }, true,
         "Invalid frame rate in "},
        {"rate-negative-den", [](CafBytes& c) { c.put32(40, uint32_t(-1)); }, true,
         "Invalid frame rate in "},
        {"loop", [](CafBytes& c) { c.put32(48, 4); }, true, "Invalid default loop mode format in "},
        {"index-63", [](CafBytes& c) { c.put64(56, 63); }, false,
         "Invalid frame index table offset in "},
        {"short", [](CafBytes& c) { c.bytes.resize(40); }, false, ""},
        {"empty", [](CafBytes& c) { c.bytes.clear(); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        const OpenResult result = openEdited(work, c.name, c.edit, &path);
        EXPECT_EQ(result.opened, c.opens);
        // The whole log is compared, so a surplus or missing line fails the case. A bad version
        // gives its own message and then "Failed to read header of"; a bad aspect ratio gives only
        // its message, because the file still opens.
        std::string expected;
        // The short and empty files have no message of their own, only the closing line.
        if (*c.message)
            expected += c.message + path + "\n";
        if (!c.opens)
            expected += "Failed to read header of " + path + "\n";
        EXPECT_EQ(result.log, expected);
    }
}

TEST(EkCafFileReading, HeaderValuesAndTheirReplacements)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        std::function<void(CafBytes&)> edit;
        SEkRational aspect;
        SEkRational rate;
        int32_t loopMode;
        int32_t spareValue;
        int32_t kind;
    } cases[] = {
        {"stored", [](CafBytes&) {}, {1, 1}, {15, 1}, 1, 0, EkCafPng},
        // The aspect ratio is reduced, the frame rate kept as stored.
        {"reduced",
         [](CafBytes& c) {
             // 4/6 must come back as 2/3 while 30/2 stays 30/2. The stored 0 at offset 52 reads
             // back as -1.
             c.put32(28, 4), c.put32(32, 6), c.put32(36, 30), c.put32(40, 2), c.put32(52, 0);
         },
         {2, 3},
         {30, 2},
         1,
         -1,
         EkCafPng},
        {"replaced",
         [](CafBytes& c) {
             // Three bad values at once: each is replaced on its own, the ratio and the rate by
             // 1/1 and the loop mode by 0, and the file still opens.
             c.put32(28, 0), c.put32(36, uint32_t(-15)), c.put32(48, 9);
             std::memcpy(&c.bytes[12], "JPEG", 4);
         },
         {1, 1},
         {1, 1},
         0,
         0,
         EkCafJpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        const OpenResult result = openEdited(work, c.name, c.edit, &path);
        ASSERT_TRUE(result.opened);
        // No edit in the table touches the size, so the same 64 by 48 holds for every case.
        EXPECT_EQ(result.header.width, 64u);
        EXPECT_EQ(result.header.height, 48u);
        EXPECT_EQ(result.header.pixelAspectRatio.num, c.aspect.num);
        EXPECT_EQ(result.header.pixelAspectRatio.den, c.aspect.den);
        EXPECT_EQ(result.header.frameRate.num, c.rate.num);
        EXPECT_EQ(result.header.frameRate.den, c.rate.den);
        EXPECT_EQ(result.header.loopMode, c.loopMode);
        EXPECT_EQ(result.header.spareValue, c.spareValue);
        EXPECT_EQ(result.header.imageKind, c.kind);
    }
}

// Only the open failure is logged; the line about the header must not follow, as no header was
// reached.
TEST(EkCafFileReading, MissingFileIsReported)
{
    const std::string path = EkFreshTestFolder() + "/absent.caf";
    EXPECT_EQ(openCaf(path).log, "Failed to open file " + path + "\n");
}

// The index and the payloads are read only where the file holds them: a
// header that claims four billion frames is refused before anything is
// allocated for them.
TEST(EkCafFileReading, IndexAndPayloadsMustLieInsideTheFile)
{
    const std::string work = EkFreshTestFolder();
    CafBytes bytes;
    bytes.put32(44, 2);
    // The payloads start behind room for 256 entries, 64 + 256 * 16 = 4160, and take 32 bytes, so
    // the file ends at 4192. The limits tested below are measured from that end.
    bytes.bytes.resize(4160 + 32, '\0');
    // An entry is an 8-byte offset, a 4-byte size and 4 more bytes. Those last four are filled
    // with a nonzero value, which must not disturb the reading.
    const auto entry = [&](size_t at, uint64_t offset, uint32_t size) {
        bytes.put64(at, offset);
        bytes.put32(at + 8, size);
        bytes.put32(at + 12, 0xdeadbeef);
    };
    entry(64, 4160, 5);
    // The first payload ends at 4165 and the second starts at the next multiple of 16. It ends at
    // 4176 + 16 = 4192, exactly the end of the file, which must still be accepted.
    entry(80, 4176, 16);
    std::memcpy(&bytes.bytes[4160], "first", 5);
    std::memcpy(&bytes.bytes[4176], "second-payload!!", 16);
    const std::string path = work + "/two.caf";
    EkWriteFile(path, bytes.bytes);

    CEkFile file;
    SEkCafHeader header;
    ASSERT_TRUE(EkOpenCafFile(&file, EkStr(path), &header));
    std::vector<SEkCafIndexEntry> entries;
    ASSERT_TRUE(EkReadCafFrameIndex(file, header, &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(EkBytes(EkReadCafPayload(file, entries[0])), "first");
    EXPECT_EQ(EkBytes(EkReadCafPayload(file, entries[1])), "second-payload!!");
    // One byte too many: 4176 + 17 = 4193.
    EXPECT_TRUE(EkReadCafPayload(file, SEkCafIndexEntry{4176, 17}).isEmpty());
    // The offset is 2^64 - 4, so adding the size 8 in 64 bits wraps round to 4. A check that
    // compared this sum with the file size would let it through.
    EXPECT_TRUE(EkReadCafPayload(file, SEkCafIndexEntry{~uint64_t(0) - 3, 8}).isEmpty());
    EXPECT_TRUE(EkReadCafPayload(file, SEkCafIndexEntry{4160, 0xFFFFFFFFu}).isEmpty());

    // Two entries need 32 bytes: at 4192 none are left and at 4190 only two. The last offset is
    // 2^64 - 9, where adding one entry of 16 bytes wraps round to 7.
    struct Case {
        const char* name;
        uint32_t frameCount;
        uint64_t indexOffset;
    } refused[] = {
        {"four billion frames", 0xFFFFFFFFu, 64},
        {"index past the end", 2, 4192},
        {"index overhanging the end", 2, 4190},
        {"offset near the top", 1, ~uint64_t(0) - 8},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Only the two claimed fields differ from the header that was read successfully, so the
        // refusal must come from them.
        SEkCafHeader claimed = header;
        claimed.frameCount = c.frameCount;
        claimed.indexOffset = c.indexOffset;
        EXPECT_FALSE(EkReadCafFrameIndex(file, claimed, &entries));
        // In the first round entries still holds the two from the successful read, so this also
        // shows that a refusal clears the list.
        EXPECT_TRUE(entries.empty());
    }
    // A sequence without frames is valid: the call succeeds with an empty list, unlike the
    // refusals above.
    SEkCafHeader none = header;
    none.frameCount = 0;
    EXPECT_TRUE(EkReadCafFrameIndex(file, none, &entries));
    EXPECT_TRUE(entries.empty());
}
