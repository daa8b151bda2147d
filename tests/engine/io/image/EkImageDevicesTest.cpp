/*
 * Drives two QIODevice adapters, one over an engine byte array and one over an engine file, and
 * compares what they return with known content. Both are read-only, and an open refused for its
 * mode must leave an exact warning, which a capture object collects while it lives. The engine
 * file has to be opened before its adapter and keeps a position of its own, so the second test
 * watches both positions as data passes through the buffer in between.
 */
#include "engine/io/devices/EkByteArrayIODevice.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/devices/EkFileIODevice.h"

#include "tests/engine/io/image/EkImageTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(EkImageDevicesTest, ByteArrayDeviceReadsItsBytesOnly)
{
    const CEkByteArray bytes("first\nsecond");
    EkQtMessageCapture messages;
    CEkByteArrayIODevice device(bytes);
    EXPECT_FALSE(device.open(QIODevice::WriteOnly));
    EXPECT_FALSE(device.open(QIODevice::ReadWrite));
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(messages.messages(), "CEkByteArrayIODevice::open: Buffer access not specified\n"
                                   "CEkByteArrayIODevice::open: write access not permited!\n");

    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_TRUE(device.openMode() & QIODevice::Unbuffered);
    EXPECT_FALSE(device.isSequential());
    EXPECT_EQ(device.size(), 12);
    EXPECT_TRUE(device.canReadLine());
    EXPECT_EQ(device.readLine().toStdString(), "first\n");
    EXPECT_FALSE(device.canReadLine());
    // Position 12 equals the size and counts as the end, so it can be reached; 13 and -1 are
    // refused.
    EXPECT_TRUE(device.seek(12));
    EXPECT_TRUE(device.atEnd());
    EXPECT_EQ(device.read(4).size(), 0);
    EXPECT_FALSE(device.seek(13));
    EXPECT_FALSE(device.seek(-1));
    EXPECT_TRUE(device.seek(2));
    // Skipping two of the twelve bytes leaves ten, so asking for 100 returns a short result.
    EXPECT_EQ(device.read(100).toStdString(), "rst\nsecond");
    EXPECT_EQ(device.write("x", 1), -1);
    // Searched as part of the text, since the warnings of the refused opens are still in the
    // capture.
    EXPECT_NE(messages.messages().find("CEkByteArrayIODevice::seek: Invalid pos: 13\n"
                                       "CEkByteArrayIODevice::seek: Invalid pos: -1\n"),
              std::string::npos);
}

TEST(EkImageDevicesTest, FileDeviceReadsAnOpenEngineFile)
{
    const std::string folder = EkFreshTestFolder();
    std::string content;
    // Byte p is letter p % 26, so a read from a wrong position shows up unless it is off by a
    // multiple of 26.
    for (int i = 0; i < 5000; ++i)
        content += char('a' + i % 26);
    EkWriteFile(folder + "/data.bin", content);

    EkQtMessageCapture messages;
    CEkFile file(EkStr(folder + "/data.bin"));
    CEkFileIODevice closedFile(&file);
    // The adapter does not open the engine file for the caller, and it fails here without a
    // warning.
    EXPECT_FALSE(closedFile.open(QIODevice::ReadOnly));
    CEkFileIODevice noFile(nullptr);
    EXPECT_FALSE(noFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(noFile.size(), 0);
    EXPECT_FALSE(noFile.atEnd());
    EXPECT_EQ(messages.messages(), "");

    ASSERT_TRUE(file.open(CEkIODevice::ReadOnly));
    CEkFileIODevice device(&file);
    EXPECT_FALSE(device.open(QIODevice::ReadWrite));
    EXPECT_FALSE(device.open(QIODevice::NotOpen));
    EXPECT_EQ(messages.messages(), "CEkFileIODevice::open: write access not permited!\n"
                                   "CEkFileIODevice::open: Buffer access not specified\n");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.size(), 5000);
    EXPECT_FALSE(device.canReadLine());
    EXPECT_EQ(device.read(10).toStdString(), content.substr(0, 10));
    // The device read ahead into its buffer: the engine file is at its end,
    // the reader is not.
    EXPECT_TRUE(file.atEnd());
    EXPECT_FALSE(device.atEnd());
    ASSERT_TRUE(device.seek(4990));
    EXPECT_EQ(file.pos(), 4990);
    EXPECT_EQ(device.readAll().toStdString(), content.substr(4990));
    // Read from the buffer: the reader is at the end, the engine file is not.
    EXPECT_FALSE(file.atEnd());
    EXPECT_TRUE(device.atEnd());
    ASSERT_TRUE(device.seek(26));
    EXPECT_EQ(device.readAll().toStdString(), content.substr(26));
    EXPECT_FALSE(device.seek(-5));
}

} // namespace
