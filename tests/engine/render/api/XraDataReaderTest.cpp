/*
 * Checks how the reader decodes binary shader payloads: little-endian integers, one-byte booleans
 * and byte arrays that follow their length. The fixture puts a payload behind an in-memory device,
 * and the tests read it in the order it was written. Errors show in the status, which stays set
 * after a short read, so a caller may read several values and check once.
 */
#include "engine/render/api/XraDataReader.h"

#include "engine/io/devices/EkBuffer.h"
#include "tests/engine/render/api/XraMallocCounter.h"
#include "tests/engine/render/api/XraShaderPayload.h"
#include "tests/support/EkTestBytes.h"

#include <gtest/gtest.h>

namespace {

// The members must stay in this order: the device is built on the address of the bytes, and the
// reader on that of the device.
class XraDataReaderTest : public testing::Test {
protected:
    // Fills the array the device already points at, then opens it. The reader is not rebuilt, so a
    // status set earlier would carry over.
    CXraDataReader& over(const std::string& bytes)
    {
        m_bytes = CEkByteArray(bytes.data(), int(bytes.size()));
        m_device.open(CEkIODevice::ReadOnly);
        return m_reader;
    }

    CEkByteArray m_bytes;
    CEkBuffer m_device{&m_bytes};
    CXraDataReader m_reader{&m_device};
};

} // namespace

TEST_F(XraDataReaderTest, ReadsLittleEndianValues)
{
    CXraDataReader& reader = over(XraShaderPayload()
                                      .i16(-2)
                                      .i32(0x12345678)
                                      .boolean(true)
                                      .i16(0x7f)
                                      .bytes("main")
                                      .bytes("")
                                      .payload());
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    EXPECT_TRUE(reader.ReadBool());
    // The 16-bit value 0x7f is stored as the bytes 7f 00, so this read gives true and the next one
    // false.
    EXPECT_TRUE(reader.ReadBool()) << "any non-zero byte";
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_EQ(EkTestBytes(reader.ReadBytes()), "main");
    EXPECT_TRUE(reader.ReadBytes().isEmpty());
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::Ok);

    // The payload is used up here; a failed read gives 0, so only the status tells it from a
    // stored zero.
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::ReadPastEnd);
}

TEST_F(XraDataReaderTest, AShortReadSetsTheStatusForGood)
{
    // The length is given because the data holds a zero byte, which would end a plain C string
    // after one byte. Three bytes are one too few for a 32-bit read.
    CXraDataReader& reader = over(std::string("\x05\x00\x07", 3));
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::ReadPastEnd);
    // Later reads that could be met leave it set.
    m_device.seek(0);
    EXPECT_EQ(reader.ReadInt16(), 5);
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::ReadPastEnd);
}

TEST_F(XraDataReaderTest, AHugeLengthInAShortPayloadAllocatesNoMore)
{
    // The length claims 2147483647 bytes, but only 3000 follow.
    CXraDataReader& reader =
        over(XraShaderPayload().i32(2147483647).payload() + std::string(3000, 'x'));
    CEkByteArray bytes;
    {
        // Counts blocks only within this scope. None may exceed 2 MiB, so the claimed length must
        // not be reserved up front.
        XraMallocCounter counter;
        bytes = reader.ReadBytes();
        for (size_t i = 0; i < counter.count(); ++i)
            EXPECT_LE(counter.size(i), size_t(2) << 20) << "block " << i;
    }
    // The 3000 bytes that were there are not handed out as a partial result.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::ReadPastEnd);
}

TEST_F(XraDataReaderTest, ReadsLongArraysAcrossChunks)
{
    // 3 * 1048576 + 5 = 3145733 bytes, more than the 2 MiB allowed for a block above and no
    // multiple of 1 MiB, so an uneven tail is read too.
    const std::string data(3 * (1 << 20) + 5, 'q');
    CXraDataReader& reader = over(XraShaderPayload().bytes(data).payload());
    EXPECT_EQ(EkTestBytes(reader.ReadBytes()), data);
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::Ok);
}

TEST(XraDataReader, WithoutADeviceReadsZeroAndKeepsItsStatus)
{
    CXraDataReader reader(nullptr);
    EXPECT_EQ(reader.ReadInt16(), 0);
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBytes().isEmpty());
    // Unlike a short read, a null device leaves the status at Ok, so the status can't reveal that
    // there was nothing to read from.
    EXPECT_EQ(reader.GetStatus(), CXraDataReader::Ok);
}
