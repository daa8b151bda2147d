// The audio source's reader pool over real FFmpeg readers: reuse by path and
// stream, the capacity, silent refusal when full and eviction of the oldest
// idle reader.
#include "engine/streaming/source/EkAudioReaderPool.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "tests/engine/streaming/source/EkAudioSourceTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Gives each test a pool with a fixed capacity of 64, whatever the environment says, and more clip
// files than that. The files are copies of one short WAV, since the pool tells readers apart by
// path and not by content.
class EkAudioReaderPoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = EkFreshTestFolder();
        const std::string first = path(0);
        ASSERT_TRUE(EkRunFfmpeg("-f lavfi -i 'sine=duration=0.1' -c:a pcm_s16le '" + first + "'"));
        for (int i = 1; i <= 65; ++i)
            std::filesystem::copy_file(first, path(i));
        CEkUnknownRef<IEkAudioFileReaderFactory> factory;
        ASSERT_TRUE(EkSucceeded(CreateFFmpegAudioReaderFactory(nullptr, factory.receive())));
        pool.setFactory(factory.get());
    }
    std::string path(int i) const { return folder + "/clip" + std::to_string(i) + ".wav"; }
    // Takes over the reference the pool hands out, so an empty result means the pool refused.
    // Stream -1 is a key of its own, distinct from stream 0.
    CEkUnknownRef<IEkAudioFileReader> acquire(int i, int32_t stream = -1)
    {
        return CEkUnknownRef<IEkAudioFileReader>::adopt(
            pool.acquire(CEkString(path(i).c_str()), stream, nullptr));
    }
    // The pool gets the reader while the test still holds its reference; only then is that
    // reference dropped, which leaves the variable empty.
    void giveBack(CEkUnknownRef<IEkAudioFileReader>& reader)
    {
        pool.giveBack(reader.get());
        reader.reset();
    }

    std::string folder;
    CEkAudioReaderPool pool{64};
};

TEST_F(EkAudioReaderPoolTest, AReturnedReaderServesTheSamePathAndStreamAgainWithItsTag)
{
    CEkUnknownRef<IEkAudioFileReader> reader = acquire(0);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetTag(), -1);
    // The pool does not interpret the tag; any value other than the initial -1 shows whether it
    // survives the idle time.
    reader->SetTag(48000 + 1 * 16777216);
    // Kept only to compare addresses. The idle reader stays alive in the pool, so a new reader
    // cannot reuse its address.
    IEkAudioFileReader* first = reader.get();
    giveBack(reader);
    EXPECT_EQ(pool.idleCount(), 1);

    // Another stream of the same file is another reader.
    CEkUnknownRef<IEkAudioFileReader> other = acquire(0, 0);
    EXPECT_NE(other.get(), first);
    CEkUnknownRef<IEkAudioFileReader> again = acquire(0);
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->GetTag(), 48000 + 1 * 16777216);
    EXPECT_EQ(pool.inUseCount(), 2);
    giveBack(other);
    giveBack(again);
}

TEST_F(EkAudioReaderPoolTest, TheSixtyFifthReaderIsRefusedSilentlyUntilOneIsReturned)
{
    std::vector<CEkUnknownRef<IEkAudioFileReader>> readers;
    for (int i = 0; i < 64; ++i) {
        readers.push_back(acquire(i));
        ASSERT_TRUE(readers.back()) << i;
    }
    // Capturing starts after the 64 readers are open, so only the refusal itself could add a
    // message.
    EkLogCapture log;
    EXPECT_FALSE(acquire(64));
    EXPECT_TRUE(log.messages().empty()) << log.text();

    // The oldest idle reader makes room for the new path.
    giveBack(readers[10]);
    giveBack(readers[3]);
    EXPECT_EQ(pool.idleCount(), 2);
    // Idle readers count towards the capacity: 62 in use plus 2 idle is full, so one idle reader
    // has to go. That leaves 1 idle and 63 in use.
    CEkUnknownRef<IEkAudioFileReader> newcomer = acquire(64);
    EXPECT_TRUE(newcomer);
    EXPECT_EQ(pool.idleCount(), 1);
    EXPECT_EQ(pool.inUseCount(), 63);
    // Reader 3 was opened before reader 10 and went first; 10 is still pooled.
    CEkUnknownRef<IEkAudioFileReader> ten = acquire(10);
    EXPECT_EQ(pool.idleCount(), 0);
    EXPECT_EQ(pool.inUseCount(), 64);

    // Entries 3 and 10 were emptied when they were returned, and the check skips them.
    for (CEkUnknownRef<IEkAudioFileReader>& reader : readers)
        if (reader)
            giveBack(reader);
    giveBack(newcomer);
    giveBack(ten);
    pool.releaseIdle();
    EXPECT_EQ(pool.idleCount(), 0);
}

TEST(EkAudioReaderPoolCapacityTest, TheEnvironmentRaisesButNeverLowersTheCapacity)
{
    const struct {
        const char* value;
        int32_t capacity;
    } cases[] = {{nullptr, 64}, {"16", 64}, {"100", 100}, {"many", 64}};
    // The variable changes between calls within one process, so the capacity must be read afresh
    // each time and not cached. Values below 64 and text that is no number both give 64.
    for (const auto& c : cases) {
        if (c.value)
            setenv("EK_MAX_STREAMING_AUDIO_READER", c.value, 1);
        else
            unsetenv("EK_MAX_STREAMING_AUDIO_READER");
        EXPECT_EQ(EkStreamingAudioReaderCapacity(), c.capacity) << (c.value ? c.value : "unset");
    }
    // Removed again so that later tests in the same process see the default.
    unsetenv("EK_MAX_STREAMING_AUDIO_READER");
}

} // namespace
