/*
 * Runs the block-wise web reader and its FFmpeg I/O against a loopback server whose URL mode
 * selects how it answers: properly, with an error, with wrong bytes, or not at all. Data goes from
 * the server into blocks held by a region reader, which the manager hands out by URL and size, and
 * from there through read and seek to FFmpeg. The tests look at both ends: the bytes or pictures
 * delivered, and the ranges the server was asked for. Blocking calls run off the GUI thread, and
 * waits end through the manager's completion counter or its interrupt and abort switches.
 */
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"

#include "engine/media/web/EkWebReaderManager.h"
#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/engine/media/web/EkWebTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
}

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// The expected range strings below, such as bytes=0-1048575, spell out a block of 1048576 bytes
// and must change with this size. Being 64-bit, it also keeps products with 32-bit block indexes
// from overflowing.
constexpr int64_t kBlock = CEkRegionWebReader::kBlockSize;

std::string md5OfFrame(const AVFrame* frame)
{
    const auto format = AVPixelFormat(frame->format);
    // Alignment 1 packs the rows without padding, so the digest depends on the picture and not on
    // the line sizes the decoder happened to choose.
    const int size = av_image_get_buffer_size(format, frame->width, frame->height, 1);
    std::vector<uint8_t> packed(static_cast<size_t>(size));
    av_image_copy_to_buffer(packed.data(), size, frame->data, frame->linesize, format, frame->width,
                            frame->height, 1);
    uint8_t digest[16];
    av_md5_sum(digest, packed.data(), size);
    // Holds 32 digits and a terminator. Each snprintf writes two digits and a zero that the next
    // one overwrites; the last starts at 30 and ends at index 32.
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

// The MD5 of every decoded picture of the first video stream, read through
// the custom I/O.
std::vector<std::string> decodeFrameMd5s(CEkBaseCustomFFMpegIO& io)
{
    std::vector<std::string> md5s;
    AVFormatContext* format = avformat_alloc_context();
    // The custom I/O must be attached before the open, which already reads through it. A failure
    // gives an empty list, which the caller's comparison with the reference frames then reports.
    if (!io.attachToFormatContext(format) || avformat_open_input(&format, "", nullptr, nullptr) < 0)
        return md5s;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0)
            md5s.push_back(md5OfFrame(frame));
    };
    while (av_read_frame(format, packet) >= 0) {
        // Draining after each accepted packet leaves the decoder room for the next one, which it
        // could otherwise refuse.
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet starts the flush: pictures the decoder still holds back come out in the last
    // drain. Without it the list could end short of the reference.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return md5s;
}

using EkRegionWebReaderFFMpegIOTest = EkWebTest;

TEST_F(EkRegionWebReaderFFMpegIOTest, ALoopbackClipDecodesLikeTheLocalFile)
{
    const std::string clip = EkMakeMedia(
        "clip.mp4", "-f lavfi -i testsrc2=size=960x540:rate=25:duration=4 -c:v mpeg4 -q:v 1 "
                    "-pix_fmt yuv420p");
    const int64_t size = int64_t(std::filesystem::file_size(clip));
    // More than two blocks means at least three, so the last block checked below is neither the
    // first nor its neighbour.
    ASSERT_GT(size, 2 * kBlock);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const std::string url = server.url("ok", "clip.mp4");

    std::vector<std::string> md5s;
    EkRunOffGuiThread([&] {
        auto io = EkCreateCustomFFMpegIO(EkStr(url), true, &manager);
        // A failed ASSERT leaves just this lambda, not the test. The list then stays empty and the
        // comparison after it fails as well.
        ASSERT_TRUE(io);
        EXPECT_EQ(io->path(), EkStr(url));
        md5s = decodeFrameMd5s(*io);
    });
    EXPECT_EQ(md5s, EkReferenceFrames(clip, "yuv420p").md5);

    // A set, because the order and repetition of requests do not matter here, just that the first
    // and last blocks were asked for by exact range.
    std::set<std::string> ranges;
    for (const SEkServedRequest& request : server.requestsFor("/ok/clip.mp4"))
        ranges.insert(request.range);
    // Subtracting one keeps a size that is a whole number of blocks from pointing past the end:
    // 3145728 bytes give 3145727 / 1048576 = 2, so the last block starts at 2097152 and not at
    // 3145728.
    const int64_t lastStart = (size - 1) / kBlock * kBlock;
    EXPECT_TRUE(ranges.count("bytes=0-1048575"));
    EXPECT_TRUE(
        ranges.count("bytes=" + std::to_string(lastStart) + "-" + std::to_string(size - 1)));
    // Without the manager, or for other schemes, the name is FFmpeg's.
    EXPECT_FALSE(EkCreateCustomFFMpegIO(EkStr(url), false, &manager));
    EXPECT_FALSE(EkCreateCustomFFMpegIO(EkStr(url), true, nullptr));
    // The scheme is matched by case, so the upper-case form is not taken over.
    EXPECT_FALSE(EkCreateCustomFFMpegIO(EkStr("HTTP://127.0.0.1/x"), true, &manager));
}

TEST_F(EkRegionWebReaderFFMpegIOTest, ReadsPrefetchTheNextBlockAndSeekWithinTheResource)
{
    const int64_t size = 3 * kBlock;
    const std::string file = EkMakeRandomFile(m_folder + "/data.bin", size);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    // Declared before io and thus destroyed after it, since io is created with the manager's
    // address.
    CEkWebReaderManager manager;
    std::unique_ptr<CEkRegionWebReaderFFMpegIO> io;
    std::string spanning(100, '\0');
    EkRunOffGuiThread([&] {
        io =
            CEkRegionWebReaderFFMpegIO::create(EkStr(server.url("ok", "data.bin")), &manager, 4096);
        ASSERT_TRUE(io);
        EXPECT_EQ(io->seek(0, AVSEEK_SIZE), size);
        // The end itself is a valid position, one byte further is not. The refused seek leaves the
        // position at the end, which is why the read that follows reports end of file.
        EXPECT_EQ(io->seek(size, SEEK_SET), size);
        EXPECT_EQ(io->seek(1, SEEK_CUR), -1);
        uint8_t byte = 0;
        EXPECT_EQ(io->read(&byte, 1), AVERROR_EOF);
        // A read across blocks 0 and 1 asks for both and prefetches block 2.
        EXPECT_EQ(io->seek(kBlock - 50, SEEK_SET), kBlock - 50);
        // Starts at 1048526, so 50 bytes come from block 0 and 50 from block 1.
        EXPECT_EQ(io->read(reinterpret_cast<uint8_t*>(&spanning[0]), 100), 100);
    });
    std::ifstream in(file, std::ios::binary);
    in.seekg(kBlock - 50);
    std::string expected(100, '\0');
    in.read(&expected[0], 100);
    EXPECT_EQ(spanning, expected);
    // Same URL and size as the I/O used, so this is the reader that holds its blocks and not a
    // fresh, empty one.
    auto reader = manager.getRegionReader(io->path(), size);
    // The read does not wait for the prefetched block, so its arrival has to be awaited here.
    EkLoopUntil([&] { return reader->hasBlock(2); });
    EXPECT_TRUE(reader->hasBlock(0) && reader->hasBlock(1));

    EkLogCapture log;
    // 1023 and 1048577 are refused as buffer sizes, while the 4096 used above is accepted.
    EXPECT_FALSE(CEkRegionWebReaderFFMpegIO::create(io->path(), &manager, 1023));
    EXPECT_FALSE(CEkRegionWebReaderFFMpegIO::create(io->path(), &manager, 1048577));
    EXPECT_TRUE(log.contains("Improper buffer size!"));
    EXPECT_FALSE(CEkRegionWebReaderFFMpegIO::create(CEkString(), &manager, 4096));
    EkRunOffGuiThread([&] {
        EXPECT_FALSE(CEkRegionWebReaderFFMpegIO::create(EkStr(server.url("404", "data.bin")),
                                                        &manager, 4096));
    });
    EXPECT_TRUE(log.contains("avio_open() failed for "));
}

TEST_F(EkRegionWebReaderFFMpegIOTest, AnswersWithoutTheAskedBytesGetOneMoreRequestThenFail)
{
    // The length makes three blocks, the last of 10 bytes. The same size has to be passed to
    // getRegionReader below to reach the reader under test.
    EkMakeRandomFile(m_folder + "/data.bin", 2 * kBlock + 10);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    for (const char* mode : {"truncated", "wrong-range"}) {
        EkRunOffGuiThread([&] {
            auto io = CEkRegionWebReaderFFMpegIO::create(EkStr(server.url(mode, "data.bin")),
                                                         &manager, 4096);
            ASSERT_TRUE(io) << mode;
            std::vector<uint8_t> buffer(4096, 0);
            EXPECT_LT(io->read(buffer.data(), 4096), 0) << mode;
        });
        // A request posted before the second bad answer arrived (a reader
        // woken by another block's answer) finds the block refused.
        auto reader = manager.getRegionReader(EkStr(server.url(mode, "data.bin")), 2 * kBlock + 10);
        int32_t counter = 0;
        // The request hands back a completion count, and the loop waits for the manager's count to
        // move away from it, so an answer that arrives in between is not missed.
        ASSERT_TRUE(reader->requestBlock(0, false, &counter));
        EkLoopUntil([&] { return manager.completionCounter() != counter; });
        // Counts block 0 alone, as requests for other blocks may be logged under the same path.
        // Two means the first try and one repeat; the extra request posted above must not reach
        // the server as a third.
        int blockZeroGets = 0;
        for (const SEkServedRequest& request :
             server.requestsFor("/" + std::string(mode) + "/data.bin"))
            blockZeroGets += request.range == "bytes=0-1048575";
        EXPECT_EQ(blockZeroGets, 2) << mode;
    }
}

TEST_F(EkRegionWebReaderFFMpegIOTest, ASilentServerDoesNotHoldTheSizeQueryPastAStop)
{
    EkMakeRandomFile(m_folder + "/data.bin", 1000);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    EkLogCapture log;
    std::unique_ptr<CEkRegionWebReaderFFMpegIO> io;
    EkRunOffGuiThread([&] {
        std::thread stopper([&] {
            // Stopping before the request has reached the server would not show that a query
            // already waiting is released.
            while (server.requestsFor("/silent/data.bin").empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            manager.setAbortWaits(true);
        });
        io = CEkRegionWebReaderFFMpegIO::create(EkStr(server.url("silent", "data.bin")), &manager,
                                                4096);
        // A thread destroyed while still joinable ends the process, so it is joined before the
        // lambda returns.
        stopper.join();
    });
    EXPECT_FALSE(io);
    EXPECT_TRUE(log.contains("avio_open() failed for "));
}

TEST_F(EkRegionWebReaderFFMpegIOTest, AStalledReadEndsWhenTheWaitsAreAborted)
{
    EkMakeRandomFile(m_folder + "/data.bin", 2 * kBlock);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    // Atomic because the seeker thread reads it while the plain waiter may be writing it.
    std::atomic<bool> plainDone{false};

    int32_t readResult = 0;
    // Both start as true, so a false at the end can come just from the wait itself.
    bool interruptibleResult = true, plainResult = true;
    EkRunOffGuiThread([&] {
        auto io = CEkRegionWebReaderFFMpegIO::create(EkStr(server.url("stall", "data.bin")),
                                                     &manager, 4096);
        ASSERT_TRUE(io);
        // Taken before the threads start, so both wait from the same count and a later completion
        // would be noticed by either.
        int32_t counter = manager.completionCounter();
        std::thread interruptible(
            [&] { interruptibleResult = manager.waitForCompletion(counter, true); });
        std::thread plain([&] {
            plainResult = manager.waitForCompletion(counter, false);
            plainDone = true;
        });
        // A queued seek releases only the interruptible wait...
        std::thread seeker([&] {
            // Creating the I/O already asks the server for the size, so one request would not yet
            // show that the read is under way.
            while (server.requestsFor("/stall/data.bin").size() < 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            manager.setInterruptWaits(true);
            // Joining here proves that the interrupt alone ended this wait; the plain one is then
            // checked before the abort is set.
            interruptible.join();
            EXPECT_FALSE(plainDone.load());
            // ...a stop releases every wait, the stalled read among them.
            manager.setAbortWaits(true);
        });
        uint8_t byte = 0;
        readResult = io->read(&byte, 1);
        seeker.join();
        plain.join();
    });
    EXPECT_FALSE(interruptibleResult);
    EXPECT_FALSE(plainResult);
    // FFmpeg's code for a requested exit, which tells a stop from a network error or the end of
    // the file.
    EXPECT_EQ(readResult, AVERROR_EXIT);
}

// Fetches blocks [first, end) one after the other on an engine thread.
void fetchBlocks(CEkWebReaderManager& manager, CEkRegionWebReader& reader, int32_t first,
                 int32_t end)
{
    // Fetching one block at a time makes the order of use equal to the index order, which the
    // trimming test depends on. The inner loop checks again after a wake-up, because the
    // completion may belong to another request.
    EkRunOffGuiThread([&] {
        for (int32_t i = first; i < end; ++i) {
            while (!reader.hasBlock(i)) {
                int32_t counter = 0;
                ASSERT_TRUE(reader.requestBlock(i, false, &counter));
                ASSERT_TRUE(manager.waitForCompletion(counter));
            }
        }
    });
}

void expectBlockBytes(CEkRegionWebReader& reader, const std::string& file, int32_t index)
{
    std::ifstream in(file, std::ios::binary);
    // blockLength rather than kBlock, since the last block of a resource may be shorter.
    std::string expected(size_t(reader.blockLength(index)), '\0');
    in.seekg(index * kBlock);
    in.read(&expected[0], std::streamsize(expected.size()));
    // Taking a block counts as using it, so calling this before a trim changes which blocks
    // survive.
    const CEkByteArray held = reader.block(index);
    // Compared inside EXPECT_TRUE so that a mismatch prints the index and not two blocks of binary
    // data.
    EXPECT_TRUE(std::string(held.constData(), size_t(held.size())) == expected) << index;
}

TEST_F(EkRegionWebReaderFFMpegIOTest,
       AServerIgnoringRangeIsReadFromByteZeroAndOnlyTheAskedBlockKept)
{
    const int64_t size = 8 * kBlock;
    const std::string file = EkMakeRandomFile(m_folder + "/big.bin", size);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const auto reader = manager.getRegionReader(EkStr(server.url("ignore-range", "big.bin")), size);
    // The unranged answer starts at byte zero, so 3145728 bytes come before block 3. They must be
    // passed over without being stored as blocks 0 to 2, hence the count of one.
    fetchBlocks(manager, *reader, 3, 4);
    EXPECT_EQ(reader->heldBlockCount(), 1);
    expectBlockBytes(*reader, file, 3);
}

TEST_F(EkRegionWebReaderFFMpegIOTest, MoreThan32BlocksAreTrimmedToThe24UsedLast)
{
    const int64_t size = 33 * kBlock;
    const std::string file = EkMakeRandomFile(m_folder + "/big.bin", size);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const auto reader = manager.getRegionReader(EkStr(server.url("ok", "big.bin")), size);
    // Exactly 32 blocks are still all kept; it takes the 33rd to start a trim.
    fetchBlocks(manager, *reader, 0, 32);
    EXPECT_EQ(reader->heldBlockCount(), 32);
    // Block 0 used again is the most recent; block 1 becomes the oldest.
    reader->block(0);
    fetchBlocks(manager, *reader, 32, 33);
    EXPECT_EQ(reader->heldBlockCount(), 24);
    // From oldest to newest the order is 1 to 31, 0, 32. Cutting 33 blocks to 24 drops the nine
    // oldest, 1 to 9, and leaves 10 to 31, 0 and 32.
    for (int32_t i = 0; i < 33; ++i)
        EXPECT_EQ(reader->hasBlock(i), i == 0 || i >= 10) << i;
    expectBlockBytes(*reader, file, 32);
}

} // namespace
