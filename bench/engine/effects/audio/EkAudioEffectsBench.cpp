// Audio effects beside the work they wrap, on 4096-frame stereo blocks:
//   Copy4096:     the copier, planar float to packed 16-bit / a bare swr_convert loop
//   Mix8x4096:    the mixer over 8 packed float inputs / memcpy of the same bytes
//   Reverb1s, Equalizer1s: one second of 48 kHz stereo / one second of real
//                 time (manual time), so that the ratio is the share of real time
#include "bench/engine/effects/audio/EkAudioBenchRig.h"

#include "engine/media/audio/EkAudioSamples.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

constexpr int32_t kFrames = 4096;

void BM_Copy4096_Ek(benchmark::State& state)
{
    // The rig is filled before the loop, so the timed part is the render and the release of its
    // output.
    EkAudioBenchRig rig("audio_copier");
    rig.addInput(EK_SAMPLE_FMT_FLTP, kFrames, 48000);
    for (auto _ : state)
        if (!rig.render())
            state.SkipWithError("render failed");
}

void BM_Copy4096_SwrConvert(benchmark::State& state)
{
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* context = nullptr;
    // The output layout, format and rate come first, then those of the input. Both rates are
    // 48000, so nothing is resampled and 4096 frames in give 4096 frames out.
    swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_S16, 48000, &stereo, AV_SAMPLE_FMT_FLTP,
                        48000, 0, nullptr);
    swr_init(context);
    std::vector<float> left(kFrames, 0.25f), right(kFrames, -0.25f);
    std::vector<int16_t> out(kFrames * 2);
    // Planar input needs one pointer per channel, while the packed output below takes a single
    // pointer to a buffer of 4096 * 2 samples.
    const uint8_t* in[2] = {reinterpret_cast<uint8_t*>(left.data()),
                            reinterpret_cast<uint8_t*>(right.data())};
    uint8_t* to[1] = {reinterpret_cast<uint8_t*>(out.data())};
    // swr_convert takes its counts in samples per channel, hence kFrames and not kFrames * 2.
    for (auto _ : state)
        benchmark::DoNotOptimize(swr_convert(context, to, kFrames, in, kFrames));
    swr_free(&context);
}

void BM_Mix8x4096_Ek(benchmark::State& state)
{
    EkAudioBenchRig rig("audio_mixer");
    for (int i = 0; i < 8; ++i)
        rig.addInput(EK_SAMPLE_FMT_FLT, kFrames, 48000);
    for (auto _ : state)
        if (!rig.render())
            state.SkipWithError("render failed");
}

void BM_Mix8x4096_Memcpy(benchmark::State& state)
{
    // Each input holds 4096 * 2 floats, or 32,768 bytes, so one iteration copies 262,144 bytes.
    // The copies all land in the same output buffer, as a mix would, but nothing is added up.
    std::vector<std::vector<float>> inputs(8, std::vector<float>(kFrames * 2, 0.25f));
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        for (const std::vector<float>& input : inputs)
            std::memcpy(out.data(), input.data(), input.size() * sizeof(float));
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the contents of out as observed, so the writes cannot be
        // dropped as dead.
        benchmark::ClobberMemory();
    }
}

// One second of 48 kHz stereo through the effect, timed by hand.
void renderOneSecond(benchmark::State& state, const char* name)
{
    EkAudioBenchRig rig(name);
    rig.addInput(EK_SAMPLE_FMT_FLT, 1024, 48000);
    if (std::strcmp(name, "audio_equalizer") == 0)
        rig.settings->SetFloatVal(800, 6);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // 48000 / 1024 is 46 in integer division, and 46 blocks hold only 47,104 frames. The extra
        // block brings it to 47 blocks or 48,128 frames, slightly more than one second.
        for (int block = 0; block < 48000 / 1024 + 1; ++block)
            if (!rig.render())
                state.SkipWithError("render failed");
        // The time covers all 47 blocks together, so it can be set directly against the 1.0 that
        // realTime() reports.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void realTime(benchmark::State& state)
{
    // Nothing sleeps here: one second is merely reported. An effect that needs 0.02 s for its
    // blocks then shows a ratio of 0.02, or 2% of real time.
    for (auto _ : state)
        state.SetIterationTime(1.0);
}

void BM_Reverb1s_Ek(benchmark::State& state)
{
    renderOneSecond(state, "audio_reverb");
}
void BM_Reverb1s_RealTime(benchmark::State& state)
{
    realTime(state);
}
void BM_Equalizer1s_Ek(benchmark::State& state)
{
    renderOneSecond(state, "audio_equalizer");
}
void BM_Equalizer1s_RealTime(benchmark::State& state)
{
    realTime(state);
}

BENCHMARK(BM_Copy4096_Ek);
BENCHMARK(BM_Copy4096_SwrConvert);
BENCHMARK(BM_Mix8x4096_Ek);
BENCHMARK(BM_Mix8x4096_Memcpy);
// Without UseManualTime() the library would use its own clock and ignore the values given to
// SetIterationTime(). That would make the real-time side look almost free.
BENCHMARK(BM_Reverb1s_Ek)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reverb1s_RealTime)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Equalizer1s_Ek)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Equalizer1s_RealTime)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
