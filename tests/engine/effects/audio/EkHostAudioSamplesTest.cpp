/*
 * Checks the sample buffers in host memory, the allocator that makes them and the resource manager
 * that hands out shared helpers. The layout test allocates buffers in several formats and compares
 * line size, plane pointers and initial state. The other tests cover refused arguments and show
 * that the manager returns the same objects on repeated requests.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"

#include <cstdint>

TEST(EkHostAudioSamples, LayoutFollowsFormatAndCount)
{
    EkAudioEffectRig rig;
    struct Case {
        uint32_t format;
        int32_t count;
        uint32_t channels;
        int32_t lineSize;
    };
    // An interleaved line holds all channels: 1024 * 2 * 2 = 4096 bytes. A planar line holds one
    // channel and is padded: 1001 * 2 = 2002 bytes become 2016, and 3 * 8 = 24 become 32.
    for (const Case& c : std::vector<Case>{{EK_SAMPLE_FMT_S16, 1024, 2, 4096},
                                           {EK_SAMPLE_FMT_FLTP, 1000, 2, 4000},
                                           {EK_SAMPLE_FMT_S16P, 1001, 1, 2016},
                                           {EK_SAMPLE_FMT_DBLP, 3, 8, 32}}) {
        IEkAudioSamples* raw = nullptr;
        ASSERT_EQ(rig.allocator()->AllocateAudioSamples(c.format, 48000, c.count, c.channels, &raw),
                  EkOk);
        EkRef<IEkAudioSamples> samples(raw);
        SEkAudioSampleBuffers buffers = {};
        ASSERT_EQ(samples->GetSampleBuffers(&buffers), EkOk);
        EXPECT_EQ(buffers.lineSize, c.lineSize) << c.format;
        // The 64-byte alignment is promised for the first plane. With a line size of 4000 the
        // second plane starts 32 bytes past such a boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffers.planes[0]) % 64, 0u);
        const bool planar = EkIsPlanarSampleFormat(int32_t(c.format));
        // Planar channels follow one another in a single block, one line size apart. Interleaved
        // audio uses plane 0 alone, and unused entries must be null so that callers can tell where
        // the planes end.
        for (uint32_t i = 1; i < 8; ++i) {
            if (planar && i < c.channels)
                EXPECT_EQ(buffers.planes[i], buffers.planes[0] + i * uint32_t(c.lineSize));
            else
                EXPECT_EQ(buffers.planes[i], nullptr);
        }
        // The requested count is a capacity. A new buffer holds no valid samples and has no
        // timestamp until someone sets them.
        EXPECT_EQ(samples->GetMaxSampleCount(), c.count);
        EXPECT_EQ(samples->GetActualSampleCount(), 0);
        EXPECT_EQ(samples->GetTimestamp(), EkNoTime);
        EXPECT_EQ(samples->GetSampleBuffers(nullptr), EkErrNullPointer);
    }
}

TEST(EkHostAudioSamples, RefusesImpossibleShapes)
{
    EkAudioEffectRig rig;
    struct Case {
        uint32_t format;
        int32_t rate;
        int32_t count;
        uint32_t channels;
    };
    // Each row breaks one rule: 0 or 9 channels where 8 is still accepted above, a rate of 0, a
    // count of 0 or below, and a format of 10.
    for (const Case& c : std::vector<Case>{{1, 48000, 16, 0},
                                           {1, 48000, 16, 9},
                                           {1, 0, 16, 2},
                                           {1, 48000, 0, 2},
                                           {1, 48000, -5, 2},
                                           {10, 48000, 16, 2}}) {
        // A non-null start value, never dereferenced, which proves that a refused allocation
        // clears the output pointer.
        IEkAudioSamples* samples = reinterpret_cast<IEkAudioSamples*>(&rig);
        EXPECT_EQ(
            rig.allocator()->AllocateAudioSamples(c.format, c.rate, c.count, c.channels, &samples),
            EkErrInvalidArg);
        EXPECT_EQ(samples, nullptr);
    }
    EXPECT_EQ(rig.allocator()->AllocateAudioSamples(1, 48000, 16, 2, nullptr), EkErrNullPointer);
    EXPECT_EQ(rig.allocator()->Trim(), EkOk);
    EXPECT_EQ(CreateHostAudioSamplesAllocator(nullptr), EkErrNullPointer);
}

TEST(EkAudioEffectResourceManager, HelpersAreMadeOnceAndKept)
{
    EkAudioEffectRig rig;
    IEkAudioEffect* first = nullptr;
    IEkAudioEffect* second = nullptr;
    ASSERT_EQ(rig.manager()->GetAudioMixerEffect(&first), EkOk);
    ASSERT_EQ(rig.manager()->GetAudioMixerEffect(&second), EkOk);
    // Both calls must return the same object. Each of them also added a reference, hence the two
    // releases below.
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
    IEkAudioSamplesAllocator* allocator = nullptr;
    ASSERT_EQ(rig.manager()->GetAudioSamplesAllocator(&allocator), EkOk);
    // The manager must hand out the allocator the rig already has and not create another.
    EXPECT_EQ(allocator, rig.allocator());
    allocator->Release();
    EXPECT_EQ(rig.manager()->GetAudioCopierEffect(nullptr), EkErrNullPointer);
    IEkAudioEffectResourceManager* manager = nullptr;
    EXPECT_EQ(CreateAudioEffectResourceManager(nullptr, &manager), EkErrNullPointer);
}
