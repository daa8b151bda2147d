/*
 * Exercises the storyboard image cache with real picture files: which entry is dropped when it is
 * full, what size a picture gets, when a loaded frame is reused and what a failed load leaves
 * behind. The fixture writes three pictures into a fresh folder before each test, and the tests
 * load them through the file loader and probe the cache directly. Each picture has its own colour,
 * so one pixel tells which was loaded.
 */
#include "engine/storyboard/effects/EkStoryboardImageCache.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Frames are reference counted, so the smart pointer gives back one reference instead of deleting
// the object.
struct SFrameReleaser {
    void operator()(IEkVideoFrame* frame) const { frame->Release(); }
};
using FramePtr = std::unique_ptr<IEkVideoFrame, SFrameReleaser>;

// Flat-colour PNGs made by ImageMagick, 128 x 64, one per name.
class EkStoryboardImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three conversions are chained with "&&" and closed by "true", so the first failure
        // ends the chain and its status reaches the check below. Status starts at -1 so that a
        // value never filled in fails as well.
        m_folder = EkFreshTestFolder();
        std::string command;
        for (const auto& [name, colour] :
             {std::pair<const char*, const char*>{"a", "red"}, {"b", "lime"}, {"c", "blue"}})
            command +=
                "convert -size 128x64 xc:" + std::string(colour) + " '" + path(name) + "' && ";
        int status = -1;
        EkReadCommandOutput(command + "true", &status);
        ASSERT_EQ(status, 0);
    }

    std::string path(const char* name) const { return m_folder + "/" + name + ".png"; }
    CEkString text(const char* name) const { return CEkString(path(name).c_str()); }

    bool load(CEkStoryboardImageCache& cache, const char* name, int32_t width = -1,
              int32_t height = -1)
    {
        return EkLoadStoryboardImageFile(&cache, text(name), width, height, nullptr);
    }
    // This probe is itself a use of the entry: the eviction test relies on it to make an entry the
    // most recent one.
    bool cached(CEkStoryboardImageCache& cache, const char* name)
    {
        return cache.find(text(name), nullptr);
    }

    std::string m_folder;
};

// Red, green, blue and alpha of the frame's centre pixel.
std::array<int, 4> centrePixel(IEkVideoFrame* frame)
{
    // Steps half the rows down and half the pixels across, at four bytes a pixel. For 128 x 64
    // that is row 32 and byte 256 within it. The row stride comes from the frame because rows may
    // be padded.
    SEkImagePosition size;
    frame->GetImagePosition(&size);
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    const uint8_t* p =
        planes.planes[0] + (size.height / 2) * planes.lineSizes[0] + (size.width / 2) * 4;
    // BGRA stores blue first, so the bytes are swapped to let the tests compare in one order
    // whatever the format.
    if (frame->GetPixelFormat() == EK_PIXFMT_BGRA)
        return {p[2], p[1], p[0], p[3]};
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST_F(EkStoryboardImageCacheTest, LeastRecentlyUsedEvicted)
{
    CEkStoryboardImageCache cache(2);
    ASSERT_TRUE(load(cache, "a"));
    ASSERT_TRUE(load(cache, "b"));
    ASSERT_TRUE(load(cache, "c"));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_FALSE(cached(cache, "a"));
    EXPECT_TRUE(cached(cache, "b"));
    EXPECT_TRUE(cached(cache, "c"));

    CEkStoryboardImageCache touched(2);
    ASSERT_TRUE(load(touched, "a"));
    ASSERT_TRUE(load(touched, "b"));
    // Looking "a" up makes "b" the oldest entry, so loading "c" drops "b", where the untouched
    // cache above dropped "a".
    EXPECT_TRUE(cached(touched, "a"));
    ASSERT_TRUE(load(touched, "c"));
    EXPECT_TRUE(cached(touched, "a"));
    EXPECT_FALSE(cached(touched, "b"));
    EXPECT_TRUE(cached(touched, "c"));
}

TEST_F(EkStoryboardImageCacheTest, SizesNativeOrScaled)
{
    struct SCase {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    // A size counts only when both sides are given: 0 x 100 falls back to the native 128 x 64,
    // while 64 x 32 is scaled.
    for (const SCase& c : {SCase{-1, -1, 128, 64}, SCase{0, 100, 128, 64}, SCase{64, 32, 64, 32}}) {
        CEkStoryboardImageCache cache(4);
        IEkVideoFrame* raw = nullptr;
        ASSERT_TRUE(EkLoadStoryboardImageFile(&cache, text("b"), c.width, c.height, &raw));
        FramePtr frame(raw);
        SEkImagePosition size;
        frame->GetImagePosition(&size);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(centrePixel(frame.get()), (std::array<int, 4>{0, 255, 0, 255}));
    }
}

TEST_F(EkStoryboardImageCacheTest, LaterSizeServedFromTheCache)
{
    CEkStoryboardImageCache cache(4);
    IEkVideoFrame* first = nullptr;
    IEkVideoFrame* second = nullptr;
    // The second request asks for the native size but gets the 64 x 32 frame already held: the
    // path alone selects the entry, and the size matters only on the first load.
    ASSERT_TRUE(EkLoadStoryboardImageFile(&cache, text("a"), 64, 32, &first));
    ASSERT_TRUE(EkLoadStoryboardImageFile(&cache, text("a"), -1, -1, &second));
    // Both pointers name the same frame, but each load handed out its own reference, so each
    // holder releases one.
    FramePtr held(first), again(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.count(), 1);
    // A frame handed out outlives its eviction and the cache.
    cache.clear();
    EXPECT_EQ(centrePixel(first), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(EkStoryboardImageCacheTest, FailuresLeaveTheCacheUnchanged)
{
    CEkStoryboardImageCache cache(4);
    // A bogus non-null start value shows that the failing call really clears the output. It must
    // never be dereferenced.
    IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(1);
    EkLogCapture log;
    // An empty path fails without a log message, unlike a missing file, which is reported with its
    // path.
    EXPECT_FALSE(EkLoadStoryboardImageFile(&cache, CEkString(), -1, -1, &frame));
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(log.messages().empty()) << log.text();

    EXPECT_FALSE(load(cache, "missing"));
    EXPECT_TRUE(log.contains("Failed to load image file " + path("missing"))) << log.text();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.find(text("missing"), &frame));
    EXPECT_EQ(frame, nullptr);
}
