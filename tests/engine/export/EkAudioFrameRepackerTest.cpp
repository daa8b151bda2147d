#include "engine/export/EkAudioFrameRepacker.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kFrameSize = 1024;
// 1024 samples at 48 kHz.
constexpr int64_t kFrameDuration = 21333;

using Timing = CEkAudioFrameRepacker::Timing;

// Mono 16-bit buffers whose samples count up from `first`.
EkUnknownPtr<IEkAudioSamples> counting(int32_t first, int32_t count)
{
    EkUnknownPtr<IEkAudioSamples> buffer(
        CEkHostAudioSamples::create(EK_SAMPLE_FMT_S16, kRate, count, 1));
    SEkAudioSampleBuffers planes{};
    buffer->GetSampleBuffers(&planes);
    for (int32_t i = 0; i < count; ++i)
        reinterpret_cast<int16_t*>(planes.planes[0])[i] = int16_t(first + i);
    buffer->SetActualSampleCount(count);
    return buffer;
}

std::vector<int16_t> samplesOf(IEkAudioSamples* frame)
{
    SEkAudioSampleBuffers planes{};
    frame->GetSampleBuffers(&planes);
    const auto* values = reinterpret_cast<const int16_t*>(planes.planes[0]);
    return std::vector<int16_t>(values, values + frame->GetActualSampleCount());
}

void startMono(CEkAudioFrameRepacker* repacker, Timing timing, bool allocates = true)
{
    repacker->start(SEkAudioResolution{kRate, EK_SAMPLE_FMT_S16, 1}, kFrameSize, timing,
                    CEkAudioFrameRepacker::Allocate([allocates]() -> IEkAudioSamples* {
                        return allocates ? CEkHostAudioSamples::create(EK_SAMPLE_FMT_S16, kRate,
                                                                       kFrameSize, 1)
                                         : nullptr;
                    }));
}

} // namespace

// Buffers of one frame each, with nothing carried, are the frames
// themselves.
TEST(EkAudioFrameRepacker, WholeFramesPassThrough)
{
    CEkAudioFrameRepacker repacker;
    startMono(&repacker, Timing::FollowFrames, false);
    EkUnknownPtr<IEkAudioSamples> buffer = counting(0, kFrameSize);
    IEkAudioSamples* const pushed = buffer.get();
    repacker.push(std::move(buffer), 500);
    CEkAudioFrameRepacker::SFrame frame;
    ASSERT_EQ(repacker.next(false, &frame), 1);
    EXPECT_EQ(frame.samples.get(), pushed);
    EXPECT_EQ(frame.time, 500);
    EXPECT_EQ(frame.taken, 1);
    EXPECT_EQ(repacker.next(true, &frame), 0);
}

// Buffers of 700 samples become frames of 1024 with every sample in order;
// the frame times follow the frames or the buffers by the timing rule; the
// stream's end pads the last frame with silence.
TEST(EkAudioFrameRepacker, BuffersAreCutIntoFrames)
{
    struct Case {
        Timing timing;
        // Buffers after the first run 1 ms behind their sample count, so
        // that the two rules differ.
        std::vector<int64_t> times;
    };
    const Case cases[] = {
        {Timing::FollowFrames, {0, kFrameDuration, 2 * kFrameDuration}},
        // Frame 1 starts 324 samples into buffer 1 (13583 + 6750), frame 2
        // 648 samples into buffer 2 (28166 + 13500).
        {Timing::FollowBuffers, {0, 20333, 41666}},
    };
    for (const Case& c : cases) {
        CEkAudioFrameRepacker repacker;
        startMono(&repacker, c.timing);
        CEkAudioFrameRepacker::SFrame frame;
        std::vector<int16_t> all;
        std::vector<int64_t> times;
        std::vector<int32_t> taken;
        const auto keep = [&] {
            const std::vector<int16_t> samples = samplesOf(frame.samples.get());
            all.insert(all.end(), samples.begin(), samples.end());
            times.push_back(frame.time);
            taken.push_back(frame.taken);
        };
        for (int32_t i = 0; i < 4; ++i) {
            repacker.push(counting(i * 700, 700), i == 0 ? 0 : int64_t(i) * 14583 - 1000);
            while (repacker.next(false, &frame) == 1)
                keep();
        }
        EXPECT_EQ(repacker.queued(), 1u) << "752 samples wait for more";
        ASSERT_EQ(repacker.next(true, &frame), 1);
        keep();
        EXPECT_EQ(repacker.next(true, &frame), 0) << "nothing is left after the padded frame";

        EXPECT_EQ(times, c.times);
        EXPECT_EQ(taken, (std::vector<int32_t>{2, 1, 1}));
        ASSERT_EQ(all.size(), size_t(3 * kFrameSize));
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(all[i], i < 2800 ? int16_t(i) : int16_t(0)) << "sample " << i;
    }
}

// A frame that cannot be allocated takes nothing; clearing drops what is
// queued and carried.
TEST(EkAudioFrameRepacker, AllocationFailureAndClear)
{
    CEkAudioFrameRepacker repacker;
    startMono(&repacker, Timing::FollowBuffers, false);
    repacker.push(counting(0, 700), 0);
    repacker.push(counting(700, 700), 14583);
    CEkAudioFrameRepacker::SFrame frame;
    EXPECT_EQ(repacker.next(false, &frame), -1);
    EXPECT_EQ(repacker.queued(), 2u);
    repacker.clear();
    EXPECT_EQ(repacker.queued(), 0u);
    EXPECT_EQ(repacker.next(true, &frame), 0);
}
