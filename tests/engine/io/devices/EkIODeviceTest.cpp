/*
 * Tests what the base device does around its two hooks, readData and writeData: line end
 * translation, position keeping, argument checks, line reading and peeking. CTestDevice supplies
 * the hooks over strings and records the bytes written and the number of reads, so a test can tell
 * what reached the device from what the caller saw. Its switches choose stream or random access,
 * limit the size of one read and fake the reported size. The two kinds of device are often run
 * through the same table, since their results differ at the edges.
 */
#include "engine/io/devices/EkIODevice.h"

#include "engine/io/devices/EkIODevice_p.h"
#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <algorithm>
#include <cstring>

namespace {

// A device over a string: sequential (a stream that is consumed) or random
// access; it hands out at most `chunk` bytes per readData call.
class CTestDevice : public CEkIODevice {
public:
    // The default chunk of 1 << 30 is far above the test contents, so it puts no limit on a read.
    CTestDevice(std::string content, bool sequential, int64_t chunk = 1 << 30)
        : CEkIODevice(*new CEkIODevicePrivate), m_content(std::move(content)),
          m_sequential(sequential), m_chunk(chunk)
    {
    }

    bool isSequential() const override { return m_sequential; }
    int64_t size() const override
    {
        // Zero or more replaces the real size, and the default of -1 switches this off. It lets a
        // test claim a huge device without holding the data.
        if (m_reportedSize >= 0)
            return m_reportedSize;
        return m_sequential ? CEkIODevice::size() : int64_t(m_content.size());
    }

    using CEkIODevice::readLineData;
    CEkIODevicePrivate* privatePart() { return d_ptr; }

    std::string m_content;
    std::string m_written;
    bool m_sequential;
    int64_t m_chunk;
    int64_t m_reportedSize = -1;
    int m_readCalls = 0;

protected:
    int64_t readData(char* data, int64_t maxSize) override
    {
        ++m_readCalls;
        // A stream keeps its own count of consumed bytes, while random access follows the position
        // kept by the base class, which is why m_consumed is advanced for streams alone.
        const int64_t from = m_sequential ? m_consumed : pos();
        // The outer max turns a negative remainder into an empty read: a content of 4 bytes at
        // position 10 would leave -6.
        const int64_t n =
            std::max<int64_t>(0, std::min({maxSize, m_chunk, int64_t(m_content.size()) - from}));
        std::memcpy(data, m_content.data() + from, size_t(n));
        if (m_sequential)
            m_consumed += n;
        return n;
    }
    int64_t writeData(const char* data, int64_t size) override
    {
        // Receives the bytes after text translation, so m_written shows the carriage returns the
        // base class put in.
        m_written.append(data, size_t(size));
        return size;
    }

private:
    int64_t m_consumed = 0;
};

} // namespace

TEST(EkIODevice, ReadOfZeroBytesDoesNotReachTheDevice)
{
    CTestDevice device("abc", false);
    device.open(CEkIODevice::ReadOnly);
    char byte = 0;
    EXPECT_EQ(device.read(&byte, 0), 0);
    EXPECT_EQ(device.m_readCalls, 0);
}

TEST(EkIODevice, TextModeDropsEveryCarriageReturnAndRefillsTheRoom)
{
    // A full read refills the room the carriage returns leave; a short read
    // from the device ends the read.
    struct Case {
        bool sequential;
        int64_t chunk;
        const char* result;
    } cases[] = {
        {false, 100, "a\nbc\n"},
        {true, 100, "a\nbc\n"},
        {false, 3, "a\n"},
        {true, 3, "a\n"},
    };
    for (const Case& c : cases) {
        // Asking for 5 first takes "a\r\nb\r", which leaves "a\nb" and room for two. Then "c\r"
        // adds one byte and "\n" fills the last place. With a chunk of 3 the device returns
        // "a\r\n", fewer than the 5 asked for, so the read ends with "a\n".
        CTestDevice device("a\r\nb\rc\r\nd", c.sequential, c.chunk);
        device.open(CEkIODevice::ReadOnly | CEkIODevice::Text);
        char data[16] = {};
        const int64_t n = device.read(data, 5);
        EXPECT_EQ(std::string(data, size_t(std::max<int64_t>(n, 0))), c.result)
            << c.sequential << " " << c.chunk;
    }
    // Six bytes taken, four delivered.
    CTestDevice device("a\r\nb\rc", false);
    device.open(CEkIODevice::ReadOnly | CEkIODevice::Text);
    EXPECT_EQ(EkBytes(device.readAll()), "a\nbc");
    EXPECT_EQ(device.pos(), 6);
}

TEST(EkIODevice, OneByteReadsSkipCarriageReturnsInTextMode)
{
    CTestDevice device("\r\rx\r", true);
    device.open(CEkIODevice::ReadOnly | CEkIODevice::Text);
    char byte = 0;
    // One byte asked for costs three from the device, as both leading carriage returns are
    // skipped. The next read meets just the last "\r", drops it and reports 0.
    EXPECT_EQ(device.read(&byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(device.read(&byte, 1), 0);
}

TEST(EkIODevice, TextModeWriteExpandsLineFeedsButCountsThemOnce)
{
    struct Case {
        const char* data;
        int64_t taken;
        const char* written;
    } cases[] = {
        {"a\nb", 3, "a\r\nb"},
        {"\n\n", 2, "\r\n\r\n"},
        {"abc", 3, "abc"},
        {"x\n", 2, "x\r\n"},
    };
    for (const Case& c : cases) {
        CTestDevice device("", false);
        device.open(CEkIODevice::WriteOnly | CEkIODevice::Text);
        // The result counts the caller's bytes and the position counts the expanded ones: "a\nb"
        // returns 3 and moves the position to 4.
        EXPECT_EQ(device.write(c.data), c.taken) << c.data;
        EXPECT_EQ(device.m_written, c.written);
        EXPECT_EQ(device.pos(), int64_t(std::strlen(c.written)));
    }
    CTestDevice device("", false);
    device.open(CEkIODevice::WriteOnly);
    // A null string counts as nothing to write, so the result is 0 and not the -1 of an error.
    EXPECT_EQ(device.write(static_cast<const char*>(nullptr)), 0);
}

TEST(EkIODevice, ArgumentAndStateChecksWarnAndFail)
{
    EkLogCapture log;
    CTestDevice device("abcd", false);
    char data[8];
    // The rows share one device and depend on their order. The first three need it unopened, the
    // fourth opens it for writing, the fifth reopens it for reading, and the last two rely on that
    // read access to get past the mode check.
    struct Case {
        std::function<bool()> call;
        const char* message;
    } cases[] = {
        {[&] { return device.read(data, 2) == -1; }, "device not open"},
        {[&] { return device.write("x") == -1; }, "device not open"},
        {[&] { return !device.seek(1); }, "The device is not open"},
        {[&] {
             device.open(CEkIODevice::WriteOnly);
             return device.read(data, 2) == -1 && device.read(3).isEmpty();
         },
         "WriteOnly device"},
        {[&] {
             device.open(CEkIODevice::ReadOnly);
             return device.write("x") == -1;
         },
         "ReadOnly device"},
        {[&] { return device.read(data, -1) == -1 && device.read(-1).isEmpty(); },
         "Called with maxSize < 0"},
        {[&] { return !device.seek(-1) && device.pos() == 0; },
         "CEkIODevice::seek: Invalid pos: -1"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_TRUE(c.call()) << c.message;
        EXPECT_TRUE(log.contains(c.message)) << c.message << " got: " << log.text();
    }
    CTestDevice stream("abc", true);
    stream.open(CEkIODevice::ReadOnly);
    log.clear();
    EXPECT_FALSE(stream.seek(1));
    EXPECT_TRUE(log.contains("Cannot call seek on a sequential device"));
    log.clear();
    // Peeking needs a way back to the old position, which a stream does not have, so it is refused
    // with -1 and a warning.
    EXPECT_EQ(stream.privatePart()->peek(data, 2), -1);
    EXPECT_TRUE(log.contains("Peeking data for sequential device is not supported!"));
    EXPECT_EQ(EkU8(device.errorString()), "Unknown error");
}

TEST(EkIODevice, ReadAllOnAStreamCollectsEveryChunk)
{
    std::string content(40000, 'q');
    // The different last byte shows up a lost or misplaced tail. Chunks of 7000 make five full
    // reads and one of 5000, so readAll may not stop at the first short answer.
    content[39999] = 'z';
    CTestDevice device(content, true, 7000);
    device.open(CEkIODevice::ReadOnly);
    EXPECT_EQ(EkBytes(device.readAll()), content);
    EXPECT_TRUE(device.readAll().isEmpty());
}

TEST(EkIODevice, ReadAllPastTheEndWarnsAndGivesNothing)
{
    EkLogCapture log;
    CTestDevice device("abcd", false);
    device.open(CEkIODevice::ReadOnly);
    // Random access allows a seek past the end. The remaining size is then 4 - 10 = -6, which
    // readAll passes on as a negative maximum, hence the warning; at position 4 it is 0 and the
    // result is simply empty.
    ASSERT_TRUE(device.seek(10));
    EXPECT_TRUE(device.readAll().isEmpty());
    EXPECT_TRUE(log.contains("Called with maxSize < 0"));
    ASSERT_TRUE(device.seek(4));
    EXPECT_TRUE(device.readAll().isEmpty());
}

TEST(EkIODevice, ReadAllOfMoreThanOneArrayHoldsWarnsWithTheLimit)
{
    EkLogCapture log;
    CTestDevice device("abcd", false);
    // 3 << 30 is 3221225472, above the limit of 2147483622 named in the message. The request is
    // turned down before the first readData call.
    device.m_reportedSize = int64_t(3) << 30;
    device.open(CEkIODevice::ReadOnly);
    EXPECT_TRUE(device.readAll().isEmpty());
    EXPECT_TRUE(log.contains("2147483622")) << log.text();
    EXPECT_EQ(device.m_readCalls, 0);
}

TEST(EkIODevice, ReadLineDataStopsAfterTheLineFeedOrAtTheMaximum)
{
    // The line feed is part of the line and counts towards the result; in text mode the "\r" is
    // gone and 5 becomes 4. A maximum of 0 gives -1 for random access but 0 for a stream, and an
    // empty device shows the same difference.
    struct Case {
        bool sequential;
        uint32_t mode;
        int64_t max;
        int64_t result;
        const char* line;
    } cases[] = {
        {false, CEkIODevice::ReadOnly, 100, 5, "one\r\n"},
        {true, CEkIODevice::ReadOnly, 100, 5, "one\r\n"},
        {false, CEkIODevice::ReadOnly | CEkIODevice::Text, 100, 4, "one\n"},
        {true, CEkIODevice::ReadOnly | CEkIODevice::Text, 100, 4, "one\n"},
        {false, CEkIODevice::ReadOnly, 2, 2, "on"},
        {false, CEkIODevice::ReadOnly, 0, -1, ""},
        {true, CEkIODevice::ReadOnly, 0, 0, ""},
    };
    for (const Case& c : cases) {
        CTestDevice device("one\r\ntwo", c.sequential);
        device.open(c.mode);
        char data[100] = {};
        const int64_t result = device.readLineData(data, c.max);
        EXPECT_EQ(result, c.result) << c.sequential << " " << c.max;
        EXPECT_EQ(std::string(data, size_t(std::max<int64_t>(result, 0))), c.line);
    }
    CTestDevice device("", false);
    device.open(CEkIODevice::ReadOnly);
    char data[4];
    EXPECT_EQ(device.readLineData(data, 4), -1);
    CTestDevice stream("", true);
    stream.open(CEkIODevice::ReadOnly);
    EXPECT_EQ(stream.readLineData(data, 4), 0);
}

TEST(EkIODevice, PeekKeepsThePositionAndTheNextReadSeeksBack)
{
    CTestDevice device("abcdef", false);
    device.open(CEkIODevice::ReadOnly);
    char data[4] = {};
    ASSERT_EQ(device.read(data, 1), 1);
    EXPECT_EQ(EkBytes(device.privatePart()->peek(3)), "bcd");
    EXPECT_EQ(device.pos(), 1);
    // The peek moved the device to 1 + 3 = 4 while the visible position stayed at 1. The next read
    // has to bring the two together again, or it would continue after "bcd" instead of returning
    // "bc".
    EXPECT_EQ(device.privatePart()->devicePos, 4);
    EXPECT_EQ(device.read(data, 2), 2);
    EXPECT_EQ(std::string(data, 2), "bc");
}
