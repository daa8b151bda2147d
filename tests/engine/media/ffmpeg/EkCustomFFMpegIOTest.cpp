/*
 * Reads and seeks through the custom FFmpeg I/O object, over a region of a file and over whole
 * files, then attaches it to format contexts that it must refuse. Input comes from writeCounting,
 * whose bytes count upward, so a byte read back tells the offset it came from. Failures are
 * checked by return value and, in the later tests, by captured log text.
 */
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string writeCounting(size_t bytes)
{
    const std::string path = EkTestFolder() + "/bytes.bin";
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < bytes; ++i)
        out.put(char(i & 0xFF));
    // The stream's destructor flushes and closes the file on return, before a caller opens the
    // path.
    return path;
}

} // namespace

TEST(EkCustomFFMpegIOTest, ARegionIsAFileOfItsOwn)
{
    const CEkString path(writeCounting(300).c_str());
    // The second number is the end offset, exclusive: 100 to 200 gives 100 bytes, the last of them
    // holding 199.
    auto io = CEkEkFileCustomFFMpegIO::createRegion(path, 100, 200, 4096);
    ASSERT_TRUE(io);
    EXPECT_EQ(io->seek(0, AVSEEK_SIZE), 100);
    EXPECT_EQ(io->seek(0, SEEK_SET), 0);
    uint8_t byte = 0;
    EXPECT_EQ(io->read(&byte, 1), 1);
    EXPECT_EQ(byte, 100);
    EXPECT_EQ(io->seek(150, SEEK_SET), -1);
    EXPECT_EQ(io->seek(99, SEEK_SET), 99);
    uint8_t rest[16];
    // One byte is left at position 99, so the request for 16 returns 1, and end of file is
    // reported by the next read.
    EXPECT_EQ(io->read(rest, 16), 1);
    EXPECT_EQ(rest[0], 199);
    EXPECT_EQ(io->read(rest, 16), AVERROR_EOF);
    EXPECT_EQ(io->seek(-1, SEEK_CUR), 99);
    EXPECT_EQ(io->write(rest, 1), AVERROR_UNKNOWN); // opened for reading only

    // Refused in turn: a negative start, an empty range, an end one byte past the 300-byte file,
    // and an empty path.
    EXPECT_FALSE(CEkEkFileCustomFFMpegIO::createRegion(path, -1, 10, 4096));
    EXPECT_FALSE(CEkEkFileCustomFFMpegIO::createRegion(path, 10, 10, 4096));
    EXPECT_FALSE(CEkEkFileCustomFFMpegIO::createRegion(path, 0, 301, 4096));
    EXPECT_FALSE(CEkEkFileCustomFFMpegIO::createRegion(CEkString(), 0, 10, 4096));
}

TEST(EkCustomFFMpegIOTest, WholeFilesCheckTheirBufferSize)
{
    EkLogCapture log;
    const CEkString path(writeCounting(64).c_str());
    EXPECT_FALSE(CEkEkFileCustomFFMpegIO::create(path, 1023));
    EXPECT_FALSE(CEkEkFileCustomFFMpegIO::create(path, 1048577));
    EXPECT_TRUE(log.contains("Improper buffer size!"));
    auto io = CEkEkFileCustomFFMpegIO::create(path, 1024);
    ASSERT_TRUE(io);
    EXPECT_EQ(io->seek(0, AVSEEK_SIZE), 64);
    EXPECT_EQ(io->seek(-4, SEEK_END), 60);
    EXPECT_FALSE(
        CEkEkFileCustomFFMpegIO::create(CEkString((EkTestFolder() + "/none").c_str()), 1024));
    EXPECT_TRUE(log.contains("CEkFile::open() failed for "));
    // Only engine resources get an I/O of their own.
    EXPECT_FALSE(EkCreateCustomFFMpegIO(path));
}

TEST(EkCustomFFMpegIOTest, AttachingRefusesWhatItCannotRecognise)
{
    EkLogCapture log;
    const CEkString path(writeCounting(2000).c_str());
    auto io = CEkEkFileCustomFFMpegIO::create(path, 4096);
    ASSERT_TRUE(io);
    AVFormatContext* context = avformat_alloc_context();
    EXPECT_FALSE(io->attachToFormatContext(context));
    EXPECT_TRUE(log.contains("Failed to probe input format for file "));
    avformat_free_context(context);

    const std::string emptyPath = EkTestFolder() + "/empty.mp4";
    std::ofstream(emptyPath).close();
    auto empty = CEkEkFileCustomFFMpegIO::create(CEkString(emptyPath.c_str()), 4096);
    ASSERT_TRUE(empty);
    context = avformat_alloc_context();
    // An empty file opens, yet fails with the header message and not the probing one.
    EXPECT_FALSE(empty->attachToFormatContext(context));
    EXPECT_TRUE(log.contains("Failed to read header from file "));
    avformat_free_context(context);
}
