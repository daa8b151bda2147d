#include "engine/export/thumbnails/EkWaveformEngine.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "tests/engine/export/thumbnails/EkHeldHttpServer.h"
#include "tests/engine/export/thumbnails/EkThumbnailTestSupport.h"

#include <cstring>
#include <memory>

namespace {

using WaveformGetter = EkCountedPtr<EkRecordingWaveformGetter>;

WaveformGetter newWaveformGetter()
{
    return WaveformGetter(new EkRecordingWaveformGetter);
}

// The reduction in numpy: per group of n frames from frame start x n on,
// the minimum (at most 0) and maximum (at least 0) of each channel; the
// channels' lists one after the other, each as (minimum, maximum) pairs.
constexpr char kReduce[] = R"(
import sys, numpy as np
raw, channels, n, start, count = sys.argv[1], *map(int, sys.argv[2:])
x = np.fromfile(raw, '<f4').reshape(-1, channels)[start * n:]
points = len(x) // n if count <= 0 else min(len(x) // n, count)
groups = x[:points * n].reshape(points, n, channels)
pairs = np.stack([np.minimum(groups.min(axis=1), 0), np.maximum(groups.max(axis=1), 0)], axis=1)
for c in range(channels):
    sys.stdout.buffer.write(pairs[:, :, c].astype('<f4').tobytes())
)";

struct SReference {
    std::vector<float> channel0;
    std::vector<float> channel1;
};

// ffmpeg decodes the file to float (through the filters, when given) and
// numpy reduces it.
SReference reference(const std::string& path, int channels, int64_t samplesPerPoint,
                     int64_t startPoint = 0, int64_t pointCount = 0,
                     const std::string& filters = {})
{
    const std::string raw = path + ".f32";
    EkReadCommandOutput(EkFfmpeg("-i '" + path + "' " +
                                 (filters.empty() ? "" : "-af '" + filters + "' ") + "-f f32le '" +
                                 raw + "'"));
    const std::string bytes = EkReadCommandOutput(EkPythonCommand(
        kReduce, "'" + raw + "' " + std::to_string(channels) + " " +
                     std::to_string(samplesPerPoint) + " " + std::to_string(startPoint) + " " +
                     std::to_string(pointCount)));
    std::vector<float> all(bytes.size() / sizeof(float));
    std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
    SReference result;
    const size_t perChannel = all.size() / size_t(channels);
    result.channel0.assign(all.begin(), all.begin() + ptrdiff_t(perChannel));
    if (channels == 2)
        result.channel1.assign(all.begin() + ptrdiff_t(perChannel), all.end());
    return result;
}

std::string makeAudio(const std::string& name, const std::string& source,
                      const std::string& options = "-c:a pcm_s16le")
{
    return EkMakeFile(name, EkFfmpeg("-f lavfi -i '" + source + "' " + options));
}

// 100000 mono samples of a 440 Hz tone at 48 kHz.
std::string makeMono(const std::string& name = "mono.wav")
{
    return makeAudio(name, "sine=frequency=440:sample_rate=48000",
                     "-af atrim=end_sample=100000 -c:a pcm_s16le");
}

class EkWaveformEngineTest : public testing::Test {
protected:
    void SetUp() override { EkPrepareThumbnailTests(); }

    const EkRecordingWaveformGetter::Delivery*
    waveformOf(CEkWaveformEngine* engine, EkRecordingWaveformGetter* getter,
               const std::string& path, int64_t samplesPerPoint, int64_t startPoint = 0,
               int64_t pointCount = 0)
    {
        const int64_t id = engine->getWaveform(getter, CEkString(path.c_str()), samplesPerPoint,
                                               startPoint, pointCount);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(EkSpinUntil([&] { return getter->find(id) != nullptr; })) << path;
        return getter->find(id);
    }
};

} // namespace

// Minimum and maximum pairs equal numpy's over ffmpeg's float decoding:
// mono at 1000 and 300 samples per point (the last 100 samples make no
// point), stereo, six channels folded to two as the copier folds them (the
// centre at 1.414, no normalisation), and a positive-only signal whose
// minima are all 0.
TEST_F(EkWaveformEngineTest, ReductionMatchesNumpy)
{
    const std::string mono = makeMono();
    const std::string stereo =
        makeAudio("stereo.wav", "aevalsrc=0.8*sin(2*PI*440*t)|0.3*sin(2*PI*1000*t):s=48000:d=1");
    const std::string six = makeAudio(
        "six.wav", "aevalsrc=0.1*sin(2*PI*300*t)|0.2*sin(2*PI*470*t)|0.3*sin(2*PI*640*t)|"
                   "0.15*sin(2*PI*810*t)|0.25*sin(2*PI*980*t)|0.35*sin(2*PI*1150*t):c=5.1:s=48000:"
                   "d=1");
    const std::string positive =
        makeAudio("positive.wav", "aevalsrc=0.5+0.4*sin(2*PI*5*t):s=48000:d=1");
    const struct {
        std::string path;
        int channels;
        int64_t samplesPerPoint;
        size_t pairs;
        std::string filters;
    } cases[] = {
        {mono, 1, 1000, 100, {}},
        {mono, 1, 300, 333, {}},
        {stereo, 2, 1000, 48, {}},
        {six, 2, 1000, 48,
         "aresample=center_mix_level=1.414:rematrix_maxval=1000,aformat=channel_layouts=stereo"},
        {positive, 1, 480, 100, {}},
    };
    CEkWaveformEngine engine;
    const WaveformGetter getter = newWaveformGetter();
    for (const auto& c : cases) {
        const auto* waveform = waveformOf(&engine, getter.get(), c.path, c.samplesPerPoint);
        ASSERT_NE(waveform, nullptr) << c.path;
        EXPECT_EQ(waveform->samplesPerPoint, c.samplesPerPoint);
        EXPECT_EQ(waveform->startPoint, 0);
        EXPECT_EQ(waveform->channel0.size(), 2 * c.pairs) << c.path;
        EXPECT_EQ(waveform->channel1.size(), c.channels == 2 ? 2 * c.pairs : 0) << c.path;
        const SReference expected =
            reference(c.path, c.channels, c.samplesPerPoint, 0, 0, c.filters);
        const float tolerance = c.filters.empty() ? 0.0f : 1e-6f;
        ASSERT_EQ(waveform->channel0.size(), expected.channel0.size()) << c.path;
        ASSERT_EQ(waveform->channel1.size(), expected.channel1.size()) << c.path;
        for (size_t i = 0; i < expected.channel0.size(); ++i)
            ASSERT_NEAR(waveform->channel0[i], expected.channel0[i], tolerance)
                << c.path << " " << i;
        for (size_t i = 0; i < expected.channel1.size(); ++i)
            ASSERT_NEAR(waveform->channel1[i], expected.channel1[i], tolerance)
                << c.path << " " << i;
    }
    const auto* positiveWaveform = getter->find(int64_t(std::size(cases)));
    ASSERT_NE(positiveWaveform, nullptr);
    for (size_t i = 0; i < positiveWaveform->channel0.size(); i += 2)
        EXPECT_EQ(positiveWaveform->channel0[i], 0.0f) << i;
}

// A partial range reports its points with its start point and is not cached.
TEST_F(EkWaveformEngineTest, PartialRange)
{
    const std::string mono = makeMono();
    CEkWaveformEngine engine;
    const WaveformGetter getter = newWaveformGetter();
    const auto* partial = waveformOf(&engine, getter.get(), mono, 1000, 5, 10);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->startPoint, 5);
    EXPECT_EQ(partial->samplesPerPoint, 1000);
    EXPECT_TRUE(partial->channel1.empty());
    EXPECT_EQ(partial->channel0, reference(mono, 1, 1000, 5, 10).channel0);

    const size_t before = getter->deliveries.size();
    engine.getWaveform(getter.get(), CEkString(mono.c_str()), 1000, 5, 10);
    engine.getWaveform(getter.get(), CEkString(mono.c_str()), 1000, 0, 0);
    EXPECT_EQ(getter->deliveries.size(), before);
}

// A whole-file request within 10 samples per point of a cached waveform is
// answered inside the call with the cached lists and the samples per point
// they were made at, so that a caller drawing them does not drift.
TEST_F(EkWaveformEngineTest, CacheHitReportsItsOwnSamplesPerPoint)
{
    const std::string mono = makeMono();
    const CEkString path(mono.c_str());
    CEkWaveformEngine engine;
    const WaveformGetter getter = newWaveformGetter();
    const auto* made = waveformOf(&engine, getter.get(), mono, 1005);
    ASSERT_NE(made, nullptr);
    const std::vector<float> lists = made->channel0;

    const int64_t hit = engine.getWaveform(getter.get(), path, 1000, 0, 0);
    ASSERT_EQ(getter->deliveries.size(), 2u);
    EXPECT_EQ(getter->deliveries.back().taskId, hit);
    EXPECT_EQ(getter->deliveries.back().samplesPerPoint, 1005);
    EXPECT_EQ(getter->deliveries.back().channel0, lists);
    engine.getWaveform(getter.get(), path, 1016, 0, 0);
    EXPECT_EQ(getter->deliveries.size(), 2u);
    // Invalid requests are refused with id 0.
    EXPECT_EQ(engine.getWaveform(nullptr, path, 1000, 0, 0), 0);
    EXPECT_EQ(engine.getWaveform(getter.get(), CEkString(), 1000, 0, 0), 0);
    EXPECT_EQ(engine.getWaveform(getter.get(), path, 0, 0, 0), 0);
    EXPECT_EQ(engine.getWaveform(getter.get(), path, -5, 0, 0), 0);
    EXPECT_EQ(engine.getWaveform(getter.get(), path, 1000, -1, 10), 0);
}

// Requests wait behind one whose file the worker is still opening. Equal
// whole-file requests of one getter merge; another getter's and partial
// ones do not.
TEST_F(EkWaveformEngineTest, MergedRequests)
{
    const std::string mono = makeMono();
    const CEkString path(mono.c_str());
    EkFifoGate gate(EkTestFolder() + "/blocker.wav");
    CEkWaveformEngine engine;
    const WaveformGetter first = newWaveformGetter();
    const WaveformGetter second = newWaveformGetter();

    engine.getWaveform(first.get(), CEkString(gate.path().c_str()), 1000, 0, 0);
    const int writer = gate.waitForReader();
    ASSERT_GE(writer, 0);
    const int64_t merged = engine.getWaveform(first.get(), path, 1000, 0, 0);
    EXPECT_EQ(engine.getWaveform(first.get(), path, 1000, 0, 0), merged);
    EXPECT_NE(engine.getWaveform(first.get(), path, 1001, 0, 0), merged);
    const int64_t other = engine.getWaveform(second.get(), path, 1000, 0, 0);
    const int64_t partA = engine.getWaveform(first.get(), path, 1000, 0, 3);
    const int64_t partB = engine.getWaveform(first.get(), path, 1000, 0, 3);
    EXPECT_NE(partA, partB);
    close(writer);
    gate.releaseAll();

    ASSERT_TRUE(EkSpinUntil([&] { return first->find(partB) != nullptr; }));
    EXPECT_EQ(first->deliveries.size(), 4u);
    ASSERT_EQ(second->deliveries.size(), 1u);
    EXPECT_EQ(second->deliveries[0].taskId, other);
    EXPECT_NE(first->find(merged), nullptr);
}

// A running request cancelled by its id stops at its next buffer and calls
// neither callback. The worker is caught inside the request by a loopback
// server that holds the file's first request until the test has acted.
TEST_F(EkWaveformEngineTest, CancelRunningRequest)
{
    const std::string bytes = EkReadFileBytes(makeMono());
    CEkWaveformEngine engine;
    const WaveformGetter getter = newWaveformGetter();
    for (const bool cancel : {false, true}) {
        EkHeldHttpServer server(bytes);
        const std::string url = server.url(cancel ? "cancelled.wav" : "finished.wav");
        const int64_t id = engine.getWaveform(getter.get(), CEkString(url.c_str()), 1000, 0, 0);
        server.waitForFirstRequest();
        if (cancel)
            engine.cancelTask(id);
        server.release();
        // Processed in order: once this one is delivered, the first is done.
        const int64_t after = engine.getWaveform(getter.get(), CEkString(url.c_str()), 500, 0, 0);
        ASSERT_TRUE(EkSpinUntil([&] { return getter->find(after) != nullptr; }));
        EXPECT_EQ(getter->find(id) != nullptr, !cancel);
    }
}

// The 17th cached waveform evicts the least recently used one.
TEST_F(EkWaveformEngineTest, CacheKeeps16Waveforms)
{
    const std::string audio =
        makeAudio("short.wav", "sine=frequency=300:sample_rate=8000:duration=1");
    const CEkString path(audio.c_str());
    CEkWaveformEngine engine;
    const WaveformGetter getter = newWaveformGetter();
    int64_t last = 0;
    for (int i = 1; i <= 17; ++i)
        last = engine.getWaveform(getter.get(), path, 100 * i, 0, 0);
    ASSERT_TRUE(EkSpinUntil([&] { return getter->find(last) != nullptr; }));
    ASSERT_EQ(getter->deliveries.size(), 17u);
    engine.getWaveform(getter.get(), path, 200, 0, 0);
    EXPECT_EQ(getter->deliveries.size(), 18u);
    engine.getWaveform(getter.get(), path, 100, 0, 0);
    EXPECT_EQ(getter->deliveries.size(), 18u);
}

// A file shorter than one group is read but gives no point: onWaveformFailed.
// Missing, corrupt, empty and non-media files call nothing, and the next
// request is served.
TEST_F(EkWaveformEngineTest, ShortAndBadFiles)
{
    const std::string folder = EkTestFolder();
    const std::string mono = makeMono();
    const std::string tiny = makeAudio("tiny.wav", "sine=frequency=440:sample_rate=48000",
                                       "-af atrim=end_sample=500 -c:a pcm_s16le");
    std::ofstream(folder + "/empty.wav").close();
    std::ofstream(folder + "/notes.txt") << "not a media file\n";
    const std::string bytes = EkReadFileBytes(mono);
    std::ofstream(folder + "/corrupt.m4a", std::ios::binary) << std::string(4096, '\x5a');
    std::ofstream(folder + "/cut.wav", std::ios::binary) << bytes.substr(0, 20);

    CEkWaveformEngine engine;
    const WaveformGetter getter = newWaveformGetter();
    const auto* failed = waveformOf(&engine, getter.get(), tiny, 1000);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->failed);
    EXPECT_EQ(failed->samplesPerPoint, 1000);

    for (const char* name : {"missing.wav", "empty.wav", "notes.txt", "corrupt.m4a", "cut.wav"})
        EXPECT_GT(
            engine.getWaveform(getter.get(), CEkString((folder + "/" + name).c_str()), 1000, 0, 0),
            0);
    const auto* good = waveformOf(&engine, getter.get(), mono, 1000);
    ASSERT_NE(good, nullptr);
    EXPECT_FALSE(good->failed);
    EXPECT_EQ(getter->deliveries.size(), 2u);
}

// An engine destroyed while it computes stops at the next buffer and returns.
TEST_F(EkWaveformEngineTest, DestroyedWhileWorking)
{
    const std::string audio =
        makeAudio("long.wav", "sine=frequency=440:sample_rate=48000:duration=60");
    const WaveformGetter getter = newWaveformGetter();
    {
        CEkWaveformEngine engine;
        engine.getWaveform(getter.get(), CEkString(audio.c_str()), 10, 0, 0);
        engine.getWaveform(getter.get(), CEkString(audio.c_str()), 20, 0, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(getter->deliveries.empty());
}
