#include "engine/media/web/EkWebAudioReader.h"

#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/web/EkWebAVFileInfo.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "tests/engine/io/image/EkImageTestSupport.h"
#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/engine/media/web/EkWebTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;

struct AudioReaderReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using EkAudioReaderRef = std::unique_ptr<IEkAudioFileReader, AudioReaderReleaser>;
using EkSamplesRef = std::unique_ptr<IEkAudioSamples, AudioReaderReleaser>;

// What a reader handed out, block by block, until it stopped.
struct SEkDecodedRun {
    std::vector<float> samples; // the first channel
    std::vector<int64_t> timestamps;
    std::vector<int32_t> counts;
    EkResult end = EkOk;
};

void appendFirstChannel(IEkAudioSamples* block, std::vector<float>* samples)
{
    SEkAudioSampleBuffers buffers;
    ASSERT_EQ(block->GetSampleBuffers(&buffers), EkOk);
    ASSERT_EQ(block->GetSampleFormat(), EK_SAMPLE_FMT_FLTP);
    const auto* first = reinterpret_cast<const float*>(buffers.planes[0]);
    samples->insert(samples->end(), first, first + block->GetActualSampleCount());
}

SEkDecodedRun readAll(IEkAudioFileReader* reader, size_t maxBlocks = SIZE_MAX)
{
    SEkDecodedRun run;
    while (run.counts.size() < maxBlocks) {
        IEkAudioSamples* samples = nullptr;
        run.end = reader->ReadSamples(&samples, 0);
        if (run.end != EkOk)
            break;
        const EkSamplesRef block(samples);
        appendFirstChannel(block.get(), &run.samples);
        run.timestamps.push_back(block->GetTimestamp());
        run.counts.push_back(block->GetActualSampleCount());
    }
    return run;
}

double correlation(const float* a, const float* b, size_t count)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < count; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Each block starts where the samples before it end, counted at the rate.
void expectTimesRunOnBySampleCount(const SEkDecodedRun& run)
{
    int64_t counted = 0;
    for (size_t i = 0; i < run.timestamps.size(); ++i) {
        ASSERT_EQ(run.timestamps[i], run.timestamps[0] + (counted * 1000000 + kRate / 2) / kRate)
            << "block " << i;
        counted += run.counts[i];
    }
}

// A rising tone: no stretch of it looks like another, so samples placed even
// one sample off show.
const std::string kRisingTone = "-f lavfi -i 'aevalsrc=sin(2*PI*(300+150*t)*t):s=48000:d=6' "
                                "-c:a aac -b:a 192k";

class EkWebAudioReaderTest : public EkWebTest {
protected:
    // An HLS asset of the tone in 2 s segments (ffmpeg's cut), its header
    // tags pointing at `host`; the segments are also joined into one local
    // file, the reference every web read is compared with.
    void makeAsset(const std::string& host)
    {
        m_playlist = EkMakeMedia("tone.m3u8", kRisingTone + " -f hls -hls_time 2 -hls_list_size 0");
        ASSERT_NO_FATAL_FAILURE(
            EkRunIn(m_folder, EkTestPython() + " " + EkBuildPath("EK_WEB_PLAYLIST_TAGGER") +
                                  " tone.m3u8 --host " + host +
                                  " --uuid tone --type audio --duration 6000 --samplerate 48000 "
                                  "--channels 1 && cat tone?.ts > joined.ts"));
        m_joined = m_folder + "/joined.ts";
        ASSERT_TRUE(EkGetAVFileInfo(EkStr(m_joined), &m_info, false, 0, nullptr));
        ASSERT_EQ(m_info.audioStreamCount, 1);
    }

    // The asset served in a fault mode ("ok", "empty", ...) and a web reader
    // of it.
    void serveAsset(const std::string& mode)
    {
        m_server = std::make_unique<EkWebTestServer>(m_folder);
        ASSERT_TRUE(m_server->running());
        ASSERT_NO_FATAL_FAILURE(makeAsset(m_server->base() + "/" + mode));
        m_manager = std::make_unique<CEkWebReaderManager>();
        m_reader = createWebReader(*m_manager, m_playlist, &m_info);
        ASSERT_TRUE(m_reader);
    }

    std::vector<float> localSamples()
    {
        auto* reader = new CEkFFmpegAudioReader();
        const EkAudioReaderRef local(reader);
        EXPECT_TRUE(reader->open(EkStr(m_joined), nullptr, -1));
        return readAll(reader).samples;
    }

    EkAudioReaderRef createWebReader(CEkWebReaderManager& manager, const std::string& playlist,
                                     const SEkAVFileInfo* info)
    {
        IEkAudioFileReaderFactory* factory = nullptr;
        EXPECT_EQ(EkCreateWebAudioReaderFactory(&manager, &factory), EkOk);
        IEkAudioFileReader* reader = nullptr;
        const EkResult created = factory->CreateReader(EkStr(playlist), info, -1, &reader);
        factory->Release();
        EXPECT_EQ(created == EkOk, reader != nullptr);
        return EkAudioReaderRef(reader);
    }

    std::string m_playlist;
    std::string m_joined;
    SEkAVFileInfo m_info = SEkAVFileInfo();
    // Released in this order from the last: the reader before its manager.
    std::unique_ptr<EkWebTestServer> m_server;
    std::unique_ptr<CEkWebReaderManager> m_manager;
    EkAudioReaderRef m_reader;
};

} // namespace

// Read from the start, the web asset gives the samples of its joined
// segments, its blocks timed by sample count straight across the slice
// boundaries, one GET per slice.
TEST_F(EkWebAudioReaderTest, AnHlsAssetReadsLikeItsJoinedSegmentsTimedBySampleCount)
{
    ASSERT_NO_FATAL_FAILURE(serveAsset("ok"));
    IEkAudioFileReader* reader = m_reader.get();
    const std::vector<float> local = localSamples();
    EXPECT_TRUE(reader->HasAudio());
    SEkAudioStreamInfo stream;
    ASSERT_EQ(reader->GetStreamInfo(&stream), EkOk);
    EXPECT_EQ(stream.sampleRate, kRate);
    EXPECT_EQ(stream.channelCount, 1);

    SEkDecodedRun run;
    EkRunOffGuiThread([&] {
        IEkAudioSamples* none = nullptr;
        EXPECT_EQ(reader->ReadSamples(&none, 0), EkErrNotReady); // no slice before a seek
        ASSERT_EQ(reader->Seek(0, 0), EkOk);
        run = readAll(reader);
    });
    EXPECT_EQ(run.end, EkErrEndOfStream);
    EXPECT_EQ(run.timestamps.front(), 0);
    expectTimesRunOnBySampleCount(run);
    EXPECT_GT(run.timestamps.back(), 5900000);
    EXPECT_EQ(m_server->requestsFor("/ok/tone").size(), 4u);

    // Each slice is decoded afresh, so its first frame lacks the overlap of
    // the frame before; every other sample is the joined file's own.
    ASSERT_EQ(run.samples.size(), local.size());
    const std::unique_ptr<CEkWebAVFileInfo> playlist(
        CEkWebAVFileInfo::parse(EkStr(m_playlist), false));
    ASSERT_TRUE(playlist);
    std::vector<bool> sliceOpening(local.size(), false);
    for (const SEkWebSegment& segment : playlist->segments) {
        const size_t start = size_t((segment.start * kRate + 500000) / 1000000);
        for (size_t i = start; i < std::min(start + 1024, local.size()); ++i)
            sliceOpening[i] = true;
    }
    size_t differing = 0;
    for (size_t i = 0; i < local.size(); ++i)
        differing += !sliceOpening[i] && run.samples[i] != local[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GE(correlation(run.samples.data(), local.data(), local.size()), 0.99);
}

// A seek into the second slice starts at a sample at or just before the
// time asked (slices of MPEG-TS start their streams late) and times it
// where the joined file has the same samples.
TEST_F(EkWebAudioReaderTest, ASeekIntoTheSecondSliceLandsOnTheAskedSample)
{
    ASSERT_NO_FATAL_FAILURE(serveAsset("ok"));
    IEkAudioFileReader* reader = m_reader.get();
    const std::vector<float> local = localSamples();

    constexpr int64_t kTarget = 3000000;
    SEkDecodedRun run;
    EkRunOffGuiThread([&] {
        ASSERT_EQ(reader->Seek(kTarget, 0), EkOk);
        run = readAll(reader, 40);
    });
    ASSERT_EQ(run.counts.size(), 40u);
    const int64_t landed = run.timestamps.front();
    EXPECT_LE(landed, kTarget);
    EXPECT_GT(landed, kTarget - 250000);
    expectTimesRunOnBySampleCount(run);

    // A decoder starting afresh gets its first frame without the overlap of
    // the one before: compare from the second frame on.
    const size_t first = size_t((landed * kRate + 500000) / 1000000);
    const size_t skip = 1024;
    const size_t count = run.samples.size() - skip;
    ASSERT_LE(first + skip + count + 8, local.size());
    int bestLag = 0;
    double best = -1;
    for (int lag = -8; lag <= 8; ++lag) {
        const double c =
            correlation(run.samples.data() + skip, local.data() + first + skip + lag, count);
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    EXPECT_EQ(bestLag, 0);
    EXPECT_GE(best, 0.999);
}

// Slices encoded one by one end with encoder padding; cut to their packets'
// duration, the second slice starts exactly where the playlist puts it.
TEST_F(EkWebAudioReaderTest, AacPaddingAtTheEndOfEachSliceIsTrimmed)
{
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    // 1.01 s is 48480 samples: 47 frames and a part of one.
    const std::string slice =
        EkMakeMedia("part.m4a", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1.01 "
                                "-c:a aac");
    const std::string playlist = m_folder + "/parts.m3u8";
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-CORVID-HOST:" << server.base()
                            << "/ok\n#EXT-X-CORVID-ASSETUUID:parts\n"
                               "#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-DURATION:2020\n"
                               "#EXT-X-CORVID-SAMPLERATE:48000\n#EXT-X-CORVID-CHANNELCOUNT:1\n"
                               "#EXTINF:1.01,\npart.m4a?n=0\n#EXTINF:1.01,\npart.m4a?n=1\n";
    SEkAVFileInfo info = SEkAVFileInfo();
    ASSERT_TRUE(EkGetAVFileInfo(EkStr(slice), &info, false, 0, nullptr));
    CEkWebReaderManager manager;
    const EkAudioReaderRef reader = createWebReader(manager, playlist, &info);
    ASSERT_TRUE(reader);
    SEkDecodedRun run;
    EkRunOffGuiThread([&] {
        ASSERT_EQ(reader->Seek(0, 0), EkOk);
        run = readAll(reader.get());
    });
    EXPECT_EQ(run.end, EkErrEndOfStream);
    EXPECT_EQ(run.samples.size(), 2u * 48480u);
    int64_t counted = 0;
    size_t second = 0;
    while (counted < 48480)
        counted += run.counts[second++];
    EXPECT_EQ(counted, 48480);
    EXPECT_EQ(run.timestamps[second], 1010000);
}

// The wait for the next slice cannot be interrupted (a seek elsewhere does
// not end it), and a server answering with empty bodies keeps it retrying:
// only the engine aborting the waits ends it.
TEST_F(EkWebAudioReaderTest, WaitsForASliceEndOnlyWhenTheEngineAbortsThem)
{
    ASSERT_NO_FATAL_FAILURE(serveAsset("empty"));
    IEkAudioFileReader* reader = m_reader.get();
    m_manager->setInterruptWaits(true);
    std::atomic<bool> finished{false};
    EkResult sought = EkOk;
    std::thread worker([&] {
        sought = reader->Seek(0, 0);
        finished = true;
        EkWakeGuiLoop();
    });
    // The empty answer fails the GET; the reader, woken 3 s later, asks again.
    EkLoopUntil([&] { return m_server->requestsFor("/empty/tone0.ts").size() >= 2 || finished; });
    EXPECT_FALSE(finished);
    m_manager->setAbortWaits(true);
    EkLoopUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(sought, EkErrNotReady);
}

// What cannot be a web audio reader says why and gives none.
TEST_F(EkWebAudioReaderTest, CreationFailuresGiveNoReader)
{
    IEkAudioFileReaderFactory* factory = nullptr;
    EXPECT_EQ(EkCreateWebAudioReaderFactory(nullptr, &factory), EkErrNullPointer);
    EXPECT_EQ(factory, nullptr);
    CEkWebReaderManager manager;
    EXPECT_EQ(EkCreateWebAudioReaderFactory(&manager, nullptr), EkErrNullPointer);
    ASSERT_EQ(EkCreateWebAudioReaderFactory(&manager, &factory), EkOk);
    EXPECT_EQ(factory->CreateReader(EkStr(m_folder + "/a.m3u8"), nullptr, -1, nullptr),
              EkErrNullPointer);

    const std::string good = "#EXTM3U\n#EXT-X-CORVID-HOST:http://127.0.0.1:1/ok\n"
                             "#EXT-X-CORVID-ASSETUUID:a\n#EXT-X-CORVID-MEDIA-TYPE:audio\n"
                             "#EXT-X-CORVID-DURATION:2000\n#EXT-X-CORVID-SAMPLERATE:48000\n"
                             "#EXT-X-CORVID-CHANNELCOUNT:1\n#EXTINF:2,\na.ts\n";
    SEkAVFileInfo audio = SEkAVFileInfo();
    audio.audioStreamCount = 1;
    audio.audioStreamInfo[0].sampleRate = kRate;
    audio.audioStreamInfo[0].channelCount = 1;
    const SEkAVFileInfo silent = SEkAVFileInfo();
    const struct {
        const char* name;
        std::string text;
        const SEkAVFileInfo* info;
        const char* message;
    } cases[] = {
        {"no magic", good.substr(8), &audio, "Invalid m3u8 header of file: "},
        {"CR LF", "#EXTM3U\r\n" + good.substr(8), &audio, "Invalid m3u8 header of file: "},
        {"no host", "#EXTM3U\n" + good.substr(good.find("#EXT-X-CORVID-ASSETUUID")), &audio,
         "Incomplete m3u8 header of file: "},
        {"zero duration",
         "#EXTM3U\n#EXT-X-CORVID-HOST:h\n#EXT-X-CORVID-ASSETUUID:a\n"
         "#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-DURATION:0\n"
         "#EXT-X-CORVID-SAMPLERATE:48000\n#EXT-X-CORVID-CHANNELCOUNT:1\n",
         &audio, "Incomplete m3u8 header of file: "},
        {"no audio stream", good, &silent, " doesn't contain an audio stream!"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = m_folder + "/case" + std::to_string(n++) + ".m3u8";
        std::ofstream(path, std::ios::binary) << c.text;
        EkLogCapture log;
        IEkAudioFileReader* reader = nullptr;
        EXPECT_EQ(factory->CreateReader(EkStr(path), c.info, -1, &reader), EkErrUnexpected)
            << c.name;
        EXPECT_EQ(reader, nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name << ": " << log.text();
        if (c.info == &audio) {
            EXPECT_TRUE(log.contains("Failed to get web reader for: " + path)) << c.name;
        }
    }

    const std::string path = m_folder + "/good.m3u8";
    std::ofstream(path, std::ios::binary) << good;
    IEkAudioFileReader* reader = nullptr;
    ASSERT_EQ(factory->CreateReader(EkStr(path), &audio, -1, &reader), EkOk);
    factory->Release();
    const EkAudioReaderRef held(reader);
    EXPECT_EQ(reader->GetStreamInfo(nullptr), EkErrNullPointer);
    EXPECT_EQ(reader->GetTag(), 0);
    reader->SetTag(0x123456789);
    EXPECT_EQ(reader->GetTag(), 0x123456789);
}
