// Frames of CAF sequences made by caftool, kept as textures by frame count
// or texture bytes.
#include "engine/render/worker/EkEffectSequenceTextureCache.h"

#include "engine/media/caf/EkCafReader.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// 48 by 32 pixels at four bytes each make kFrameBytes 6144, the unit in which the byte budgets and
// cachedBytes checks below are counted.
constexpr int kEffectSequenceTextureCacheWidth = 48, kEffectSequenceTextureCacheHeight = 32;
constexpr uint32_t kFrameBytes =
    kEffectSequenceTextureCacheWidth * kEffectSequenceTextureCacheHeight * 4;
// caftool writes 15 frames a second.
constexpr int64_t kFrameUs = 1000000 / 15;

// The middle of frame `index`.
int64_t frameTime(int32_t index)
{
    // kFrameUs is cut to 66666, so whole multiples of it fall a little before the true frame
    // starts. Index 7 would give 466662, just short of 7/15 of a second; with the half frame it
    // gives 499995, which is 7.4999 frames and stays well inside frame 7.
    return index * kFrameUs + kFrameUs / 2;
}

// The tests tell a cache hit from a second decode by comparing texture pointers: the same pointer
// means the cached texture was handed out again. Pixel contents are read back only where the
// source of the picture matters.
class EkEffectSequenceTextureCacheTest : public EkWorkerTest {
protected:
    // A sequence of its own folder, of about `frames` frames.
    CEkString sequence(const std::string& name, int frames)
    {
        // A folder for each name keeps the two sequences that one test may make apart.
        const std::string folder = m_folder + "/" + name;
        std::filesystem::create_directories(folder);
        const std::string path = EkMakeCafSequence(folder, frames, kEffectSequenceTextureCacheWidth,
                                                   kEffectSequenceTextureCacheHeight);
        // ASSERT macros need a function that returns void, so this check only records the failure
        // and the test goes on with an empty path.
        EXPECT_FALSE(path.empty()) << name;
        return CEkString(path.c_str());
    }
    // Passes repeat mode -1, which leaves the choice to the file's own mode. The returned
    // reference keeps the texture alive after the cache has evicted it. A failed lookup is
    // recorded without ending the test.
    CXraRef<CXraTexture> frame(CEkEffectSequenceTextureCache& cache, const CEkString& path,
                               int32_t index)
    {
        SEkSequenceFrameTexture result;
        EXPECT_TRUE(cache.getFrameTexture(path, frameTime(index), -1, &result)) << index;
        return result.texture;
    }

    // gtest builds a new fixture object for each test, so this initialiser runs once per test and
    // no test sees the sequences of another.
    std::string m_folder = EkFreshTestFolder();
};

TEST_F(EkEffectSequenceTextureCacheTest, FramesAreTheReadersDecodedPictures)
{
    const CEkString path = sequence("s", 20);
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    const CEkEffectSequenceTextureCache::SSequence* record = cache.getSequence(path);
    ASSERT_TRUE(record);
    // The sequence has only about the number of frames asked for, so this is a lower bound: 20 or
    // more, which also makes index 19 below a real frame.
    EXPECT_GT(record->frameCount, 19);
    EXPECT_EQ(record->repeatMode, 1);
    EXPECT_EQ(record->width, kEffectSequenceTextureCacheWidth);
    EXPECT_EQ(record->height, kEffectSequenceTextureCacheHeight);
    EXPECT_EQ(cache.getFrameRate(path), (SEkRational{15, 1}));
    int32_t width = 0, height = 0;
    cache.getFrameSize(path, &width, &height);
    EXPECT_EQ(width, kEffectSequenceTextureCacheWidth);
    EXPECT_EQ(height, kEffectSequenceTextureCacheHeight);

    // A second reader, apart from the one inside the cache, supplies the reference pictures.
    CEkCafReader reader(path);
    for (const int32_t index : {0, 7, 19}) {
        SEkSequenceFrameTexture result;
        ASSERT_TRUE(cache.getFrameTexture(path, frameTime(index), -1, &result));
        EXPECT_EQ(result.pixelAspectRatio, (SEkRational{1, 1}));
        // The texture holds premultiplied colour, so the decoded image is premultiplied before
        // comparing. The tolerance lets a channel be off by one 8-bit step but not by two.
        EkExpectPixelsNear(readBack(result.texture.Get()),
                           EkPremultipliedRgba(reader.readFrameImage(uint32_t(index))),
                           1.5f / 255.0f, "frame " + std::to_string(index));
    }
}

TEST_F(EkEffectSequenceTextureCacheTest, FrameModeKeepsAtMostItsCapacity)
{
    const CEkString path = sequence("s", 24);
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    const int32_t frames = cache.getFrameCount(path);
    // More than 20 frames against a capacity of 16 makes sure that several frames are evicted
    // before the loop ends.
    ASSERT_GT(frames, 20);
    // Holding every texture keeps the evicted ones alive. Otherwise a newly decoded texture could
    // be given the address of a freed one, and the pointer comparisons at the end would prove
    // nothing.
    std::vector<CXraRef<CXraTexture>> textures;
    for (int32_t index = 0; index < frames; ++index) {
        textures.push_back(frame(cache, path, index));
        // Checked after each frame, so that going over the capacity for a while shows too, not
        // just a wrong final count.
        EXPECT_LE(cache.cachedFrameCount(), 16);
    }
    EXPECT_EQ(cache.cachedFrameCount(), 16);
    EXPECT_EQ(cache.cachedBytes(), 16u * kFrameBytes);
    EXPECT_FALSE(cache.isSequenceFullyCached(path));
    // The newest frame is a hit (the same texture), the oldest decoded again.
    EXPECT_EQ(frame(cache, path, frames - 1).Get(), textures.back().Get());
    EXPECT_NE(frame(cache, path, 0).Get(), textures.front().Get());
}

TEST_F(EkEffectSequenceTextureCacheTest, ByteModeTrimsAtOnceToTheBudget)
{
    const CEkString path = sequence("s", 20);
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    std::vector<CXraRef<CXraTexture>> textures;
    for (int32_t index = 0; index < 10; ++index)
        textures.push_back(frame(cache, path, index));
    // All ten fit in the frame capacity of 16, so whatever disappears next is the work of
    // setMemoryCapacity.
    ASSERT_EQ(cache.cachedFrameCount(), 10);
    // The budget is three and a half frames, 18432 + 3072 = 21504 bytes. Three textures fit and a
    // fourth would need 24576, so the cache must round down to 3. No frame is requested before the
    // checks, so the trim has to happen inside this call.
    cache.setMemoryCapacity(3 * kFrameBytes + kFrameBytes / 2);
    EXPECT_TRUE(cache.isByteCapacity());
    EXPECT_EQ(cache.cachedFrameCount(), 3);
    EXPECT_EQ(cache.cachedBytes(), 3u * kFrameBytes);
    // The three most recent stayed.
    for (int32_t index = 7; index < 10; ++index)
        EXPECT_EQ(frame(cache, path, index).Get(), textures[size_t(index)].Get()) << index;
    // Frame 6 was the newest of the evicted ones, so asking for it makes a new texture while
    // textures[6] still holds the old. Adding it would make four, so another frame has to leave
    // and the count stays 3.
    EXPECT_NE(frame(cache, path, 6).Get(), textures[6].Get());
    EXPECT_EQ(cache.cachedFrameCount(), 3);

    // Setting a frame capacity leaves byte mode and trims at once as well, from three frames to
    // one.
    cache.setCapacity(1);
    EXPECT_FALSE(cache.isByteCapacity());
    EXPECT_EQ(cache.cachedFrameCount(), 1);
}

// How many of this process's descriptors are open on the file.
int openDescriptors(const CEkString& path)
{
    // The links under /proc/self/fd hold resolved paths, so the file's path has to be resolved in
    // the same way before the two can be equal. canonical throws if the file doesn't exist.
    const std::filesystem::path file = std::filesystem::canonical(path.toUtf8().constData());
    int count = 0;
    // With an error code a link that can't be read gives an empty path instead of throwing. That
    // never equals the file, so it adds nothing to the count.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        count += std::filesystem::read_symlink(entry.path(), error) == file;
    return count;
}

// The record goes with the last frame; the reader stays open and the record
// is rebuilt from it, without opening the file again.
TEST_F(EkEffectSequenceTextureCacheTest, LastEvictedFrameDropsTheRecordTheOpenReaderRebuilds)
{
    const CEkString first = sequence("first", 16), second = sequence("second", 16);
    // With room for one frame, any frame of one sequence pushes out the only frame of the other.
    CEkEffectSequenceTextureCache cache(m_manager, 1);
    frame(cache, first, 3);
    ASSERT_EQ(cache.sequenceCount(), 1u);
    EXPECT_EQ(openDescriptors(first), 1);
    frame(cache, second, 0);
    EXPECT_EQ(cache.sequenceCount(), 1u);
    EXPECT_EQ(cache.cachedFrameCount(), 1);
    // The eviction dropped the record of the first sequence, yet its file is still open: the
    // reader outlives the record.
    EXPECT_EQ(openDescriptors(first), 1);

    // Asking for the record alone brings it back without caching a frame. The count is then 2: the
    // second sequence with its one frame, and the first with none.
    const CEkEffectSequenceTextureCache::SSequence* rebuilt = cache.getSequence(first);
    ASSERT_TRUE(rebuilt);
    EXPECT_GE(rebuilt->frameCount, 16);
    EXPECT_EQ(cache.sequenceCount(), 2u);
    // This frame evicts the only frame of the second sequence, whose record goes with it, so one
    // record is left.
    frame(cache, first, 5);
    EXPECT_EQ(cache.sequenceCount(), 1u);
    EXPECT_EQ(openDescriptors(first), 1);
    // Eviction leaves readers open; clear is the call that closes them.
    cache.clear();
    EXPECT_EQ(openDescriptors(first), 0);
}

TEST_F(EkEffectSequenceTextureCacheTest, RepeatModesDecideWhatPlaysPastTheEnd)
{
    const CEkString path = sequence("s", 16);
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    const int32_t frames = cache.getFrameCount(path);
    // Two frames past the end, so a looping sequence lands on index 2: with 16 frames, 18 wraps to
    // 2. The time lost by cutting kFrameUs is under a microsecond per frame, far less than the
    // half frame added.
    const int64_t pastTheEnd = frameTime(frames + 2);
    SEkSequenceFrameTexture result;
    // Mode 0 plays nothing past the end: the call fails and the result has no texture.
    EXPECT_FALSE(cache.getFrameTexture(path, pastTheEnd, 0, &result));
    EXPECT_FALSE(result.texture);
    // The file's own mode (1) loops: frame 2 again.
    ASSERT_TRUE(cache.getFrameTexture(path, pastTheEnd, -1, &result));
    // Equal pointers show that the wrapped time and the plain time of frame 2 share one cache
    // entry, rather than holding two textures of the same picture.
    EXPECT_EQ(result.texture.Get(), frame(cache, path, 2).Get());
    // Mode 3 holds the last frame.
    ASSERT_TRUE(cache.getFrameTexture(path, pastTheEnd, 3, &result));
    EXPECT_EQ(result.texture.Get(), frame(cache, path, frames - 1).Get());
}

TEST_F(EkEffectSequenceTextureCacheTest, UnreadableSequencesAreLoggedAndGiveNothing)
{
    const std::string corrupt = m_folder + "/corrupt.caf";
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // the text is on disk before the cache opens it.
    std::ofstream(corrupt) << "not a CAF file at all";
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    for (const std::string& file : {m_folder + "/missing.caf", corrupt}) {
        const CEkString path(file.c_str());
        // Captured anew for each file, so a message about the first can't satisfy the check for
        // the second.
        EkLogCapture log;
        SEkSequenceFrameTexture result;
        EXPECT_FALSE(cache.getFrameTexture(path, 0, -1, &result)) << file;
        EXPECT_TRUE(log.contains("Failed to get CAF reader for " + file)) << log.text();
        EXPECT_EQ(cache.getSequence(path), nullptr);
        EXPECT_EQ(cache.getFrameCount(path), 0);
        EXPECT_EQ(cache.getFrameRate(path), (SEkRational{0, 1}));
        // Both start at 0, so reading -1 afterwards proves that getFrameSize wrote them even
        // though the sequence couldn't be read.
        int32_t width = 0, height = 0;
        cache.getFrameSize(path, &width, &height);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
        EXPECT_FALSE(cache.isSequenceFullyCached(path));
    }
    SEkSequenceFrameTexture result;
    EXPECT_FALSE(cache.getFrameTexture(CEkString(), 0, -1, &result));
    EXPECT_FALSE(cache.isSequenceFullyCached(CEkString()));
    // None of the failed lookups, nor the empty path, left a record behind.
    EXPECT_EQ(cache.sequenceCount(), 0u);
}

// Hands out a red picture with a left-to-right matte for frame 1 only.
class CMattedFrameProvider : public IEkSequenceFrameProvider {
public:
    // The allocator is kept as a plain pointer, so it has to outlive the provider; the test passes
    // the one owned by its worker.
    explicit CMattedFrameProvider(IEkVideoFrameAllocator* allocator) : m_allocator(allocator) {}

    // A true result hands both frames over with the reference that AllocateVideoFrame gave; the
    // provider keeps none for itself. A false result leaves both pointers untouched.
    bool provideFrame(const CEkString&, int32_t index, IEkVideoFrame** color,
                      IEkVideoFrame** alpha) override
    {
        // Counted before the index is looked at, so declined frames are counted too.
        ++asked;
        if (index != 1)
            return false;
        *color = filled(EK_PIXFMT_RGBA, [](int, uint8_t* pixel) {
            pixel[0] = 255;
            pixel[1] = pixel[2] = 0;
            pixel[3] = 255;
        });
        *alpha = filled(EK_PIXFMT_GRAY8, [](int x, uint8_t* pixel) { *pixel = uint8_t(x * 5); });
        return true;
    }

    int asked = 0;

private:
    // Calls `fill` with the column and the address of each pixel. The row isn't passed, so all
    // rows come out alike.
    template <typename Fill>
    IEkVideoFrame* filled(int32_t format, Fill fill)
    {
        IEkVideoFrame* frame = nullptr;
        m_allocator->AllocateVideoFrame(
            format, {kEffectSequenceTextureCacheWidth, kEffectSequenceTextureCacheHeight, 0, 0},
            {1, 1}, {1, 1}, 0, &frame);
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        // Bytes per pixel for the two formats used here; another format would need its own value.
        const int bytes = format == EK_PIXFMT_RGBA ? 4 : 1;
        // Rows are found through lineSizes, since a host plane may be wider in memory than its
        // visible pixels.
        for (int y = 0; y < kEffectSequenceTextureCacheHeight; ++y)
            for (int x = 0; x < kEffectSequenceTextureCacheWidth; ++x)
                fill(x, planes.planes[0] + y * planes.lineSizes[0] + x * bytes);
        return frame;
    }

    IEkVideoFrameAllocator* m_allocator;
};

TEST_F(EkEffectSequenceTextureCacheTest, ProviderFramesComeFirstAndMergeTheirMatte)
{
    const CEkString path = sequence("s", 16);
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    CMattedFrameProvider provider(m_worker.hostAllocator());
    SEkSequenceFrameTexture result;
    ASSERT_TRUE(cache.getFrameTextureFrom(&provider, path, frameTime(1), -1, &result));
    const std::vector<float> pixels = readBack(result.texture.Get());
    // The indices x * 4 and so on address the top row only, which is enough because the provider's
    // rows are all the same.
    for (int x : {0, 10, kEffectSequenceTextureCacheWidth - 1}) {
        // Full red times the matte is the matte itself, so red and alpha must be equal: x = 10
        // gives 50 / 255, about 0.196. The largest x, 47, gives 235 and still fits in a byte.
        const float matte = x * 5 / 255.0f;
        EXPECT_NEAR(pixels[size_t(x * 4)], matte, 2 / 255.0f) << x;
        EXPECT_NEAR(pixels[size_t(x * 4 + 1)], 0, 2 / 255.0f) << x;
        EXPECT_NEAR(pixels[size_t(x * 4 + 3)], matte, 2 / 255.0f) << x;
    }
    // Frame 0 is declined: the reader's picture.
    ASSERT_TRUE(cache.getFrameTextureFrom(&provider, path, frameTime(0), -1, &result));
    // One question for each of the two frames: the provider is asked first even for the frame it
    // declines.
    EXPECT_EQ(provider.asked, 2);
    CEkCafReader reader(path);
    EkExpectPixelsNear(readBack(result.texture.Get()),
                       EkPremultipliedRgba(reader.readFrameImage(0)), 1.5f / 255.0f, "frame 0");
}

TEST_F(EkEffectSequenceTextureCacheTest, PreloadStopsAtTheFrameThatCrossesTheCapacity)
{
    const CEkString path = sequence("s", 20);
    CEkEffectSequenceTextureCache cache(m_manager, 16);
    cache.preloadSequence(nullptr, path);
    // Sixteen fit, and the seventeenth is the one that crosses the capacity. It is kept and the
    // preload ends there, short of the whole sequence.
    EXPECT_EQ(cache.cachedFrameCount(), 17);
    SEkSequenceFrameTexture result;
    // Handing out a frame trims the cache, which takes the extra one away again.
    ASSERT_TRUE(cache.getFrameTexture(path, frameTime(0), -1, &result));
    EXPECT_EQ(cache.cachedFrameCount(), 16);

    // Room for more frames than the sequence has, so here the preload runs to the end.
    CEkEffectSequenceTextureCache roomy(m_manager, 100);
    roomy.preloadSequence(nullptr, path);
    EXPECT_TRUE(roomy.isSequenceFullyCached(path));
    EXPECT_EQ(roomy.cachedFrameCount(), roomy.getFrameCount(path));
    roomy.clear();
    EXPECT_EQ(roomy.cachedFrameCount(), 0);
    EXPECT_EQ(roomy.cachedBytes(), 0u);
    EXPECT_EQ(roomy.sequenceCount(), 0u);
}

} // namespace
