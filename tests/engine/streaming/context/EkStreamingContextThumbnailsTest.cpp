/*
 * Runs icon and waveform requests through the streaming context and checks what comes back to
 * recording getters. The fixture makes a short clip for the icons; the waveform test makes its own
 * tone. Each test opens a context, sends requests that return an id, and uses that id to look up
 * the delivery, spinning where the answer comes later and checking at once where the cache should
 * answer. TearDown closes the context and clears the size variable, so neither reaches the next
 * test.
 */
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/export/thumbnails/EkIconEngineRequest.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/engine/export/thumbnails/EkThumbnailTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkSharedTestMedia.h"

#include <cstdlib>

namespace {

using IconGetter = EkCountedPtr<EkRecordingIconGetter>;
using WaveformGetter = EkCountedPtr<EkRecordingWaveformGetter>;

class EkStreamingContextThumbnailsTest : public testing::Test {
protected:
    void SetUp() override
    {
        EkPrepareThumbnailTests();
        m_video = EkTestFolder() + "/clip.mp4";
        // Two seconds at 25 frames per second give 50 frames of 320x180. If the clip cannot be
        // made, this fatal failure keeps the test body from running.
        ASSERT_TRUE(EkCopySharedFfmpegMedia(m_video, "-f lavfi -i testsrc2=size=320x180:rate=25:"
                                                     "duration=2 -c:v libx264 -preset ultrafast"));
    }
    void TearDown() override
    {
        // Runs also after a failed ASSERT has left a test early with its context open. When the
        // test has closed the context itself, the second close does nothing.
        CEkStreamingContext::close();
        unsetenv("EK_ICON_SIZE");
    }

    CEkString video() const { return CEkString(m_video.c_str()); }

    std::string m_video;
};

} // namespace

// The icon engine takes its size from "EK_ICON_SIZE": 160 when it is unset,
// not a number or below 1.
TEST_F(EkStreamingContextThumbnailsTest, IconSizeFromEnvironment)
{
    const struct {
        // Null means the variable is unset, as setenv needs a real string.
        const char* value;
        int height;
    } cases[] = {{nullptr, 160}, {"0", 160}, {"abc", 160}, {"96", 96}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("EK_ICON_SIZE", c.value, 1);
        else
            unsetenv("EK_ICON_SIZE");
        // The variable is set before the context is made, and each round closes its context: with
        // one still open, init would return that one, along with any icon engine it had made.
        CEkStreamingContext* context = CEkStreamingContext::init({}, 0);
        const IconGetter getter(new EkRecordingIconGetter);
        const int64_t id = context->getIcon(getter.get(), video(), 0, 0);
        ASSERT_TRUE(EkSpinUntil([&] { return getter->delivered(id); })) << c.height;
        EXPECT_EQ(getter->deliveries[0].image.height(), c.height) << (c.value ? c.value : "unset");
        CEkStreamingContext::close();
    }
}

// Cache lookups and cancellations make no icon engine; the first request
// does, and the context then forwards lookups and cancellations to it.
TEST_F(EkStreamingContextThumbnailsTest, IconForwarding)
{
    EkLogCapture log;
    EkSetLogFilterLevel(3);
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0);
    const IconGetter getter(new EkRecordingIconGetter);
    const IconGetter other(new EkRecordingIconGetter);
    // An arbitrary non-null address, never dereferenced. Because icon starts with it, the null
    // seen after the miss must have been written by the lookup.
    auto* sentinel = reinterpret_cast<CEkIconImage*>(&log);
    CEkIconImage* icon = sentinel;
    EXPECT_FALSE(context->getIconFromCache(video(), 0, &icon, 0));
    EXPECT_EQ(icon, nullptr);
    context->cancelIconTask(0);
    context->cancelIconTasksOfGetter(getter.get());
    // This line appears once the first request is made, so its absence shows that the calls above
    // made no engine.
    EXPECT_FALSE(log.contains("max file reader in icon Engine:"));

    // The gate's file is requested first to hold the engine up while three more requests are made
    // and two of them cancelled. The writer is closed after that; otherwise an icon could be
    // delivered before its cancellation.
    EkFifoGate gate(EkTestFolder() + "/blocker.mp4");
    context->getIcon(getter.get(), CEkString(gate.path().c_str()), 0, 0);
    EXPECT_TRUE(log.contains("max file reader in icon Engine:"));
    const int writer = gate.waitForReader();
    ASSERT_GE(writer, 0);
    // The cancelled and the kept request share a getter, so cancelling by id must not drop the
    // getter's other work, and cancelling by getter must not touch this one.
    const int64_t cancelled = context->getIcon(getter.get(), video(), 0, 0);
    const int64_t ofOther = context->getIcon(other.get(), video(), 500000, 0);
    const int64_t kept = context->getIcon(getter.get(), video(), 1000000, 0);
    context->cancelIconTask(cancelled);
    context->cancelIconTasksOfGetter(other.get());
    close(writer);
    gate.releaseAll();
    // The kept request was made last, so waiting for it gives the other two a chance to turn up if
    // their cancellation had failed.
    ASSERT_TRUE(EkSpinUntil([&] { return getter->delivered(kept); }));
    EXPECT_FALSE(getter->delivered(cancelled));
    EXPECT_FALSE(other->delivered(ofOther));

    EXPECT_TRUE(context->getIconFromCache(video(), 1000000, &icon, 0));
    ASSERT_NE(icon, nullptr);
    // A cache hit hands the caller a reference, which has to be given back.
    icon->release();
    // A cached icon is answered inside the call.
    const int64_t hit = context->getIcon(getter.get(), video(), 1010000, 0);
    // Checked without spinning. The request is for 1010000 while the icon was made for 1000000, so
    // a nearby time also hits.
    EXPECT_TRUE(getter->delivered(hit));
}

// Waveform requests reach one engine, made on first use, with their
// arguments unchanged; closing the context with work queued stops it.
TEST_F(EkStreamingContextThumbnailsTest, WaveformForwarding)
{
    const std::string audio = EkMakeFile(
        "tone.wav", EkFfmpeg("-f lavfi -i sine=frequency=440:sample_rate=8000:duration=1"));
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0);
    const WaveformGetter getter(new EkRecordingWaveformGetter);
    // Zero samples per point is refused, and the returned id is 0.
    EXPECT_EQ(context->getWaveform(getter.get(), CEkString(audio.c_str()), 0, 0, 0), 0);
    const int64_t partial = context->getWaveform(getter.get(), CEkString(audio.c_str()), 100, 3, 4);
    const int64_t whole = context->getWaveform(getter.get(), CEkString(audio.c_str()), 100, 0, 0);
    ASSERT_TRUE(EkSpinUntil([&] { return getter->find(whole) != nullptr; }));
    ASSERT_NE(getter->find(partial), nullptr);
    // The tone has 8000 samples. At 100 per point that is 80 points, and the whole request yields
    // 160 values, two per point; the partial one starts at point 3 and takes 4 points, hence 8
    // values.
    EXPECT_EQ(getter->find(partial)->startPoint, 3);
    EXPECT_EQ(getter->find(partial)->channel0.size(), 8u);
    EXPECT_EQ(getter->find(whole)->channel0.size(), 160u);
    const int64_t cached = context->getWaveform(getter.get(), CEkString(audio.c_str()), 100, 0, 0);
    EXPECT_NE(getter->find(cached), nullptr);

    // A value of 7 has not been asked for before, so the cached results above cannot answer it and
    // there is new work when the context closes.
    context->getWaveform(getter.get(), CEkString(audio.c_str()), 7, 0, 0);
    // The temporary pointer is gone at the end of this statement, so the test itself no longer
    // holds this getter when close runs.
    context->getIcon(IconGetter(new EkRecordingIconGetter).get(), video(), 0, 0);
    CEkStreamingContext::close();
}
