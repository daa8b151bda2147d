/*
 * Drives the web reader manager against a loopback server and checks what was requested, what is
 * held and what lies on disk. Transfers run on the test's own thread, whose event loop has to keep
 * turning, so blocking waits happen on workers started through EkRunOffGuiThread, while
 * EkLoopUntil turns the loop directly. Requests made on the test thread are looked up in
 * pendingRequests() after sendPostedEvents has delivered them. Byte ranges, repeat counts and
 * timing are read back from the server's log, not from the manager.
 */
#include "engine/media/web/EkWebReaderManager.h"

#include "engine/media/web/EkWebAVFileInfo.h"
#include "tests/engine/media/web/EkWebTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSslConfiguration>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace {

// The literal ranges expected in the first case assume that this is 1048576. Being 64-bit, it also
// keeps products such as i * kManagerBlock out of 32-bit arithmetic.
constexpr int64_t kManagerBlock = CEkRegionWebReader::kBlockSize;

// Asks for a block and waits until it is held; false when the waits end
// without it (aborted).
bool fetchBlock(CEkWebReaderManager& manager, CEkRegionWebReader& reader, int32_t index)
{
    // The end of a wait does not prove that this block arrived, since a failed GET wakes its
    // waiters too. The state is therefore checked again and the block asked for anew.
    while (!reader.hasBlock(index)) {
        int32_t counter = 0;
        // The request fills in the counter that the wait needs, so it has to come first; a refused
        // request skips the wait.
        if (!reader.requestBlock(index, false, &counter) || !manager.waitForCompletion(counter))
            return false;
    }
    return true;
}

// The slice counterpart of fetchBlock. Both block the calling thread, so they belong on a worker:
// on the test thread the wait would stop the event loop that carries the transfer.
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
    // The buffer is sized beforehand, so a short read leaves zero bytes at the end and shows up as
    // a content mismatch, not as a shorter string.
    std::string bytes(size_t(size), '\0');
    in.read(&bytes[0], size);
    return bytes;
}

std::string bytesOf(const CEkByteArray& data)
{
    // The explicit length keeps zero bytes inside the random data, where a plain C string
    // conversion would stop at the first one.
    return std::string(data.constData(), size_t(data.size()));
}

// A playlist of `count` one-second segments, all the same served file.
std::string writeSlicePlaylist(const std::string& path, const std::string& host,
                               const std::string& uuid, int count, const std::string& segment)
{
    std::ofstream out(path, std::ios::binary);
    // The duration tag counts milliseconds while EXTINF counts seconds: three segments give 3000
    // here and three lines of 1 below.
    out << "#EXTM3U\n#EXT-X-CORVID-HOST:" << host << "\n#EXT-X-CORVID-ASSETUUID:" << uuid
        << "\n#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-DURATION:" << count * 1000
        << "\n#EXT-X-CORVID-SAMPLERATE:8000\n#EXT-X-CORVID-CHANNELCOUNT:1\n";
    for (int i = 0; i < count; ++i)
        out << "#EXTINF:1,\n" << segment << "\n";
    // The stream's destructor closes the file on return, so the playlist is complete before the
    // caller hands the path to a reader.
    return path;
}

using EkWebReaderManagerTest = EkWebTest;

TEST_F(EkWebReaderManagerTest, RegionBlocksComeFromRangedGetsAndOneGetServesEveryReader)
{
    // Three full blocks and a short fourth one, so the last range has to end at the file's size
    // and not at a block boundary.
    const int64_t size = 3 * kManagerBlock + 12345;
    const std::string file = EkMakeRandomFile(m_folder + "/data.bin", size);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const auto reader = manager.getRegionReader(EkStr(server.url("ok", "data.bin")), size);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->blockCount(), 4);
    // The address alone selects the reader: the differing size of 1 neither creates a second
    // reader nor changes the length given first, as the last range below shows.
    EXPECT_EQ(manager.getRegionReader(reader->url(), 1).get(), reader.get());

    // Two readers asking for block 0 at once: one record, demand count 2.
    EXPECT_TRUE(reader->requestBlock(0, false));
    EXPECT_TRUE(reader->requestBlock(0, false));
    // Until the manager's posted events are delivered, the two requests are not yet in the pending
    // list.
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 1u);
    EXPECT_EQ(manager.pendingRequests().front()->demandCount, 2);
    EkLoopUntil([&] { return reader->hasBlock(0); });

    // Two engine threads read everything; no block is fetched twice.
    EkRunOffGuiThread([&] {
        // The threads walk the blocks in opposite directions, 0 to 3 and 3 to 0, so they can ask
        // for the same block while it is still in flight.
        std::thread other([&] {
            for (int32_t i = 0; i < 4; ++i)
                EXPECT_TRUE(fetchBlock(manager, *reader, i));
        });
        for (int32_t i = 3; i >= 0; --i)
            EXPECT_TRUE(fetchBlock(manager, *reader, i));
        // The join has to stay inside this lambda: once the lambda returns, the event loop stops
        // turning, and the other thread could wait forever for its transfer.
        other.join();
    });
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bytesOf(reader->block(i)),
                  fileBytes(file, i * kManagerBlock, reader->blockLength(i)));
    // A multiset keeps repeated ranges, so a block fetched twice would show, and it ignores the
    // order of arrival, which depends on the threads.
    std::multiset<std::string> ranges;
    for (const SEkServedRequest& request : server.requestsFor("/ok/data.bin"))
        ranges.insert(request.range);
    // Both ends of a range are inclusive: block 1 ends at 2 * 1048576 - 1 = 2097151, and the last
    // block at 3145728 + 12345 - 1 = 3158072.
    const std::multiset<std::string> expected{"bytes=0-1048575", "bytes=1048576-2097151",
                                              "bytes=2097152-3145727",
                                              "bytes=3145728-" + std::to_string(size - 1)};
    EXPECT_EQ(ranges, expected);
    // Held data is answered without any request.
    EXPECT_FALSE(reader->requestBlock(4, false));
    EXPECT_FALSE(reader->requestBlock(-1, false));
}

TEST_F(EkWebReaderManagerTest, IdleRequestsAreAbortedOldestFirstLeavingTwoPending)
{
    const std::string file = EkMakeRandomFile(m_folder + "/data.bin", 1000);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    EkLogCapture log;
    CEkWebReaderManager manager;
    // The claimed eight blocks only make the indices used below valid. The stalling address
    // delivers none of them, so requests stay pending until they are aborted.
    const auto reader =
        manager.getRegionReader(EkStr(server.url("stall", "data.bin")), 8 * kManagerBlock);
    for (int32_t i = 0; i < 4; ++i)
        reader->requestBlock(i, true);
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 4u);
    // Losing all interest makes the four requests idle but does not abort them; the count of 4
    // afterwards shows that trimming waits for a new request.
    manager.clearPrefetchInterest();
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 4u);
    const int32_t counter = manager.completionCounter();

    // The demand for block 4 makes five requests, four of them idle. 0, 1 and 2 are dropped in
    // order of age until two remain, 3 and 4.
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
    // Block 5 joins 3 and 4; the oldest, 3, is dropped, which leaves 4 in front and 5 behind it.
    CEkPlatformEventHandler::sendPostedEvents(&manager);
    ASSERT_EQ(manager.pendingRequests().size(), 2u);
    EXPECT_EQ(manager.pendingRequests().front()->index, 4);
}

TEST_F(EkWebReaderManagerTest, FailedGetsWakeTheWaitingReadersThreeSecondsLater)
{
    EkMakeRandomFile(m_folder + "/data.bin", 3 * kManagerBlock);
    std::ofstream(m_folder + "/slice.ts") << "slice";
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    const std::string playlist = writeSlicePlaylist(
        m_folder + "/empty.m3u8", server.base() + "/empty", "asset-empty", 1, "slice.ts");
    // Each case owns a manager, so a completion or failure at one address cannot wake the wait for
    // another.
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
    // The index refers to the stall entry by position, so reordering the table means changing it
    // too.
    cases[3].manager.setTransferTimeout(300);

    EkLogCapture log;
    EkRunOffGuiThread([&] {
        std::vector<std::thread> readers;
        for (Case& c : cases) {
            // One thread per case lets the delays of about three seconds overlap instead of adding
            // up. The reference c names the array element, which outlives the threads.
            readers.emplace_back([&c, &server, &playlist] {
                CEkWebReaderManager& manager = c.manager;
                int32_t counter = 0;
                if (c.slice) {
                    const auto reader = manager.getSliceFilesReader(EkStr(playlist));
                    ASSERT_TRUE(reader && reader->requestSlice(0, false, &counter));
                    EXPECT_TRUE(manager.waitForCompletion(counter));
                    EXPECT_FALSE(reader->isSliceReady(0));
                    // Asking again straight after the wake-up sends a second GET, so the gap
                    // between the two in the server's log measures how long the failure held the
                    // waiter back.
                    reader->requestSlice(0, false);
                }
                else {
                    const auto reader =
                        manager.getRegionReader(EkStr(server.base() + c.path), 3 * kManagerBlock);
                    ASSERT_TRUE(reader->requestBlock(0, false, &counter));
                    EXPECT_TRUE(manager.waitForCompletion(counter));
                    EXPECT_FALSE(reader->hasBlock(0));
                    reader->requestBlock(0, false);
                }
            });
        }
        for (std::thread& reader : readers)
            reader.join();
    });
    // The workers leave without waiting for their second request, so the loop has to turn on until
    // the server has logged both GETs of every case.
    EkLoopUntil([&] {
        for (const Case& c : cases) {
            if (server.requestsFor(c.path).size() < 2)
                return false;
        }
        return true;
    });
    for (const Case& c : cases) {
        const auto requests = server.requestsFor(c.path);
        // The tenth of a second below three is slack for timing. Only a lower bound is checked,
        // because the stall case adds its transfer time-out to the gap.
        EXPECT_GE(requests[1].time - requests[0].time, 2.9) << c.path;
    }
    EXPECT_TRUE(log.contains("Error occurred during web video slice GET request! error code="));
    EXPECT_TRUE(log.contains("Encounter empty slice data!"));
}

TEST_F(EkWebReaderManagerTest, TheFootageOfAnEarlierRunIsGoneAtStart)
{
    CEkString footage;
    {
        CEkWebReaderManager first;
        footage = first.footageDirectory();
    }
    const std::string old = footage.toUtf8().constData() + std::string("/asset/slice-0.ts");
    std::filesystem::create_directories(std::filesystem::path(old).parent_path());
    std::ofstream(old) << "old";
    CEkWebReaderManager manager;
    EXPECT_EQ(manager.footageDirectory(), footage);
    EXPECT_FALSE(std::filesystem::exists(footage.toUtf8().constData()));
}

TEST_F(EkWebReaderManagerTest, SliceFilesStayInsideTheFootageFolderWhateverThePlaylistSays)
{
    std::ofstream(m_folder + "/seg.ts") << "slice bytes";
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const std::string footage = manager.footageDirectory().toUtf8().constData();
    // Segment lines resolve against the host; the server's path ignores the
    // query and whatever follows the mode.
    const struct {
        const char* uuid;
        const char* segment;
        bool hashedFolder;
        const char* fileName;
    } cases[] = {
        {"asset-1_A.b", "seg.ts?v=2", false, "slice-0.ts"},
        {"../../escape", "seg.ts", true, "slice-0.ts"},
        {"..", "seg.ts", true, "slice-0.ts"},
        {"a/b", "seg.ts#x/../../y", true, "slice-0"},
        {"long-ext", "seg.ts?name=x.abcdefghi", false, "slice-0"},
        {"slash-ext", "seg.ts?p=a.b/c", false, "slice-0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string playlist =
            writeSlicePlaylist(m_folder + "/list" + std::to_string(n++) + ".m3u8",
                               server.base() + "/ok", c.uuid, 1, c.segment);
        const auto reader = manager.getSliceFilesReader(EkStr(playlist));
        ASSERT_TRUE(reader) << c.uuid;
        EkRunOffGuiThread([&] { EXPECT_TRUE(fetchSlice(manager, *reader, 0)) << c.uuid; });
        CEkString local;
        ASSERT_TRUE(reader->acquireSlice(0, nullptr, nullptr, &local));
        reader->releaseSlice(0);
        const std::filesystem::path path(local.toUtf8().constData());
        // The file must lie exactly two levels below the footage folder, as folder and file name.
        // An identifier taken literally, such as "a/b" or "..", would change that depth.
        EXPECT_EQ(path.parent_path().parent_path().string(), footage) << c.uuid;
        const std::string folder = path.parent_path().filename().string();
        if (c.hashedFolder)
            EXPECT_EQ(folder.find_first_not_of("0123456789abcdef"), std::string::npos) << folder;
        else
            EXPECT_EQ(folder, c.uuid);
        EXPECT_EQ(path.filename().string(), c.fileName) << c.uuid;
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "slice bytes");
    }

    // Only http and https segment addresses are fetched.
    EkLogCapture log;
    const auto local = manager.getSliceFilesReader(EkStr(
        writeSlicePlaylist(m_folder + "/file.m3u8", "file://" + m_folder, "local", 1, "seg.ts")));
    ASSERT_TRUE(local);
    // The playlist itself is accepted; the scheme is refused when a segment is asked for. Index 1
    // further down fails for another reason, as the list has one segment.
    EXPECT_FALSE(local->requestSlice(0, false));
    EXPECT_TRUE(log.contains("Refused to fetch web slice of unsupported scheme: file://"));
    EXPECT_FALSE(local->requestSlice(1, false));
}

TEST_F(EkWebReaderManagerTest, TheFootageTrimDeletesReadSlicesFirstThenTheEarliestDownloaded)
{
    std::ofstream(m_folder + "/seg.ts") << "s";
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    // One slice more than the limit, so that the last fetch alone crosses it and sets off the
    // trim.
    const int count = CEkWebReaderManager::kFootageLimit + 1;
    const auto reader = manager.getSliceFilesReader(EkStr(writeSlicePlaylist(
        m_folder + "/many.m3u8", server.base() + "/ok", "many", count, "seg.ts")));
    ASSERT_TRUE(reader);
    EkRunOffGuiThread([&] {
        // Waiting for each slice before asking for the next makes the download order equal the
        // index order, which the expected list relies on.
        for (int32_t i = 0; i < count - 1; ++i)
            ASSERT_TRUE(fetchSlice(manager, *reader, i)) << i;
    });
    // Slices 100 to 199 are read (150 stays open); the rest never are.
    for (int32_t i = 100; i < 200; ++i) {
        ASSERT_TRUE(reader->acquireSlice(i, nullptr, nullptr, nullptr));
        if (i != 150)
            reader->releaseSlice(i);
    }
    // Slice 150 is still acquired at this moment, so the trim has to pass over it although it has
    // been read.
    EkRunOffGuiThread([&] { ASSERT_TRUE(fetchSlice(manager, *reader, count - 1)); });

    std::vector<int32_t> gone;
    for (int32_t i = 0; i < count; ++i) {
        if (!reader->isSliceReady(i))
            gone.push_back(i);
    }
    std::vector<int32_t> expected;
    for (int32_t i = 100; i < 200; ++i) {
        if (i != 150)
            expected.push_back(i);
    }
    for (int32_t i = 0; i < 100; ++i)
        expected.push_back(i);
    // With 99 read slices and 100 from the front already listed, these 314 make 513 deletions. The
    // bound 514 depends on kFootageLimit and kFootageTrimTarget and has to move with them.
    for (int32_t i = 200; i < 514; ++i)
        expected.push_back(i);
    // The list was built in order of deletion, whereas gone is in index order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gone, expected);
    EXPECT_EQ(count - int(gone.size()), CEkWebReaderManager::kFootageTrimTarget);
    size_t files = 0;
    // Counting on disk shows that the files went too, not just their ready state. The asset's
    // folder is also visited, hence the test for regular files.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             manager.footageDirectory().toUtf8().constData()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, size_t(CEkWebReaderManager::kFootageTrimTarget));
    reader->releaseSlice(150);
    EkLogCapture log;
    reader->releaseSlice(150);
    EXPECT_TRUE(log.contains("Web reader's usage counter was descreased below zero!"));
}

TEST_F(EkWebReaderManagerTest, HttpsKeepsPeerVerificationAndTrustsOnlyTheGivenAuthority)
{
    const std::string cert = m_folder + "/cert.pem";
    const std::string key = m_folder + "/key.pem";
    int status = 0;
    const std::string output =
        EkReadCommandOutput("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key + "' -out '" + cert + "' 2>&1",
                            &status);
    ASSERT_EQ(status, 0) << output;
    EkMakeRandomFile(m_folder + "/data.bin", 1000);
    EkWebTestServer server(m_folder, cert, key);
    ASSERT_TRUE(server.running());
    // Read before a manager exists, so that the later comparisons can reveal a change to the
    // process-wide default.
    const QSslSocket::PeerVerifyMode before =
        QSslConfiguration::defaultConfiguration().peerVerifyMode();

    EkLogCapture log;
    CEkWebReaderManager untrusting;
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().peerVerifyMode(), before);
    EXPECT_NE(before, QSslSocket::VerifyNone);
    const auto refused = untrusting.getRegionReader(EkStr(server.url("ok", "data.bin")), 1000);
    refused->requestBlock(0, false);
    // Without this delivery the pending list would still be empty, and the loop below would end
    // before the GET had started.
    CEkPlatformEventHandler::sendPostedEvents(&untrusting);
    EkLoopUntil([&] { return untrusting.pendingRequests().empty(); });
    EXPECT_FALSE(refused->hasBlock(0));
    EXPECT_TRUE(log.contains("Error occurred during web video slice GET request!"));

    CEkWebReaderManager trusting;
    EXPECT_FALSE(trusting.addCaCertificates(EkStr(m_folder + "/none.pem")));
    ASSERT_TRUE(trusting.addCaCertificates(EkStr(cert)));
    const auto accepted = trusting.getRegionReader(EkStr(server.url("ok", "data.bin")), 1000);
    accepted->requestBlock(0, false);
    EkLoopUntil([&] { return accepted->hasBlock(0); });
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().peerVerifyMode(), before);
}

TEST_F(EkWebReaderManagerTest, RedirectsAreFollowed)
{
    const std::string file = EkMakeRandomFile(m_folder + "/data.bin", 5000);
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    CEkWebReaderManager manager;
    const auto reader = manager.getRegionReader(EkStr(server.url("redirect", "data.bin")), 5000);
    reader->requestBlock(0, false);
    EkLoopUntil([&] { return reader->hasBlock(0); });
    EXPECT_EQ(bytesOf(reader->block(0)), fileBytes(file, 0, 5000));
    // The reader asked for the redirect address, so one request logged under /ok/ is the followed
    // second hop.
    EXPECT_EQ(server.requestsFor("/ok/data.bin").size(), 1u);
}

} // namespace
