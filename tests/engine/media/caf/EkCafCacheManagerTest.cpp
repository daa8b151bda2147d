#include "engine/media/caf/EkCafCacheManager.h"
#include "engine/media/caf/EkCafAsyncCacheManager.h"

#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThreadPool.h"
#include "tests/engine/media/caf/EkCafTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <QImage>

#include <thread>

namespace {

// Solid 8 x 8 PNG frames, red, green and blue by frame number modulo 3.
std::vector<std::string> solidFrames(const std::string& folder)
{
    std::vector<std::string> frames;
    for (Qt::GlobalColor color : {Qt::red, Qt::green, Qt::blue}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = folder + "/solid.png";
        image.save(QString::fromStdString(path));
        frames.push_back(EkReadFile(path));
    }
    return frames;
}

// count frames at 10 fps cycling through the solid colours.
std::string solidCaf(const std::string& name, uint32_t count, int32_t loopMode)
{
    const std::string folder = EkTestFolder();
    std::vector<size_t> payloadOf;
    for (uint32_t i = 0; i < count; ++i)
        payloadOf.push_back(i % 3);
    return EkWriteCafFixture(folder + "/" + name, EkCafHeaderOf(EkCafPng, 8, 8, {10, 1}, loopMode),
                             solidFrames(folder), payloadOf);
}

// The first byte of the frame (the blue byte of B, G, R, A pixels), or -1.
int firstByte(const SEkCafFrameResult& result)
{
    return result.frame ? EkFrameByte(result.frame.get(), 0, 0) : -1;
}

constexpr int kRed = 0;
constexpr int kBlue = 255;

// A unit that holds a pool's only worker until released.
class CBlocker : public CEkRunnable {
public:
    int32_t run() override
    {
        m_release.wait();
        return 0;
    }
    CEkSyncEvent m_release{true, false};
};

} // namespace

// A sequence made by caftool from a GIF plays by time through the cache.
TEST(EkCafCacheManager, CaftoolSequenceByTime)
{
    const std::string folder = EkFreshTestFolder();
    EkReadCommandOutput("convert -delay 20 -size 16x16 xc:red xc:lime xc:blue -loop 0 '" + folder +
                        "/colours.gif'");
    int status = 0;
    const std::string output =
        EkReadCommandOutput("cd '" + folder + "' && " + EkBuildPath("EK_CAFTOOL") + " '" + folder +
                                "/colours.gif' '" + folder + "' 2>&1",
                            &status);
    ASSERT_EQ(status, 0) << output;
    const CEkString path = EkStr(folder + "/customimage.caf");
    const uint32_t frames = CEkCafReader(path).frameCount();
    ASSERT_GT(frames, 3u);
    CEkCafCacheManager cache(1024);
    SEkCafFrameResult result;
    // Frame 0 is the GIF's first; the colours follow in order at 15 fps, and
    // the sequence loops (caftool writes loop mode 1).
    const struct {
        int64_t timeUs;
        QRgb colour;
    } cases[] = {{0, qRgb(255, 0, 0)},
                 {100000, qRgb(0, 255, 0)},
                 {300000, qRgb(0, 0, 255)},
                 {int64_t(frames) * 1000000 / 15, qRgb(255, 0, 0)}};
    for (const auto& c : cases) {
        cache.frameAtTime(path, c.timeUs, -1, &result);
        ASSERT_TRUE(result.frame) << c.timeUs;
        SEkImagePlanes planes;
        result.frame->GetHostPlanes(&planes);
        const uint8_t* pixel = planes.planes[0];
        // The frame keeps the decoded image's B, G, R, A bytes.
        EXPECT_EQ(qRgb(pixel[2], pixel[1], pixel[0]), c.colour) << c.timeUs;
    }
}

// The synchronous cache decodes only in frameAtTime and preload; lookups by
// index and cached lookups by time never do.
TEST(EkCafCacheManager, SynchronousLookups)
{
    const CEkString path = EkStr(solidCaf("six.caf", 6, EkCafLoopNone));
    CEkCafCacheManager cache(1024);
    SEkCafFrameResult result;
    cache.frameAtIndex(path, 0, &result);
    EXPECT_FALSE(result.frame);

    cache.frameAtTime(path, 200000, -1, &result);
    EXPECT_EQ(firstByte(result), kBlue);
    cache.frameAtIndex(path, 2, &result);
    EXPECT_EQ(firstByte(result), kBlue);
    cache.frameAtIndex(path, 3, &result);
    EXPECT_FALSE(result.frame);
    EXPECT_EQ(cache.store().entryCount(), 1u);

    // Past the end: nothing by loop mode 0, the last frame by mode 3 once it
    // is cached.
    cache.frameAtTimeCached(path, 900000, EkCafLoopNone, &result);
    EXPECT_FALSE(result.frame);
    cache.frameAtTimeCached(path, 900000, EkCafLoopRepeatLastFrame, &result);
    EXPECT_FALSE(result.frame);
    cache.frameAtTime(path, 500000, -1, &result);
    cache.frameAtTimeCached(path, 900000, EkCafLoopRepeatLastFrame, &result);
    EXPECT_EQ(firstByte(result), kBlue);
    // Loop mode 0 past the end shows nothing even when decoding.
    cache.frameAtTime(path, 900000, -1, &result);
    EXPECT_FALSE(result.frame);
}

// Trims evict the least recently used entries; preload stops at its limit.
TEST(EkCafCacheManager, SynchronousTrimAndPreload)
{
    const CEkString path = EkStr(solidCaf("six.caf", 6, EkCafLoopNone));
    CEkCafCacheManager cache(3);
    ASSERT_TRUE(cache.preload(path, 3));
    EXPECT_EQ(cache.store().entryCount(), 3u);
    SEkCafFrameResult result;
    cache.frameAtIndex(path, 0, &result);
    EXPECT_EQ(firstByte(result), kRed);
    // Frame 4 comes in; frame 1 is now the least recently used.
    cache.frameAtTime(path, 400000, -1, &result);
    EXPECT_EQ(cache.store().entryCount(), 3u);
    cache.frameAtIndex(path, 1, &result);
    EXPECT_FALSE(result.frame);
    cache.frameAtIndex(path, 0, &result);
    EXPECT_TRUE(result.frame);

    ASSERT_TRUE(cache.preload(path, -1));
    EXPECT_EQ(cache.store().entryCount(), 3u);
    cache.clear();
    EXPECT_EQ(cache.store().entryCount(), 0u);
}

// MP4 sequences: frameAtTime gives no alpha, preloaded entries do.
TEST(EkCafCacheManager, AlphaFramesComeFromPreload)
{
    const std::string folder = EkTestFolder();
    const std::string colour = EkMakeMedia(
        "colour.mp4", "-f lavfi -i testsrc2=size=32x32:rate=10:duration=1 -pix_fmt yuv420p -g 5");
    const std::string alpha = EkMakeMedia(
        "alpha.mp4", "-f lavfi -i color=gray:size=32x32:rate=10:duration=1 -pix_fmt yuv420p");
    const CEkString path = EkStr(EkWriteCafFixture(
        folder + "/alpha.caf", EkCafHeaderOf(EkCafMp4, 32, 32, {10, 1}, EkCafLoopNone),
        {EkReadFile(colour), EkReadFile(alpha)}));
    CEkCafCacheManager cache(16);
    SEkCafFrameResult result;
    cache.frameAtTime(path, 0, -1, &result);
    EXPECT_TRUE(result.frame);
    EXPECT_FALSE(result.alpha);
    ASSERT_TRUE(cache.preload(path, 4));
    cache.frameAtIndex(path, 3, &result);
    EXPECT_TRUE(result.frame);
    EXPECT_TRUE(result.alpha);
}

// Paths that give no reader leave the result empty with the message.
TEST(EkCafCacheManager, MissingSequences)
{
    const std::string missing = EkTestFolder() + "/missing.caf";
    CEkThreadPool pool(1, "CafDecodePool");
    CEkCafCacheManager cache(4);
    CEkCafAsyncCacheManager asyncCache(4, &pool);
    EkLogCapture log;
    SEkCafFrameResult result;
    cache.frameAtTime(EkStr(missing), 0, -1, &result);
    EXPECT_FALSE(result.frame);
    EXPECT_FALSE(cache.preload(EkStr(missing), -1));
    asyncCache.preload(EkStr(missing));
    EXPECT_EQ(asyncCache.entryCount(), 0u);
    EXPECT_TRUE(log.contains("Failed to get CAF reader for " + missing)) << log.text();
}

// 3000 frames at capacity 2048: all are scheduled, pending entries are never
// trimmed, a lookup of a pending entry waits for it, and once decodes have
// finished the oldest entries go.
TEST(EkCafCacheManager, AsynchronousPreloadAndTrim)
{
    const CEkString path = EkStr(solidCaf("long.caf", 3000, EkCafLoopRepeat));
    CEkThreadPool pool(1, "CafDecodePool");
    CEkCafAsyncCacheManager cache(2048, &pool);
    auto* blocker = new CBlocker;
    pool.start(blocker);

    cache.preload(path);
    EXPECT_EQ(cache.entryCount(), 3000u);
    SEkCafFrameResult result;
    // A lookup that misses still trims, but every entry is pending.
    cache.frameAtIndex(path, 5000, &result);
    EXPECT_EQ(cache.entryCount(), 3000u);

    std::thread release([blocker] { blocker->m_release.set(); });
    // Pending until the pool reaches it: the lookup waits for it.
    cache.frameAtIndex(path, 2999, &result);
    release.join();
    blocker->release();
    EXPECT_EQ(firstByte(result), kBlue);
    // The single worker runs in order, so every decode had finished and the
    // lookup trimmed the least recently scheduled.
    EXPECT_EQ(cache.entryCount(), 2048u);
    cache.frameAtIndex(path, 1000, &result);
    EXPECT_TRUE(result.frame);
    cache.frameAtIndex(path, 0, &result);
    EXPECT_FALSE(result.frame);
    cache.frameAtIndex(path, 2999, &result);
    EXPECT_TRUE(result.frame);
    cache.frameAtTimeCached(path, 299900000, EkCafLoopRepeat, &result);
    EXPECT_TRUE(result.frame);
    cache.clear();
    EXPECT_EQ(cache.entryCount(), 0u);
}

// Without a pool nothing is scheduled.
TEST(EkCafCacheManager, AsynchronousWithoutPool)
{
    const CEkString path = EkStr(solidCaf("three.caf", 3, EkCafLoopNone));
    CEkCafAsyncCacheManager cache(8, nullptr);
    EkLogCapture log;
    cache.preload(path);
    EXPECT_EQ(cache.entryCount(), 0u);
    EXPECT_TRUE(log.contains("The thread pool is invalid!"));
}
