/*
 * Puts CEkCafWriter through runs on real files: open, then writeFrame, then finish, and last a
 * look at the result through EkParseCaf or the engine's EkOpenCafFile. The files are examined
 * while the writer still exists, so finish alone must have brought the content to disk. A refusal
 * shows as a null writer or a false return, and the tests then check what is left on disk or
 * whether the writer still works.
 */
#include "tools/caftool/EkCafWriter.h"

#include "engine/io/files/EkFile.h"
#include "tests/tools/caftool/CafTestSupport.h"
#include "tools/caftool/format/EkCafFileReading.h"

#include <QImage>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// The fill follows from shade alone, so a test can build the expected image again: shade 1 gives
// red 1, green 254, blue 7. Shades 256 apart give the same colour.
QImage frame(int width, int height, int shade)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(shade % 256, 255 - shade % 256, (shade * 7) % 256));
    return image;
}

// The caller owns the writer. A refused open arrives here as a null pointer, so tests check the
// result before using it.
std::unique_ptr<CEkCafWriter> openWriter(const std::string& path, int width = 8, int height = 6)
{
    return std::unique_ptr<CEkCafWriter>(
        CEkCafWriter::open(qs(path), EkCafPng, width, height, {1, 1}, {15, 1}, 1, 0));
}

} // namespace

// Up to 256 frames the index sits in the reserve at 64; from 257 on it
// follows the last payload at a 16-byte boundary.
TEST(EkCafWriter, IndexInTheReserveUpTo256Frames)
{
    const std::string work = EkFreshTestFolder();
    // An index entry takes 16 bytes, so 256 of them fill the reserve from 64 to 64 + 256 * 16 =
    // 4160. 257 is the first count that no longer fits.
    for (int frames : {1, 256, 257}) {
        SCOPED_TRACE(frames);
        const std::string path = work + "/" + std::to_string(frames) + ".caf";
        const std::unique_ptr<CEkCafWriter> writer = openWriter(path);
        ASSERT_TRUE(writer);
        for (int i = 0; i < frames; ++i)
            ASSERT_TRUE(writer->writeFrame(frame(8, 6, i), -1));
        ASSERT_TRUE(writer->finish());
        // Finishing twice must succeed and leave a file that still parses.
        EXPECT_TRUE(writer->finish());
        const std::string parsed = EkParseCaf(path, work + "/payloads");
        std::istringstream fields(parsed);
        int count = 0, width = 0, height = 0;
        uint64_t indexOffset = 0;
        ASSERT_TRUE(fields >> count >> width >> height >> indexOffset) << parsed;
        EXPECT_EQ(count, frames);
        // Comparing the two conditions covers both directions: with 257 frames an offset of 64 is
        // a failure too.
        EXPECT_EQ(indexOffset == 64, frames <= 256);
        // PNG is lossless, so the payload must give back the exact pixels.
        EXPECT_EQ(EkRgba(QImage(qs(work + "/payloads/frame0000.png"))), EkRgba(frame(8, 6, 0)));
    }
}

// The header holds the rationals in lowest terms; the engine's reader agrees.
TEST(EkCafWriter, RationalsReducedAndReadBack)
{
    const std::string path = EkFreshTestFolder() + "/reduced.caf";
    // 2/4 must come back as 1/2 and 30/2 as 15/1. The loop mode 3 and the spare value 6 are passed
    // to be found unchanged.
    std::unique_ptr<CEkCafWriter> writer(
        CEkCafWriter::open(qs(path), EkCafJpeg, 8, 6, {2, 4}, {30, 2}, 3, 6));
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->writeFrame(frame(8, 6, 1), 90));
    ASSERT_TRUE(writer->finish());
    CEkFile file;
    SEkCafHeader header;
    ASSERT_TRUE(EkOpenCafFile(&file, EkStr(path), &header));
    EXPECT_EQ(header.imageKind, EkCafJpeg);
    EXPECT_EQ(header.pixelAspectRatio.num, 1);
    EXPECT_EQ(header.pixelAspectRatio.den, 2);
    EXPECT_EQ(header.frameRate.num, 15);
    EXPECT_EQ(header.frameRate.den, 1);
    EXPECT_EQ(header.loopMode, 3);
    EXPECT_EQ(header.spareValue, 6);
    EXPECT_EQ(header.frameCount, 1u);
}

// Each row spoils one argument and keeps the rest valid; loop mode 4 is the first value past the
// highest mode, 3.
TEST(EkCafWriter, OpenRefusesBadParametersWithoutMakingAFile)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        int codec, width, height;
        SEkRational aspect, rate;
        int loopMode;
    } cases[] = {
        {"codec", 2, 8, 6, {1, 1}, {15, 1}, 1},       {"width", 1, 0, 6, {1, 1}, {15, 1}, 1},
        {"height", 1, 8, 0, {1, 1}, {15, 1}, 1},      {"aspect-zero", 1, 8, 6, {0, 1}, {15, 1}, 1},
        {"aspect-neg", 1, 8, 6, {1, -1}, {15, 1}, 1}, {"rate-den", 1, 8, 6, {1, 1}, {15, 0}, 1},
        {"loop", 1, 8, 6, {1, 1}, {15, 1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = work + "/" + c.name + "/out.caf";
        EXPECT_EQ(CEkCafWriter::open(qs(path), c.codec, c.width, c.height, c.aspect, c.rate,
                                     c.loopMode, 0),
                  nullptr);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(CEkCafWriter::open(QString(), 1, 8, 6, {1, 1}, {15, 1}, 1, 0), nullptr);
}

// A frame of another size is refused without spoiling the writer; a writer
// destroyed unfinished leaves the file to its caller.
TEST(EkCafWriter, FrameOfAnotherSizeIsRefused)
{
    const std::string path = EkFreshTestFolder() + "/sizes.caf";
    const std::unique_ptr<CEkCafWriter> writer = openWriter(path);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->writeFrame(frame(9, 6, 0), -1));
    // A null image measures 0 by 0, so it counts as a frame of another size.
    EXPECT_FALSE(writer->writeFrame(QImage(), -1));
    EXPECT_TRUE(writer->writeFrame(frame(8, 6, 0), -1));
    // The two refused frames must not be counted.
    EXPECT_EQ(writer->frameCount(), 1);
    EXPECT_TRUE(writer->finish());
    EXPECT_NE(EkParseCaf(path, std::filesystem::path(path).parent_path().string() + "/p"), "");
}

// A file that opens but cannot be positioned (a pipe) is not left behind.
TEST(EkCafWriter, FailedPositioningLeavesNoFile)
{
    const std::string path = EkFreshTestFolder() + "/pipe.caf";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The writer's open of a pipe waits for a reader.
    std::thread reader([&] {
        // Opening a pipe for reading waits in turn for a writer, so this has to run on its own
        // thread while the test thread opens the other end.
        const int fd = ::open(path.c_str(), O_RDONLY);
        char sink[256];
        // Reads until the writing end is closed, when read returns 0, so that the writer cannot
        // block on a full pipe.
        while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    });
    EXPECT_EQ(openWriter(path), nullptr);
    // The thread uses path by reference and must be joined before it is destroyed, since
    // destroying a joinable std::thread ends the program.
    reader.join();
    EXPECT_FALSE(std::filesystem::exists(path));
}
