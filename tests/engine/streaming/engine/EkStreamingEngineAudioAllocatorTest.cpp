#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/support/EkGuiApplication.h"

#include <gtest/gtest.h>

// Every engine has an audio samples allocator for its components from the
// start: each allocation is a fresh host buffer of the asked shape.
TEST(EkStreamingEngineAudioAllocatorTest, EngineHandsOutHostSampleBuffers)
{
    EkEnsureGuiApplication();
    EkRecordingEngine recording(0);
    IEkAudioSamplesAllocator* allocator = recording.engine->audioSamplesAllocator();
    ASSERT_NE(allocator, nullptr);
    IEkAudioSamples* first = nullptr;
    IEkAudioSamples* second = nullptr;
    ASSERT_EQ(allocator->AllocateAudioSamples(3, 48000, 1024, 2, &first), EkOk);
    ASSERT_EQ(allocator->AllocateAudioSamples(3, 48000, 1024, 2, &second), EkOk);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetSampleFormat(), 3);
    EXPECT_EQ(first->GetSampleRate(), 48000);
    EXPECT_EQ(first->GetMaxSampleCount(), 1024);
    EXPECT_EQ(first->GetChannelCount(), 2);
    first->Release();
    second->Release();
    IEkAudioSamples* refused = nullptr;
    EXPECT_EQ(allocator->AllocateAudioSamples(10, 48000, 1024, 2, &refused), EkErrInvalidArg);
}
