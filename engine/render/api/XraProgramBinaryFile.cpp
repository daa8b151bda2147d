/*
 * Builds and checks the file image around one driver program binary. MakeImage writes the header
 * with the format still zero, SetBinaryFormat patches that word later, and Parse walks the same
 * fields in the same order against the current origin. headerSize and BinaryOffset place the last
 * header words and the binary for all three, so a change to the layout has to reach every one of
 * them.
 */
#include "engine/render/api/XraProgramBinaryFile.h"

#include <cstring>

namespace {

constexpr uint32_t kMagic = 20999;
constexpr uint32_t kFormatVersion = 2;
constexpr uint32_t kBuildStamp = 0x03000000;
constexpr uint32_t kPointerSize = 8;

int headerSize(const SXraProgramBinaryOrigin& origin)
{
    // Ten words make the 40: five fixed values, three string lengths, the binary format and the
    // binary size. Strings of 5, 6 and 3 bytes give 54.
    return 40 + origin.vendor.size() + origin.renderer.size() + origin.version.size();
}

void putWord(char* at, uint32_t value)
{
    // Shifting rather than copying the integer keeps the file little-endian on any host:
    // 0x03000000 is stored as the bytes 0, 0, 0, 3.
    for (int i = 0; i < 4; ++i)
        at[i] = char(value >> (8 * i));
}

// Sequential reads that check every length against the bytes left.
class FileCursor {
public:
    explicit FileCursor(const CEkByteArray& file)
        : m_at(reinterpret_cast<const unsigned char*>(file.constData())), m_left(file.size())
    {
    }

    bool word(uint32_t* value)
    {
        if (m_left < 4)
            return false;
        *value = uint32_t(m_at[0]) | uint32_t(m_at[1]) << 8 | uint32_t(m_at[2]) << 16 |
                 uint32_t(m_at[3]) << 24;
        skip(4);
        return true;
    }
    bool expectWord(uint32_t expected)
    {
        uint32_t value = 0;
        return word(&value) && value == expected;
    }
    // A length-prefixed string equal to `expected`.
    bool expectString(const CEkByteArray& expected)
    {
        uint32_t length = 0;
        // The length must match before memcmp runs, and it must fit the bytes left, so the
        // comparison stays inside both buffers.
        if (!word(&length) || length != uint32_t(expected.size()) || length > m_left ||
            std::memcmp(m_at, expected.constData(), length) != 0)
            return false;
        skip(length);
        return true;
    }
    bool skip(int64_t count)
    {
        if (count > m_left)
            return false;
        m_at += count;
        m_left -= count;
        return true;
    }
    const char* position() const { return reinterpret_cast<const char*>(m_at); }
    int64_t left() const { return m_left; }

private:
    const unsigned char* m_at;
    int64_t m_left;
};

} // namespace

int CXraProgramBinaryFile::BinaryOffset(const SXraProgramBinaryOrigin& origin)
{
    // Rounds up to the next multiple of 4: a header of 54 bytes puts the binary at 56, and one of
    // 56 adds no padding.
    return (headerSize(origin) + 3) & ~3;
}

CEkByteArray CXraProgramBinaryFile::MakeImage(const SXraProgramBinaryOrigin& origin,
                                              uint32_t binarySize)
{
    CEkByteArray image(BinaryOffset(origin) + int(binarySize), '\0');
    char* at = image.data();
    for (uint32_t word : {kMagic, kFormatVersion, kBuildStamp, kPointerSize, origin.profileFlags}) {
        putWord(at, word);
        at += 4;
    }
    for (const CEkByteArray* text : {&origin.vendor, &origin.renderer, &origin.version}) {
        putWord(at, uint32_t(text->size()));
        std::memcpy(at + 4, text->constData(), size_t(text->size()));
        at += 4 + text->size();
    }
    // The binary format stays 0 until the driver has given it.
    putWord(at + 4, binarySize);
    return image;
}

void CXraProgramBinaryFile::SetBinaryFormat(CEkByteArray& image,
                                            const SXraProgramBinaryOrigin& origin, uint32_t format)
{
    // The format is the second word from the end of the unpadded header, so `origin` must have the
    // same string lengths as the one given to MakeImage.
    putWord(image.data() + headerSize(origin) - 8, format);
}

CXraProgramBinaryFile::Check CXraProgramBinaryFile::Parse(const CEkByteArray& file,
                                                          const SXraProgramBinaryOrigin& current,
                                                          uint32_t* binaryFormat,
                                                          const char** binary, int* binarySize)
{
    if (file.size() < 12)
        return TooSmall;
    FileCursor cursor(file);
    if (!cursor.expectWord(kMagic))
        return WrongMagic;
    uint32_t size = 0;
    // The order follows MakeImage. The padding is computed from `current`, which works because its
    // strings have matched the file's by then. `binaryFormat` may already be written when a later
    // test fails, while `binary` and `binarySize` are set only on acceptance.
    if (!cursor.expectWord(kFormatVersion) || !cursor.expectWord(kBuildStamp) ||
        !cursor.expectWord(kPointerSize) || !cursor.expectWord(current.profileFlags) ||
        !cursor.expectString(current.vendor) || !cursor.expectString(current.renderer) ||
        !cursor.expectString(current.version) || !cursor.word(binaryFormat) ||
        !cursor.word(&size) || !cursor.skip(BinaryOffset(current) - headerSize(current)) ||
        size > cursor.left())
        return Mismatch;
    *binary = cursor.position();
    *binarySize = int(size);
    return Accepted;
}
