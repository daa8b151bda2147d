// Random calls on both effect texture caches; after every call the cache
// holds no more than its capacity.
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkTestFolders.h"

#include <filesystem>
#include <random>

namespace {

using EkTextureCacheCapacityTest = EkWorkerTest;

// Enough calls for each kind to come up many times, in many different orders.
constexpr int kCalls = 300;

TEST_F(EkTextureCacheCapacityTest, ImageCacheNeverHoldsMoreThanItsCapacity)
{
    const std::string folder = EkFreshTestFolder();
    std::vector<CEkString> paths;
    // Five images, widths 16 to 20, are more than either capacity below, so the calls keep forcing
    // evictions.
    for (int i = 0; i < 5; ++i) {
        const std::string file = folder + "/" + std::to_string(i) + ".png";
        ASSERT_TRUE(EkMakeFile("convert -size " + std::to_string(16 + i) + "x12 plasma:fractal '" +
                               file + "'"));
        paths.emplace_back(file.c_str());
    }
    const std::string rgba = EkTestPicture("testsrc2", "rgba", 16, 8);
    IEkVideoFrame* frame = hostFrame(EK_PIXFMT_RGBA, 16, 8, rgba);
    ASSERT_TRUE(frame);

    // The fixed seed repeats the same calls on each run of a build, so the call number in a
    // failure message leads back to the same state.
    std::mt19937 random(40);
    for (const uint64_t capacity : {1u, 3u}) {
        CEkEffectImageTextureCache cache(m_manager, capacity);
        for (int call = 0; call < kCalls; ++call) {
            const CEkString& path = paths[random() % paths.size()];
            CXraTexture* texture = nullptr;
            int32_t rotation = 0;
            // Every branch may leave `texture` null, for instance when nothing is found; the check
            // below has to hold either way.
            switch (random() % 4) {
            case 0:
                cache.getImageTexture(path, &texture, random() % 2 ? &rotation : nullptr);
                break;
            case 1:
                // The width is 0, 8 or 16 and the height 8, so sizes with a zero side are tried
                // too.
                cache.getScaledImageTexture(path, {int32_t(random() % 3) * 8, 8}, &texture,
                                            nullptr);
                break;
            case 2:
                // The prefix gives the frame a key of its own, apart from the image file at the
                // same path.
                cache.addVideoFrame(CEkString("frame ") + path, frame, &texture, &rotation);
                break;
            default:
                cache.findTexture(path, &texture, &rotation, nullptr);
            }
            // A texture handed out carries a reference for the caller. It is dropped in the same
            // round, so only the cache's own references remain.
            if (texture)
                texture->release();
            ASSERT_LE(cache.count(), capacity) << "call " << call;
        }
    }
    frame->Release();
}

// A preload may keep the one frame that crossed the capacity until the next
// trim: a capacity change or a frame handed out.
TEST_F(EkTextureCacheCapacityTest, SequenceCacheNeverHoldsMoreThanItsCapacity)
{
    const std::string folder = EkFreshTestFolder();
    std::vector<CEkString> paths;
    for (const char* name : {"a", "b"}) {
        std::filesystem::create_directories(folder + "/" + name);
        // Two sequences of about 12 frames against capacities of at most 5 or 6 frames, so neither
        // fits as a whole.
        const std::string path = EkMakeCafSequence(folder + "/" + name, 12, 16, 8);
        ASSERT_FALSE(path.empty());
        paths.emplace_back(path.c_str());
    }
    constexpr uint32_t kFrameBytes = 16 * 8 * 4;

    std::mt19937 random(40);
    CEkEffectSequenceTextureCache cache(m_manager, 4);
    // Frames allowed above the capacity: 1 after a preload, and 0 again once something has trimmed
    // the cache.
    int32_t slack = 0;
    for (int call = 0; call < kCalls; ++call) {
        const CEkString& path = paths[random() % paths.size()];
        switch (random() % 8) {
        case 0:
            // Zero is among the capacities tried, and the cache must then hold nothing.
            cache.setCapacity(int32_t(random() % 6));
            slack = 0;
            break;
        case 1:
            // Whole frames plus a part of one, so the budget is seldom a multiple of 512 bytes: 2
            // * 512 + 300 = 1324 has room for two frames and not for three.
            cache.setMemoryCapacity(random() % 6 * kFrameBytes + random() % kFrameBytes);
            slack = 0;
            break;
        case 2:
            cache.preloadSequence(nullptr, path);
            slack = 1;
            break;
        default: {
            SEkSequenceFrameTexture result;
            // Times run to just under two seconds, while 12 frames at 15 a second last 0.8, so
            // many calls fall past the end. The modes run from -1 to 3. A call that fails, such as
            // mode 0 past the end, hands out nothing and so leaves the slack as it was.
            if (cache.getFrameTexture(path, int64_t(random() % 2000000), int32_t(random() % 5) - 1,
                                      &result))
                slack = 0;
        }
        }
        // Only the limit of the current mode applies. In byte mode the one extra frame is allowed
        // as 512 bytes.
        if (cache.isByteCapacity())
            ASSERT_LE(cache.cachedBytes(), cache.byteCapacity() + slack * kFrameBytes)
                << "call " << call;
        else
            ASSERT_LE(cache.cachedFrameCount(), cache.frameCapacity() + slack) << "call " << call;
        // All frames have the same size, so the byte total must follow the count exactly; a drift
        // would mean that an eviction or an insertion updated only one of them.
        ASSERT_EQ(cache.cachedBytes(), uint64_t(cache.cachedFrameCount()) * kFrameBytes);
    }
}

} // namespace
