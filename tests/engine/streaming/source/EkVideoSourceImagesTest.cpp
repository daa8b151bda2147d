// The image reader cache of the video source, with real image readers.
#include "engine/streaming/source/EkVideoSourceImages.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class EkVideoSourceImagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = EkFreshTestFolder();
        std::string command;
        for (int i = 0; i < 6; ++i) {
            m_paths.push_back(folder + "/image" + std::to_string(i) + ".png");
            command += "convert -size 8x8 xc:gray" + std::to_string(10 * i) + " '" +
                       m_paths.back() + "' && ";
        }
        int status = 0;
        EkReadCommandOutput(command + "true", &status);
        ASSERT_EQ(status, 0);
        // The cache's readers only; no source is needed while nothing fails.
        images.initialise(4096, nullptr);
    }

    CEkString path(int i) const { return CEkString(m_paths[size_t(i)].c_str()); }

    // Acquires the image and, unless kept, releases it again.
    IEkImageFileReader* show(int i, bool keep)
    {
        IEkImageFileReader* reader = images.acquireImageReader(path(i));
        if (reader && !keep) {
            images.releaseImageReader(reader);
            reader->Release();
            return nullptr;
        }
        return reader;
    }

    CEkVideoSourceImages images{nullptr};
    std::vector<std::string> m_paths;
};

} // namespace

TEST(EkStreamingImageReaderCount, FromTheEnvironment)
{
    const struct {
        const char* value;
        int32_t count;
    } cases[] = {{nullptr, 4}, {"2", 4}, {"abc", 4}, {"6", 6}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("EK_STREAMING_IMAGE_READER_COUNT", c.value, 1);
        else
            unsetenv("EK_STREAMING_IMAGE_READER_COUNT");
        EXPECT_EQ(EkStreamingImageReaderCount(), c.count) << (c.value ? c.value : "unset");
    }
    unsetenv("EK_STREAMING_IMAGE_READER_COUNT");
}

// A fifth image evicts the least recently used reader no clip uses; with
// four in use it gets none. A cached image is found again, not reopened.
TEST_F(EkVideoSourceImagesTest, TheCacheOfFourEvictsTheOldestUnused)
{
    for (int i = 0; i < 4; ++i)
        show(i, false);
    show(0, false); // image 1 is now the oldest
    EXPECT_EQ(images.cachedCount(), 4);
    show(4, false);
    EXPECT_EQ(images.cachedCount(), 4);
    EXPECT_FALSE(images.isCached(path(1)));
    for (int i : {0, 2, 3, 4})
        EXPECT_TRUE(images.isCached(path(i))) << i;

    std::vector<IEkImageFileReader*> inUse;
    for (int i : {0, 2, 3, 4})
        inUse.push_back(show(i, true));
    EXPECT_EQ(images.acquireImageReader(path(5)), nullptr);
    EXPECT_EQ(images.cachedCount(), 4);
    // A reader in use is shared by every clip of its image.
    IEkImageFileReader* again = show(0, true);
    EXPECT_EQ(again, inUse[0]);
    inUse.push_back(again);
    for (IEkImageFileReader* reader : inUse) {
        images.releaseImageReader(reader);
        reader->Release();
    }
    images.evictImageReaders(-1);
    EXPECT_EQ(images.cachedCount(), 0);
}

// Releasing more often than acquiring is reported and changes nothing; a
// reader the cache does not hold is reported too.
TEST_F(EkVideoSourceImagesTest, ReleasingTwiceIsAnAbnormalUsageCounter)
{
    IEkImageFileReader* reader = show(0, true);
    ASSERT_NE(reader, nullptr);
    images.releaseImageReader(reader);
    {
        EkLogCapture log;
        images.releaseImageReader(reader);
        EXPECT_TRUE(log.contains("Abnormal usage counter!"));
    }
    EXPECT_TRUE(images.isCached(path(0)));
    images.evictImageReaders(-1);
    {
        EkLogCapture log;
        images.releaseImageReader(reader);
        EXPECT_TRUE(log.contains("Invalid image file reader!"));
    }
    reader->Release();
}

// Preloaded readers join unused under the preloader's own limit of four,
// whatever the cache's size, evicting unused readers first.
TEST_F(EkVideoSourceImagesTest, PreloadedReadersNeedRoomAmongFour)
{
    setenv("EK_STREAMING_IMAGE_READER_COUNT", "6", 1);
    CEkVideoSourceImages larger(nullptr);
    unsetenv("EK_STREAMING_IMAGE_READER_COUNT");
    larger.initialise(4096, nullptr);
    std::vector<IEkImageFileReader*> inUse;
    for (int i = 0; i < 4; ++i)
        inUse.push_back(larger.acquireImageReader(path(i)));

    IEkImageFileReader* preloaded = nullptr;
    ASSERT_EQ(larger.factoryForPath(path(4))->CreateReader(path(4), 0, &preloaded), EkOk);
    EXPECT_FALSE(larger.installPreloadedReader(path(4), preloaded));
    EXPECT_FALSE(larger.isCached(path(4)));

    larger.releaseImageReader(inUse[0]);
    EXPECT_TRUE(larger.installPreloadedReader(path(4), preloaded));
    EXPECT_FALSE(larger.isCached(path(0)));
    EXPECT_TRUE(larger.isCached(path(4)));
    // The clip then finds the preloaded reader itself.
    IEkImageFileReader* found = larger.acquireImageReader(path(4));
    EXPECT_EQ(found, preloaded);
    preloaded->Release();
    inUse[0]->Release();
    inUse[0] = found;
    for (IEkImageFileReader* reader : inUse) {
        larger.releaseImageReader(reader);
        reader->Release();
    }
    EXPECT_EQ(larger.factoryForPath("list.M3U8"), nullptr);
}
