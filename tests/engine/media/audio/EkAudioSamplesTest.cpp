/*
 * Checks the sample buffer base class and the free functions that size, lay out, silence, copy and
 * meter audio memory. A small buffer class over a vector stands in for an allocator's product, and
 * a counted object shows when attached references are dropped. The layout tests fix the plane
 * sizes that the later tests build on: these lay out a block, fill it, and then compare single
 * bytes or decibel levels. Several loops run over formats 0 to 9, packed and planar alike.
 */
#include "engine/media/audio/EkAudioSamples.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A buffer over a host allocation, as an allocator would make one.
class TestSamples : public CEkBaseAudioSamples {
public:
    TestSamples(int32_t format, int32_t channels, int32_t capacity)
        : CEkBaseAudioSamples(format, 48000, capacity, channels),
          m_memory(size_t(EkAudioBufferSize(channels, capacity, format, nullptr)))
    {
    }
    EkResult GetSampleBuffers(SEkAudioSampleBuffers* buffers) override
    {
        if (!buffers)
            return EkErrNullPointer;
        // The planes point into m_memory, so they are valid only while this object lives, and the
        // caller must not free them.
        EkSetupAudioPlanes(buffers, m_memory.data(), GetChannelCount(), GetMaxSampleCount(),
                           GetSampleFormat());
        return EkOk;
    }

private:
    // Private, so a test can neither delete the object nor put it on the stack; its life ends
    // through Release().
    ~TestSamples() override = default;
    std::vector<uint8_t> m_memory;
};

// Counts its living instances, which lets a test see the moment the last reference goes.
class CountedObject : public CEkLightUnknown, public IUnknown {
public:
    EK_DECLARE_IUNKNOWN
    static int alive;
    CountedObject() { ++alive; }
    ~CountedObject() override { --alive; }
};
int CountedObject::alive = 0;

} // namespace

TEST(EkAudioSamplesTest, CountsTimestampPropertiesAndAttachedObjects)
{
    EkLogCapture log;
    auto* samples = new TestSamples(EK_SAMPLE_FMT_S16, 2, 1024);
    EXPECT_EQ(samples->GetTimestamp(), INT64_MIN);
    EXPECT_EQ(samples->SetActualSampleCount(1024), EkOk);
    // One above the capacity of 1024 is refused, and the earlier count stays in place.
    EXPECT_EQ(samples->SetActualSampleCount(1025), EkErrInvalidArg);
    EXPECT_EQ(samples->GetActualSampleCount(), 1024);
    EXPECT_TRUE(log.contains("Actual sample count exceed max sample count!"));

    samples->SetProperty("pipe-res-cnt", CEkVariant(3));
    // A null name is ignored: the property set before still reads 3.
    samples->SetProperty(nullptr, CEkVariant(4));
    EXPECT_EQ(samples->GetProperty("pipe-res-cnt").toInt(), 3);
    EXPECT_FALSE(samples->GetProperty("missing").isValid());

    const SEkGuid id = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Starts as a non-null junk pointer, so the null found afterwards proves that a failed lookup
    // clears its result.
    IUnknown* found = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(samples->GetAttachedObject(id, &found), EkErrNotFound);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(samples->GetAttachedObject(id, nullptr), EkErrNullPointer);
    auto* object = new CountedObject;
    samples->SetAttachedObject(id, object);
    // The samples hold a reference of their own, so the object outlives this release. The lookup
    // below adds another one, which has to be given back before attaching null can destroy the
    // object.
    object->Release();
    ASSERT_EQ(samples->GetAttachedObject(id, &found), EkOk);
    found->Release();
    samples->SetAttachedObject(id, nullptr);
    EXPECT_EQ(CountedObject::alive, 0);
    EXPECT_EQ(samples->GetAttachedObject(id, &found), EkErrNotFound);

    IEkAudioSamples* queried = nullptr;
    ASSERT_EQ(samples->QueryInterface(EkIID_IEkAudioSamples, reinterpret_cast<void**>(&queried)),
              EkOk);
    // The query added a reference, so two releases are needed to free the samples.
    queried->Release();
    samples->Release();
}

TEST(EkAudioSamplesTest, HostLayoutPadsPlanesTo32Bytes)
{
    int32_t line = 0;
    // Packed: 1000 frames * 2 channels * 4 bytes = 8000, already a multiple of 32. Planar: 1001 *
    // 4 = 4004 bytes, padded to 4032 per channel, 8064 for both.
    EXPECT_EQ(EkAudioBufferSize(2, 1000, EK_SAMPLE_FMT_FLT, &line), 8000);
    EXPECT_EQ(line, 8000);
    EXPECT_EQ(EkAudioBufferSize(2, 1001, EK_SAMPLE_FMT_FLTP, &line), 8064);
    EXPECT_EQ(line, 4032);
    uint8_t block[8064];
    SEkAudioSampleBuffers buffers;
    EkSetupAudioPlanes(&buffers, block, 2, 1001, EK_SAMPLE_FMT_FLTP);
    EXPECT_EQ(buffers.planes[0], block);
    EXPECT_EQ(buffers.planes[1], block + 4032);
    EXPECT_EQ(buffers.planes[2], nullptr);
    // Format 10 lies past the last one tested here. It has no sample size yet still reads as
    // planar, so the planar check does not tell whether a format is valid.
    EXPECT_EQ(EkSampleFormatBytes(10), 0);
    EXPECT_FALSE(EkIsPlanarSampleFormat(EK_SAMPLE_FMT_DBL));
    EXPECT_TRUE(EkIsPlanarSampleFormat(10));
}

TEST(EkAudioSamplesTest, SilenceAndCopyCoverTheSameRanges)
{
    for (int32_t format = 0; format <= 9; ++format) {
        SCOPED_TRACE(format);
        // Source and target get different fill bytes, so a wrong byte tells where it came from:
        // 0x55 means silence missed it, 0x11 means the copy did.
        std::vector<uint8_t> source(size_t(EkAudioBufferSize(2, 64, format, nullptr)), 0x55);
        std::vector<uint8_t> target(source.size(), 0x11);
        SEkAudioSampleBuffers from, to;
        EkSetupAudioPlanes(&from, source.data(), 2, 64, format);
        EkSetupAudioPlanes(&to, target.data(), 2, 64, format);
        EkFillAudioSilence(from.planes, 8, 16, 2, format);
        // Copies from frame 8, where the silence starts, to frame 0 of the target. If the two
        // calls worked out offsets differently, 0x55 would turn up in the result.
        EkCopyAudioSamples(from.planes, to.planes, 8, 0, 16, 2, format);
        // Unsigned bytes rest at their midpoint 0x80; the other formats are silent at zero.
        const int expected = format == 0 || format == 5 ? 0x80 : 0x00;
        const int32_t bytes = EkSampleFormatBytes(format);
        const int planes = EkIsPlanarSampleFormat(format) ? 2 : 1;
        // A packed format keeps both channels in plane 0. With 2-byte samples that is 16 * 2 * 2 =
        // 64 bytes, against 32 in each of two planes.
        const int32_t perPlane = 16 * bytes * (planes == 1 ? 2 : 1);
        for (int p = 0; p < planes; ++p) {
            for (int32_t i = 0; i < perPlane; ++i)
                ASSERT_EQ(to.planes[p][i], expected) << "plane " << p << " byte " << i;
            // The byte just past the copied range must keep its fill, which catches a copy that
            // runs too long.
            EXPECT_EQ(to.planes[p][perPlane], 0x11);
        }
    }
}

TEST(EkAudioSamplesTest, LevelMeterReadsEveryLayoutWithinItsChannels)
{
    float levels[4] = {1, 1, 1, 1};
    int16_t none[2] = {};
    uint8_t* planes[8] = {reinterpret_cast<uint8_t*>(none)};
    // With no frames the levels are set to 0, not to the -100 that silence gives.
    EkMeasureAudioLevels(planes, 0, 2, EK_SAMPLE_FMT_S16, levels);
    EXPECT_EQ(levels[0], 0.0f);
    EXPECT_EQ(levels[3], 0.0f);

    // Silence of every format reads -100 dB on both sides.
    for (int32_t format = 0; format <= 9; ++format) {
        std::vector<uint8_t> block(size_t(EkAudioBufferSize(2, 32, format, nullptr)));
        SEkAudioSampleBuffers buffers;
        EkSetupAudioPlanes(&buffers, block.data(), 2, 32, format);
        // The zeroed block is not silent for unsigned bytes, where 0 is a full negative swing, so
        // it has to be filled first.
        EkFillAudioSilence(buffers.planes, 0, 32, 2, format);
        EkMeasureAudioLevels(buffers.planes, 32, 2, format, levels);
        EXPECT_EQ(levels[0], -100.0f) << format;
        EXPECT_EQ(levels[1], -100.0f) << format;
    }

    // Packed stereo: full scale on the right only.
    int16_t stereo[4] = {0, -32767, 0, 100};
    planes[0] = reinterpret_cast<uint8_t*>(stereo);
    // The level follows the largest magnitude: -32767 outweighs 100 and gives 0 dB. Entries 2 and
    // 3 repeat the left and right values.
    EkMeasureAudioLevels(planes, 2, 2, EK_SAMPLE_FMT_S16, levels);
    EXPECT_EQ(levels[0], -100.0f);
    EXPECT_NEAR(levels[1], 0.0f, 1e-4);
    EXPECT_EQ(levels[2], levels[0]);
    EXPECT_EQ(levels[3], levels[1]);

    // Packed mono reads only its own samples (a heap block exactly that long,
    // so a read past it shows under AddressSanitizer) and shows them on both
    // sides.
    std::vector<int16_t> mono = {16384, -32767, 0};
    planes[0] = reinterpret_cast<uint8_t*>(mono.data());
    // The peak sits at index 1, which an interleaved stereo reading would give to the right side
    // alone.
    EkMeasureAudioLevels(planes, 3, 1, EK_SAMPLE_FMT_S16, levels);
    EXPECT_NEAR(levels[0], 0.0f, 1e-4);
    EXPECT_EQ(levels[1], levels[0]);

    // Planar stereo with a silent left and a full-scale right plane.
    float left[2] = {0, 0};
    float right[2] = {1.0f, -0.5f};
    uint8_t* planar[8] = {reinterpret_cast<uint8_t*>(left), reinterpret_cast<uint8_t*>(right)};
    EkMeasureAudioLevels(planar, 2, 2, EK_SAMPLE_FMT_FLTP, levels);
    EXPECT_EQ(levels[0], -100.0f);
    EXPECT_NEAR(levels[1], 0.0f, 1e-6);

    // Unsigned 8-bit full scale and half scale.
    uint8_t bytes[2] = {255, 128 + 64};
    planes[0] = bytes;
    // One frame of two channels: 255 - 128 = 127 gives 0 dB, and 192 - 128 = 64 gives 20 *
    // log10(64 / 127), about -5.95 dB.
    EkMeasureAudioLevels(planes, 1, 2, EK_SAMPLE_FMT_U8, levels);
    EXPECT_NEAR(levels[0], 0.0f, 1e-4);
    EXPECT_NEAR(levels[1], 20.0f * std::log10(64.0f / 127.0f), 1e-4);
}
