/*
 * Tests a random access device over a byte array, which is either passed in by pointer or held by
 * the buffer itself. With an outside array the tests act through the device and then look at the
 * array, since writes, truncation and seeks past the end change it directly. Position, size and
 * returned counts are checked alongside, because text mode makes the caller's count differ from
 * the stored one.
 */
#include "engine/io/devices/EkBuffer.h"

#include "engine/io/devices/EkIODevice_p.h"
#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

// Reaches the protected line reader and the private peeks.
class CInspectableBuffer : public CEkBuffer {
public:
    using CEkBuffer::CEkBuffer;
    using CEkBuffer::readLineData;
    CEkIODevicePrivate* privatePart() { return d_ptr; }
};

} // namespace

TEST(EkBuffer, OpenModesDecideAccessPositionAndContent)
{
    // Append or Truncate alone already implies write access, whereas Text alone gives no access
    // and the open fails. Append starts at the end, position 4 for "abcd", and truncating empties
    // the caller's array at open.
    struct Case {
        uint32_t mode;
        bool opened, readable, writable;
        int64_t pos;
        const char* content;
    } cases[] = {
        {CEkIODevice::ReadOnly, true, true, false, 0, "abcd"},
        {CEkIODevice::WriteOnly, true, false, true, 0, "abcd"},
        {CEkIODevice::ReadWrite, true, true, true, 0, "abcd"},
        {CEkIODevice::Truncate, true, false, true, 0, ""},
        {CEkIODevice::Append, true, false, true, 4, "abcd"},
        {CEkIODevice::ReadOnly | CEkIODevice::Append, true, true, true, 4, "abcd"},
        {CEkIODevice::ReadOnly | CEkIODevice::Truncate, true, true, true, 0, ""},
        {CEkIODevice::Text, false, false, false, 0, "abcd"},
        {CEkIODevice::NotOpen, false, false, false, 0, "abcd"},
    };
    for (const Case& c : cases) {
        // A fresh capture per row lets the last check work both ways: a failed open must log the
        // message, and a successful one must not.
        EkLogCapture log;
        CEkByteArray array("abcd");
        CEkBuffer buffer(&array);
        EXPECT_EQ(buffer.open(c.mode), c.opened) << c.mode;
        EXPECT_EQ(buffer.isReadable(), c.readable) << c.mode;
        EXPECT_EQ(buffer.isWritable(), c.writable) << c.mode;
        EXPECT_EQ(buffer.pos(), c.pos) << c.mode;
        EXPECT_EQ(EkBytes(array), c.content) << c.mode;
        EXPECT_EQ(log.contains("CEkBuffer::open: Buffer access not specified"), !c.opened);
    }
}

TEST(EkBuffer, WritesOverwriteThenGrowTheArray)
{
    // Writing "xyz" at 2 replaces "cd" and adds one byte. Writing at 4, the very end, is a plain
    // append, and an empty write changes neither content nor position.
    struct Case {
        int64_t at;
        const char* data;
        const char* result;
    } cases[] = {
        {2, "xyz", "abxyz"},
        {0, "xy", "xycd"},
        {4, "xy", "abcdxy"},
        {1, "", "abcd"},
    };
    for (const Case& c : cases) {
        CEkByteArray array("abcd");
        const CEkByteArray shared = array;
        CEkBuffer buffer(&array);
        ASSERT_TRUE(buffer.open(CEkIODevice::ReadWrite));
        ASSERT_TRUE(buffer.seek(c.at));
        EXPECT_EQ(buffer.write(c.data), int64_t(std::strlen(c.data)));
        EXPECT_EQ(EkBytes(array), c.result);
        EXPECT_EQ(buffer.pos(), c.at + int64_t(std::strlen(c.data)));
        EXPECT_EQ(EkBytes(shared), "abcd") << "a shared array is copied before the write";
    }
}

TEST(EkBuffer, SeekingBeyondTheEndFillsWhenWritableAndFailsOtherwise)
{
    EkLogCapture log;
    CEkByteArray array("abcd");
    CEkBuffer buffer(&array);
    buffer.open(CEkIODevice::ReadWrite);
    ASSERT_TRUE(buffer.seek(10));
    // The length is given explicitly because a string built from the literal alone would end at
    // the first zero byte. Seeking from size 4 to 10 adds six zeros.
    EXPECT_EQ(EkBytes(array), std::string("abcd\0\0\0\0\0\0", 10));
    EXPECT_EQ(buffer.pos(), 10);

    CEkByteArray other("abcd");
    CEkBuffer readOnly(&other);
    readOnly.open(CEkIODevice::ReadOnly);
    // A read-only buffer may not grow its array, so the seek fails and both position and content
    // stay.
    EXPECT_FALSE(readOnly.seek(10));
    EXPECT_TRUE(log.contains("CEkBuffer::seek: Invalid pos: 10"));
    log.clear();
    EXPECT_FALSE(readOnly.seek(-1));
    EXPECT_TRUE(log.contains("CEkBuffer::seek: Invalid pos: -1"));
    EXPECT_EQ(readOnly.pos(), 0);
    EXPECT_EQ(EkBytes(other), "abcd");
}

TEST(EkBuffer, TextModeTranslatesLineEndsBothWays)
{
    CEkByteArray array;
    CEkBuffer buffer(&array);
    buffer.open(CEkIODevice::WriteOnly | CEkIODevice::Text);
    // The count is in the caller's bytes, 4, although 6 were stored. After reading back, the
    // position is in stored bytes and therefore 6.
    EXPECT_EQ(buffer.write("a\nb\n"), 4);
    EXPECT_EQ(EkBytes(array), "a\r\nb\r\n");
    buffer.close();
    buffer.open(CEkIODevice::ReadOnly | CEkIODevice::Text);
    EXPECT_EQ(EkBytes(buffer.readAll()), "a\nb\n");
    EXPECT_EQ(buffer.pos(), 6);
    EXPECT_TRUE(buffer.atEnd());
}

TEST(EkBuffer, ReadsStopAtTheEnd)
{
    CEkByteArray array("hello");
    CEkBuffer buffer(&array);
    buffer.open(CEkIODevice::ReadOnly);
    EXPECT_EQ(EkBytes(buffer.read(3)), "hel");
    EXPECT_EQ(buffer.bytesAvailable(), 2);
    EXPECT_EQ(EkBytes(buffer.read(10)), "lo");
    char byte;
    // At the end a read gives 0, not -1, so running out of data is not reported as an error.
    EXPECT_EQ(buffer.read(&byte, 1), 0);
    EXPECT_TRUE(buffer.readAll().isEmpty());
    EXPECT_TRUE(buffer.reset());
    EXPECT_EQ(EkBytes(buffer.readAll()), "hello");
    buffer.close();
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_TRUE(buffer.atEnd());
}

TEST(EkBuffer, PeekSharesTheWholeArrayOrCopiesTheRest)
{
    CEkByteArray array("abcdef");
    CInspectableBuffer buffer(&array);
    buffer.open(CEkIODevice::ReadOnly);
    // From position 0 with a large enough maximum the array itself can be handed out without
    // copying. From position 2 a new array is needed, and at most 6 - 2 = 4 bytes are left to
    // copy.
    EXPECT_TRUE(buffer.privatePart()->peek(100).isSharedWith(array));
    buffer.seek(2);
    EXPECT_EQ(EkBytes(buffer.privatePart()->peek(3)), "cde");
    char data[8];
    EXPECT_EQ(buffer.privatePart()->peek(data, 8), 4);
    EXPECT_EQ(std::string(data, 4), "cdef");
    EXPECT_EQ(buffer.pos(), 2);
}

TEST(EkBuffer, LineReadingOfAZeroMaximumFails)
{
    CEkByteArray array("a\nb");
    CInspectableBuffer buffer(&array);
    buffer.open(CEkIODevice::ReadOnly);
    char data[4];
    // A maximum of 0 gives -1, the same result as at the end of the data. The later calls return
    // "a\n" as 2, "b" without a line feed as 1, then -1.
    EXPECT_EQ(buffer.readLineData(data, 0), -1);
    EXPECT_EQ(buffer.readLineData(data, 4), 2);
    EXPECT_EQ(buffer.readLineData(data, 4), 1);
    EXPECT_EQ(buffer.readLineData(data, 4), -1);
}

TEST(EkBuffer, InternalArrayStartsEmpty)
{
    CEkBuffer buffer;
    EXPECT_EQ(buffer.size(), 0);
    buffer.open(CEkIODevice::ReadWrite);
    buffer.write("xyz");
    EXPECT_EQ(buffer.size(), 3);
    // The write left the position at 3, so without this seek readAll would find nothing.
    buffer.seek(0);
    EXPECT_EQ(EkBytes(buffer.readAll()), "xyz");
    EXPECT_EQ(EkU8(buffer.errorString()), "Unknown error");
}
