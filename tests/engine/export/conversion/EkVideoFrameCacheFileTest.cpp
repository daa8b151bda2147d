/*
 * Exercises a last-in, first-out frame store that keeps its newest frames in memory and spills
 * older ones to a file. The fixture builds frames with a computable byte pattern, pushes them
 * 40000 time units apart and checks what is popped against freshly made copies. The size of the
 * file then shows how many frames were spilled. The cache has to be opened before it takes frames,
 * and Rewind lets it be filled again.
 */
#include "engine/export/conversion/EkVideoFrameCacheFile.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Luma takes 64 * 36 = 2304 bytes and each chroma plane 32 * 18 = 576, so a frame is 3456 bytes.
// Rows of 64 and 32 bytes are already multiples of 4.
constexpr int32_t kVideoFrameCacheFileWidth = 64;
constexpr int32_t kVideoFrameCacheFileHeight = 36;
// YUV420P at 64 x 36 with 4-byte rows: every plane row is tightly packed.
constexpr int64_t kFrameBytes = kVideoFrameCacheFileWidth * kVideoFrameCacheFileHeight * 3 / 2;

class EkVideoFrameCacheFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk);
        m_folder = EkFreshTestFolder() + "/";
        m_cache = new CEkVideoFrameCacheFile();
    }
    void TearDown() override
    {
        // Null when a test has released the cache itself to see its file disappear.
        if (m_cache)
            m_cache->release();
        m_allocator->Release();
    }

    // A frame whose every byte tells its index, plane and row.
    IEkVideoFrame* MakeFrame(int index)
    {
        IEkVideoFrame* frame = nullptr;
        SEkImagePosition size;
        size.width = kVideoFrameCacheFileWidth;
        size.height = kVideoFrameCacheFileHeight;
        // Not an ASSERT, because gtest's fatal macros return without a value and so need a void
        // function.
        EXPECT_EQ(
            m_allocator->AllocateVideoFrame(EK_PIXFMT_YUV420P, size, {1, 1}, {1, 1}, 1, &frame),
            EkOk);
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        // Values wrap at 256. Frame 2, plane 1, row 3, x 5 gives 62 + 7 + 9 + 5 = 83.
        for (int plane = 0; plane < 3; ++plane)
            for (uint32_t row = 0; row < EkcPlaneHeightOfPixelFormat(
                                             EK_PIXFMT_YUV420P, kVideoFrameCacheFileHeight, plane);
                 ++row)
                for (int32_t x = 0; x < planes.lineSizes[plane]; ++x)
                    planes.planes[plane][row * planes.lineSizes[plane] + x] =
                        uint8_t(index * 31 + plane * 7 + row * 3 + x);
        // Full range alternates with the index, so colour information taken from a neighbouring
        // frame is noticed.
        EkSetVideoFrameYuvColorInfo(frame, EkYuvColorMatrixBt601, index % 2);
        return frame;
    }

    void ExpectFrame(IEkVideoFrame* frame, int index)
    {
        ASSERT_NE(frame, nullptr);
        IEkVideoFrame* expected = MakeFrame(index);
        SEkImagePlanes a, b;
        frame->GetHostPlanes(&a);
        expected->GetHostPlanes(&b);
        for (int plane = 0; plane < 3; ++plane) {
            const uint32_t rows =
                EkcPlaneHeightOfPixelFormat(EK_PIXFMT_YUV420P, kVideoFrameCacheFileHeight, plane);
            // Each side steps by its own line size and only the visible width is compared, so
            // differing row padding does not matter.
            for (uint32_t row = 0; row < rows; ++row)
                ASSERT_EQ(memcmp(a.planes[plane] + row * a.lineSizes[plane],
                                 b.planes[plane] + row * b.lineSizes[plane],
                                 EkcPlaneWidthOfPixelFormat(EK_PIXFMT_YUV420P,
                                                            kVideoFrameCacheFileWidth, plane)),
                          0)
                    << "frame " << index << " plane " << plane << " row " << row;
        }
        int32_t matrix = 0;
        bool fullRange = false;
        EkGetVideoFrameYuvColorInfo(frame, &matrix, &fullRange);
        EXPECT_EQ(matrix, EkYuvColorMatrixBt601);
        EXPECT_EQ(fullRange, index % 2 == 1);
        EXPECT_EQ(frame->GetDisplayRotation(), 1);
        expected->Release();
    }

    void PushFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            IEkVideoFrame* frame = MakeFrame(i);
            // The test drops its reference right after the push, so a later pop succeeds only if
            // the cache keeps the frame or its bytes itself.
            ASSERT_TRUE(m_cache->PushFrame(frame, i * 40000));
            frame->Release();
        }
    }

    // Pops the frames pushed by PushFrames, newest first down to index last.
    void ExpectPopsDownTo(int newest, int last)
    {
        for (int i = newest; i >= last; --i) {
            IEkVideoFrame* frame = nullptr;
            // Starts at -1 because frame 0 has time 0, which an untouched output could otherwise
            // match.
            int64_t timestamp = -1;
            ASSERT_EQ(m_cache->PopVideoFrameFromCache(m_allocator, &frame, &timestamp),
                      CEkVideoFrameCacheFile::Popped);
            EXPECT_EQ(timestamp, i * 40000);
            ExpectFrame(frame, i);
            frame->Release();
        }
    }

    std::string FileName() const { return std::string(m_cache->fileName().toUtf8().constData()); }

    IEkVideoFrameAllocator* m_allocator = nullptr;
    std::string m_folder;
    CEkVideoFrameCacheFile* m_cache = nullptr;
};

} // namespace

TEST_F(EkVideoFrameCacheFileTest, FramesComeBackNewestFirstWithTheirPixels)
{
    ASSERT_TRUE(m_cache->OpenCacheFile(CEkString(m_folder.c_str()), 1));
    const std::string name = FileName();
    // With its trailing slash, m_folder has the folder itself as parent_path: "/a/b/" and
    // "/a/b/name" both give "/a/b".
    EXPECT_EQ(std::filesystem::path(name).parent_path(),
              std::filesystem::path(m_folder).parent_path());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(std::filesystem::path(name).filename().string().rfind("reverseconvert_", 0), 0u);
    PushFrames(5);
    ExpectPopsDownTo(4, 0);
    // Limit 1: the push of frame i spilled frame i - 2, so three went to disk.
    EXPECT_EQ(int64_t(std::filesystem::file_size(name)), 3 * kFrameBytes);
    IEkVideoFrame* frame = nullptr;
    int64_t timestamp = 0;
    EXPECT_EQ(m_cache->PopVideoFrameFromCache(m_allocator, &frame, &timestamp),
              CEkVideoFrameCacheFile::Empty);

    // Reused from the start of the file, which keeps its size.
    ASSERT_TRUE(m_cache->Rewind());
    PushFrames(3);
    // Only frame 0 was spilled this time, and it stays unpopped: the release below also has to
    // remove a file that still holds a frame.
    ExpectPopsDownTo(2, 1);
    EXPECT_EQ(int64_t(std::filesystem::file_size(name)), 3 * kFrameBytes);
    m_cache->release();
    m_cache = nullptr;
    EXPECT_FALSE(std::filesystem::exists(name)) << "the file goes with the object";
}

TEST_F(EkVideoFrameCacheFileTest, NewestFramesWithinTheLimitNeverReachTheDisk)
{
    ASSERT_TRUE(m_cache->OpenCacheFile(CEkString(m_folder.c_str()), 30));
    PushFrames(40);
    // Frames 9 to 39 are still in memory after the last push, so the pops cross over to the file
    // between frames 9 and 8.
    ExpectPopsDownTo(39, 0);
    // The push of frame i spilled frame i - 31: frames 0 to 8 went to disk.
    EXPECT_EQ(int64_t(std::filesystem::file_size(FileName())), 9 * kFrameBytes);
}

TEST_F(EkVideoFrameCacheFileTest, ShortReadsAndRefusedPushesFail)
{
    IEkVideoFrame* frame = MakeFrame(0);
    EXPECT_FALSE(m_cache->PushFrame(frame, 0)) << "not opened";
    EXPECT_FALSE(m_cache->PushFrame(nullptr, 0));
    frame->Release();

    ASSERT_TRUE(m_cache->OpenCacheFile(CEkString(m_folder.c_str()), 0));
    PushFrames(4);
    // With limit 0 the push of frame i spills frame i - 1, so 3 comes from memory and 2 from the
    // file. Frame 1 is next, at bytes 3456 to 6911, and the cut leaves 100 bytes of it.
    ExpectPopsDownTo(3, 2);
    int64_t timestamp = 0;
    // Someone cut the file: frame 1 cannot be read back whole.
    std::filesystem::resize_file(FileName(), kFrameBytes + 100);
    EXPECT_EQ(m_cache->PopVideoFrameFromCache(m_allocator, &frame, &timestamp),
              CEkVideoFrameCacheFile::Failed);
    // The variable still held the pointer from MakeFrame, so null here means that the failed pop
    // cleared it.
    EXPECT_EQ(frame, nullptr);
    // The failed pop used up frame 1, which makes frame 0 the next one.
    ExpectPopsDownTo(0, 0); // the first frame lies before the cut

    CEkVideoFrameCacheFile* unopened = new CEkVideoFrameCacheFile();
    EXPECT_FALSE(unopened->OpenCacheFile(CEkString((m_folder + "missing/").c_str()), 0));
    unopened->release();
}
