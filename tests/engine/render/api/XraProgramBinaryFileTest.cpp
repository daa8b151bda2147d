/*
 * Pins the byte layout of a program binary file to one hand-built example and checks how the
 * parser sorts damaged or foreign files. MakeImage and Parse both get their identity from
 * origin(), so kGolden is accepted until a case alters its bytes. The rejection cases reach fields
 * by fixed offsets into kGolden; changing the length of a string in origin() moves those fields,
 * and the offsets must move with them.
 */
#include "engine/render/api/XraProgramBinaryFile.h"

#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

SXraProgramBinaryOrigin origin(const char* version = "4.5")
{
    SXraProgramBinaryOrigin o;
    o.profileFlags = XraProgramBinaryCoreProfile;
    o.vendor = "ABCDEFGHIJKLMNOPQ";
    o.renderer = "gpu";
    o.version = version;
    return o;
}

std::string word(uint32_t value)
{
    // The braces pick the character-list constructor, so the result is four bytes even when some
    // of them are zero: word(8) is 08 00 00 00.
    return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// The file of a five-byte binary made under origin() with format 0x87654321.
const std::string kGolden = word(20999) + word(2) + word(0x03000000) + word(8) + word(1) +
                            word(17) + "ABCDEFGHIJKLMNOPQ" + word(3) + "gpu" + word(3) + "4.5" +
                            word(0x87654321) + word(5) + std::string(1, '\0') + "BIN!!";

CXraProgramBinaryFile::Check parse(const std::string& file, uint32_t* format = nullptr,
                                   std::string* binary = nullptr)
{
    uint32_t parsedFormat = 0;
    const char* data = nullptr;
    int size = -1;
    // The binary lies inside the parsed bytes.
    const CEkByteArray bytes(file.data(), int(file.size()));
    const CXraProgramBinaryFile::Check check =
        CXraProgramBinaryFile::Parse(bytes, origin(), &parsedFormat, &data, &size);
    if (format)
        *format = parsedFormat;
    // The copy is made while bytes is alive, because data points into it, and only on acceptance,
    // because otherwise data and size may still be null and -1.
    if (binary && check == CXraProgramBinaryFile::Accepted)
        *binary = std::string(data, size_t(size));
    return check;
}

std::string withWord(std::string file, size_t offset, uint32_t value)
{
    return file.replace(offset, 4, word(value));
}

} // namespace

// A 17-byte vendor makes the header 57 + R + G bytes; the binary starts at
// the next multiple of 4.
TEST(XraProgramBinaryFile, SeventeenByteVendorHeaderIsGolden)
{
    EXPECT_EQ(CXraProgramBinaryFile::BinaryOffset(origin()), 64);
    CEkByteArray image = CXraProgramBinaryFile::MakeImage(origin(), 5);
    ASSERT_EQ(image.size(), 69);
    std::memcpy(image.data() + 64, "BIN!!", 5);
    CXraProgramBinaryFile::SetBinaryFormat(image, origin(), 0x87654321);
    EXPECT_EQ(EkTestBytes(image), kGolden);

    uint32_t format = 0;
    std::string binary;
    EXPECT_EQ(parse(kGolden, &format, &binary), CXraProgramBinaryFile::Accepted);
    EXPECT_EQ(format, 0x87654321u);
    EXPECT_EQ(binary, "BIN!!");
    // Four version characters make the header exactly 64 bytes, with no padding; five make it 65,
    // which moves the binary to 68.
    EXPECT_EQ(CXraProgramBinaryFile::BinaryOffset(origin("4.51")), 64);
    EXPECT_EQ(CXraProgramBinaryFile::BinaryOffset(origin("4.512")), 68);
}

TEST(XraProgramBinaryFile, RejectsFilesOfAnotherMakerOrBeyondTheirBytes)
{
    struct Case {
        const char* name;
        std::string file;
        CXraProgramBinaryFile::Check check;
    };
    std::string longerVersion = kGolden;
    longerVersion.replace(48, 7, word(4) + "4.51");
    // The vendor length 0xfffffff0 reads as -16 when signed, so adding it to the string's offset
    // 24 would wrap to 8 and seem to fit. A binary size of 6 fails because 64 + 6 exceeds the 69
    // bytes present. Eight bytes are too small to judge, while twelve are enough to get past the
    // magic and count as a mismatch.
    const Case cases[] = {
        {"eight bytes", kGolden.substr(0, 8), CXraProgramBinaryFile::TooSmall},
        {"magic", withWord(kGolden, 0, 20998), CXraProgramBinaryFile::WrongMagic},
        {"magic only", kGolden.substr(0, 12), CXraProgramBinaryFile::Mismatch},
        {"format version", withWord(kGolden, 4, 3), CXraProgramBinaryFile::Mismatch},
        {"build stamp", withWord(kGolden, 8, 0x02000000), CXraProgramBinaryFile::Mismatch},
        {"pointer size", withWord(kGolden, 12, 4), CXraProgramBinaryFile::Mismatch},
        {"profile", withWord(kGolden, 16, 2), CXraProgramBinaryFile::Mismatch},
        {"vendor one byte off", std::string(kGolden).replace(40, 1, "q"),
         CXraProgramBinaryFile::Mismatch},
        {"version one character longer", longerVersion, CXraProgramBinaryFile::Mismatch},
        {"vendor length beyond the file", withWord(kGolden, 20, 0xfffffff0u),
         CXraProgramBinaryFile::Mismatch},
        {"binary size beyond the file", withWord(kGolden, 59, 6), CXraProgramBinaryFile::Mismatch},
        {"cut in the padding", kGolden.substr(0, 63), CXraProgramBinaryFile::Mismatch},
        {"cut in the strings", kGolden.substr(0, 30), CXraProgramBinaryFile::Mismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.file), c.check) << c.name;
}
