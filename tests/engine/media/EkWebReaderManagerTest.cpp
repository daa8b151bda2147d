/*
 * Runs CEkWebReaderManager against a local test server and checks which GETs go out, which are
 * aborted and how failures are retried. Readers turn wishes for blocks or slices into request
 * records, which show up in the manager once its posted events have run. Waiting threads sleep in
 * waitForCompletion() until a completion wakes them. So the tests either pump the events
 * themselves to inspect pendingRequests(), or move the waiting off the GUI thread to keep its
 * event loop free. The first folder in a URL, such as "ok" or "stall", selects how the server
 * answers.
 */
#include "engine/media/EkWebReaderManager.h"

#include "engine/media/EkWebAVFileInfo.h"
#include "tests/engine/media/EkWebTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSslConfiguration>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace {

// 1048576 bytes, as the ranges expected in the first test spell out.
constexpr int64_t kBlock = CEkRegionWebReader::kBlockSize;

CEkString ekString(const std::string& text)
{
    return CEkString(text.c_str());
}

// Asks for a block and waits until it is held; false when the waits end
// without it (aborted).
bool fetchBlock(CEkWebReaderManager& manager, CEkRegionWebReader& reader, int32_t index)
{
    // A wake-up does not prove that this block arrived: the manager is shared by all its requests,
    // and waits also return true after a failed GET. Hence the check is repeated after each wait.
    while (!reader.hasBlock(index)) {
        int32_t counter = 0;
        if (!reader.requestBlock(index, false, &counter) || !manager.waitForCompletion(counter))
            return false;
    }
    return true;
}

bool fetchSlice(CEkWebReaderManager& manager, CEkSliceFilesWebReader& reader, int32_t index)
{
    while (!reader.isSliceReady(index)) {
        int32_t counter = 0;
        if (!reader.requestSlice(index, false, &counter) || !manager.waitForCompletion(counter))
            return false;
    }
    return true;
}

std::string fileBytes(const std::string& path, int64_t offset, int64_t size)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    // Bytes past the end of the file would stay zero, so the range asked for has to lie inside it.
    std::string bytes(size_t(size), '\0');
    in.read(&bytes[0], size);
    return bytes;
}

std::string bytesOf(const CEkByteArray& data)
{
    // The explicit size keeps zero bytes in the data from ending the string early.
    return std::string(data.constData(), size_t(data.size()));
}

// A playlist of `count` one-second segments, all the same served file.
std::string writeSlicePlaylist(const std::string& path, const std::string& host,
                               const std::string& uuid, int count, const std::string& segment)
{
    std::ofstream out(path, std::ios::binary);
    // The total is in milliseconds and has to agree with the one-second segments below: a count of
    // 1 gives 1000.
    out << "#EXTM3U\n#EXT-X-CORVID-HOST:" << host << "\n#EXT-X-CORVID-ASSETUUID:" << uuid
        << "\n#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-DURATION:" << count * 1000
        << "\n#EXT-X-CORVID-SAMPLERATE:8000\n#EXT-X-CORVID-CHANNELCOUNT:1\n";
    for (int i = 0; i < count; ++i)
        out << "#EXTINF:1,\n" << segment << "\n";
    return path;
}

using EkWebReaderManagerTest = EkWebTest;

TEST_F(EkWebReaderManagerTest, RegionBlocksComeFromRangedGetsAndOneGetServesEveryReader)
{
    // Three full blocks and a rest of 12345 bytes, so four blocks, the last one covering bytes
    // 3145728 to 3158072.
    const int64_t size = 3 * kBlock + 12345;
    const std::string file = EkMakeRandomFile(m_folder + "/data.bin", size);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const auto reader = manager.getRegionReader(ekString(server.url("ok", "data.bin")), size);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->blockCount(), 4);
    // The URL alone finds the existing reader; the differing size of 1 is ignored.
    EXPECT_EQ(manager.getRegionReader(reader->url(), 1).get(), reader.get());

    // Two readers asking for block 0 at once: one record, demand count 2.
    EXPECT_TRUE(reader->requestBlock(0, false));
    EXPECT_TRUE(reader->requestBlock(0, false));
    // Delivers the posted requests now, so that the record can be inspected before the answer has
    // been handled.
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 1u);
    EXPECT_EQ(manager.pendingRequests().front()->demandCount, 2);
    EkLoopUntil([&] { return reader->hasBlock(0); });

    // Two engine threads read everything; no block is fetched twice.
    EkRunOffGuiThread([&] {
        // The threads walk the blocks in opposite directions, so they meet midway and compete for
        // the same ones.
        std::thread other([&] {
            for (int32_t i = 0; i < 4; ++i)
                EXPECT_TRUE(fetchBlock(manager, *reader, i));
        });
        for (int32_t i = 3; i >= 0; --i)
            EXPECT_TRUE(fetchBlock(manager, *reader, i));
        // The other thread uses references to locals of this test and must end before they do.
        other.join();
    });
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bytesOf(reader->block(i)), fileBytes(file, i * kBlock, reader->blockLength(i)));
    // A multiset keeps duplicates, so a range fetched twice would make the comparison fail.
    std::multiset<std::string> ranges;
    for (const SEkServedRequest& request : server.requestsFor("/ok/data.bin"))
        ranges.insert(request.range);
    const std::multiset<std::string> expected{"bytes=0-1048575", "bytes=1048576-2097151",
                                              "bytes=2097152-3145727",
                                              "bytes=3145728-" + std::to_string(size - 1)};
    EXPECT_EQ(ranges, expected);
    // Held data is answered without any request.
    EXPECT_FALSE(reader->requestBlock(4, false));
    // Valid indexes run from 0 to 3; both 4 and -1 are out of range and refused.
    EXPECT_FALSE(reader->requestBlock(-1, false));
}

TEST_F(EkWebReaderManagerTest, IdleRequestsAreAbortedOldestFirstLeavingTwoPending)
{
    // The server stalls, so the file's 1000 bytes do not matter; the reader goes by the eight
    // blocks it is told, which makes indexes up to 5 valid.
    const std::string file = EkMakeRandomFile(m_folder + "/data.bin", 1000);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    EkLogCapture log;
    CEkWebReaderManager manager;
    const auto reader =
        manager.getRegionReader(ekString(server.url("stall", "data.bin")), 8 * kBlock);
    for (int32_t i = 0; i < 4; ++i)
        reader->requestBlock(i, true);
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 4u);
    // Losing interest only makes the four requests idle. Nothing is aborted until a new request
    // comes in, as the unchanged count shows.
    manager.clearPrefetchInterest();
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 4u);
    const int32_t counter = manager.completionCounter();

    // The new request triggers the clean-up: of the idle 0, 1, 2 and 3 the three oldest go,
    // leaving 3 beside the new 4.
    reader->requestBlock(4, false);
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    std::vector<int32_t> pending;
    for (const SEkWebRequest* request : manager.pendingRequests())
        pending.push_back(request->index);
    EXPECT_EQ(pending, (std::vector<int32_t>{3, 4}));
    // Cancelled GETs neither log an error nor wake anyone.
    EXPECT_EQ(manager.completionCounter(), counter);
    EXPECT_FALSE(log.contains("Error occurred"));

    // A withdrawn demand makes its request idle too, but two stay.
    reader->requestBlock(5, false);
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 2u);
    // Request 3 was the oldest and made way for 5, so 4 is now in front.
    EXPECT_EQ(manager.pendingRequests().front()->index, 4);
}

TEST_F(EkWebReaderManagerTest, FailedGetsWakeTheWaitingReadersThreeSecondsLater)
{
    EkMakeRandomFile(m_folder + "/data.bin", 3 * kBlock);
    std::ofstream(m_folder + "/slice.ts") << "slice";
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    // The playlist's host ends in "/empty", so its segment is fetched as /empty/slice.ts, the path
    // the last case looks up on the server.
    const std::string playlist = writeSlicePlaylist(
        m_folder + "/empty.m3u8", server.base() + "/empty", "asset-empty", 1, "slice.ts");
    // Each case owns a manager, so a failure in one neither wakes the waiting thread of another
    // nor delays its requests.
    struct Case {
        std::string path;
        bool slice;
        CEkWebReaderManager manager{CEkWebReaderManager::WaitingStatusSink()};
    };
    // A stall ends as a failure at the transfer time-out; an empty body is
    // a failure too, so that no waiting reader hangs on it.
    Case cases[] = {{"/404/data.bin", false},
                    {"/500/data.bin", false},
                    {"/empty/data.bin", false},
                    {"/stall/data.bin", false},
                    {"/empty/slice.ts", true}};
    // Index 3 is the stalling case; reordering the table means changing this too.
    cases[3].manager.setTransferTimeout(300);

    EkLogCapture log;
    EkRunOffGuiThread([&] {
        // One thread per case lets the retry delays overlap instead of adding up.
        std::vector<std::thread> readers;
        for (Case& c : cases) {
            readers.emplace_back([&c, &server, &playlist] {
                CEkWebReaderManager& manager = c.manager;
                int32_t counter = 0;
                if (c.slice) {
                    const auto reader = manager.getSliceFilesReader(ekString(playlist));
                    // A failed ASSERT leaves just this thread's lambda; the other cases go on.
                    ASSERT_TRUE(reader && reader->requestSlice(0, false, &counter));
                    // The wait succeeds although the GET failed; only the missing slice reveals
                    // the failure.
                    EXPECT_TRUE(manager.waitForCompletion(counter));
                    EXPECT_FALSE(reader->isSliceReady(0));
                    reader->requestSlice(0, false);
                }
                else {
                    const auto reader =
                        manager.getRegionReader(ekString(server.base() + c.path), 3 * kBlock);
                    ASSERT_TRUE(reader->requestBlock(0, false, &counter));
                    EXPECT_TRUE(manager.waitForCompletion(counter));
                    EXPECT_FALSE(reader->hasBlock(0));
                    // Asks again at once and does not wait: the delay before the second GET is
                    // measured from the server's records below.
                    reader->requestBlock(0, false);
                }
            });
        }
        for (std::thread& reader : readers)
            reader.join();
    });
    // The delayed second GETs need a running event loop, so this thread keeps it turning until
    // every path has been requested twice.
    EkLoopUntil([&] {
        for (const Case& c : cases) {
            if (server.requestsFor(c.path).size() < 2)
                return false;
        }
        return true;
    });
    for (const Case& c : cases) {
        const auto requests = server.requestsFor(c.path);
        // The time between the two arrivals at the server; 2.9 leaves a little slack below three
        // seconds, and there is no upper limit.
        EXPECT_GE(requests[1].time - requests[0].time, 2.9) << c.path;
    }
    EXPECT_TRUE(log.contains("Error occurred during web video slice GET request! error code="));
    EXPECT_TRUE(log.contains("Encounter empty slice data!"));
}

} // namespace
