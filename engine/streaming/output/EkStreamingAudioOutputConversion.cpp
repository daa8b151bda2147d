// The time map's speed and gain applied to the audio output's blocks, and
// the result regrouped into 1024-sample blocks.
#include "engine/streaming/output/EkStreamingAudioOutput.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/frames/EkTimeRemap.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kBlockFrames = 1024;

// Changes only rate and gain; format and layout are the same on both sides. The matrix has to be
// set before swr_init(), and with the gain on its diagonal stereo channels do not mix. More than
// two channels are resampled without the gain. The result is null on failure, since swr_free()
// clears the pointer.
SwrContext* createResampler(int32_t format, int32_t channels, int32_t inRate, int32_t outRate,
                            float gain)
{
    const AVSampleFormat avFormat = EkToAVSampleFormat(format);
    AVChannelLayout layout = EkGetDefaultChannelLayout(channels);
    SwrContext* resampler = nullptr;
    swr_alloc_set_opts2(&resampler, &layout, avFormat, outRate, &layout, avFormat, inRate, 0,
                        nullptr);
    av_channel_layout_uninit(&layout);
    if (!resampler)
        return nullptr;
    if (channels <= 2) {
        const double matrix[4] = {gain, 0.0, 0.0, gain};
        const double mono[1] = {gain};
        const int error = swr_set_matrix(resampler, channels == 1 ? mono : matrix, channels);
        if (error < 0)
            ekCritical("swr_set_matrix() failed due to: %s ", EkAVErrorText(error).c_str());
    }
    else {
        ekCritical("Unsupported channel count!");
    }
    const int error = swr_init(resampler);
    if (error < 0) {
        ekCritical("swr_init() failed due to: %s ", EkAVErrorText(error).c_str());
        swr_free(&resampler);
    }
    return resampler;
}

} // namespace

// Drops the partly filled block without returning its credit, so a caller has to read
// m_fillingOwesCredit first. A next block time of -1 makes the following conversion ask the time
// map for its start again.
void CEkStreamingAudioOutput::freeConversion()
{
    swr_free(&m_resampler);
    m_resamplerSegment = -1;
    m_converted.clear();
    m_converted.shrink_to_fit();
    m_convertedCapacity = 0;
    if (m_filling)
        m_filling->Release();
    m_filling = nullptr;
    m_fillingOwesCredit = false;
    m_nextBlockTime = -1;
}

// The segment is chosen by the block's start, so a block that crosses a boundary is converted as a
// whole with the first segment's speed and gain. Only plane 0 is read, with the channels
// interleaved in it.
bool CEkStreamingAudioOutput::convertSamples(IEkAudioSamples* samples, int64_t streamTime)
{
    if (!m_allocator && CreateHostAudioSamplesAllocator(&m_allocator) != 0)
        return false;
    const int32_t format = samples->GetSampleFormat();
    const int32_t rate = samples->GetSampleRate();
    const int32_t channels = samples->GetChannelCount();
    const int32_t count = samples->GetActualSampleCount();
    SEkAudioSampleBuffers buffers{};
    samples->GetSampleBuffers(&buffers);
    if (m_nextBlockTime < 0)
        m_nextBlockTime = m_timeMap->map(streamTime);

    SEkTimeRemapSegment segment;
    const int32_t index = m_timeMap->findSegment(streamTime, &segment);
    // The old segment's tail has to leave the resampler before frames of the next segment are
    // queued.
    if (m_resampler && index != m_resamplerSegment && !drainResampler(format, rate, channels))
        return false;
    if (index < 0)
        return regroupSamples(format, rate, channels, buffers.planes[0], count, true);

    // Speed becomes a rate: 48000 at speed 2 gives 24000, so 1024 frames come out as about 512.
    // Adding 0.5 rounds, as in 44100 / 1.1 = 40090.9, which gives 40091.
    const int32_t outRate = static_cast<int32_t>(static_cast<float>(rate) / segment.speed + 0.5f);
    if (!m_resampler) {
        m_resampler = createResampler(format, channels, rate, outRate, segment.gain);
        if (!m_resampler)
            return false;
        m_resamplerSegment = index;
    }
    // Leaves room for frames the resampler held back: 16 held and 1024 new ones from 48000 to
    // 24000 need 520.
    const int64_t capacity =
        av_rescale_rnd(swr_get_delay(m_resampler, rate) + count, outRate, rate, AV_ROUND_UP);
    const int32_t frameBytes = EkSampleFormatBytes(format) * channels;
    if (capacity > m_convertedCapacity) {
        m_converted.resize(size_t(capacity) * frameBytes);
        m_convertedCapacity = int32_t(capacity);
    }
    uint8_t* out = m_converted.data();
    const uint8_t* in = buffers.planes[0];
    const int converted = swr_convert(m_resampler, &out, m_convertedCapacity, &in, count);
    if (converted < 0)
        return false;
    return regroupSamples(format, outRate, channels, out, converted, true);
}

// Flushes the resampler by converting null input, then frees it. These frames belong to blocks
// whose credit is already settled, so they owe none. regroupSamples() copies them, which leaves
// m_converted free for the next conversion.
bool CEkStreamingAudioOutput::drainResampler(int32_t format, int32_t rate, int32_t channels)
{
    int64_t outRate = 0;
    av_opt_get_int(m_resampler, "osr", 0, &outRate);
    const int64_t capacity =
        av_rescale_rnd(swr_get_delay(m_resampler, rate), outRate, rate, AV_ROUND_UP);
    const int32_t frameBytes = EkSampleFormatBytes(format) * channels;
    if (capacity > m_convertedCapacity) {
        m_converted.resize(size_t(capacity) * frameBytes);
        m_convertedCapacity = int32_t(capacity);
    }
    uint8_t* out = m_converted.data();
    const int drained = swr_convert(m_resampler, &out, m_convertedCapacity, nullptr, 0);
    swr_free(&m_resampler);
    m_resamplerSegment = -1;
    if (drained > 0)
        return regroupSamples(format, int32_t(outRate), channels, out, drained, false);
    return true;
}

// The credit goes to the first block the frames reach, and a block owes at most one. Two inputs of
// 512 converted frames share a block, so the second returns a credit at once; one input of 2048
// frames fills two empty blocks, which owe 1 and 0. False means the credit was not placed, as when
// count is 0.
bool CEkStreamingAudioOutput::regroupSamples(int32_t format, int32_t rate, int32_t channels,
                                             const uint8_t* data, int32_t count, bool owesCredit)
{
    const int32_t frameBytes = EkSampleFormatBytes(format) * channels;
    bool creditPlaced = !owesCredit;
    while (count > 0) {
        if (!m_filling) {
            if (m_allocator->AllocateAudioSamples(uint32_t(format), rate, kBlockFrames,
                                                  uint32_t(channels), &m_filling) != 0) {
                m_filling = nullptr;
                // The remaining frames are dropped. If the credit was already placed, true keeps
                // the caller from returning it twice.
                return creditPlaced;
            }
            m_filling->SetActualSampleCount(0);
            m_fillingOwesCredit = false;
        }
        SEkAudioSampleBuffers buffers{};
        m_filling->GetSampleBuffers(&buffers);
        const int32_t fill = m_filling->GetActualSampleCount();
        // With 700 frames in the block and 1024 to add, 324 complete it and the next pass puts 700
        // into a new one.
        const int32_t copied = std::min(kBlockFrames - fill, count);
        std::memcpy(buffers.planes[0] + size_t(fill) * frameBytes, data,
                    size_t(copied) * frameBytes);
        m_filling->SetActualSampleCount(fill + copied);
        data += size_t(copied) * frameBytes;
        count -= copied;
        if (!creditPlaced) {
            creditPlaced = true;
            if (m_fillingOwesCredit)
                m_owner->requestNextAudioSamples();
            m_fillingOwesCredit = true;
        }
        if (fill + copied < kBlockFrames)
            continue;
        const int64_t blockTime = m_nextBlockTime;
        m_nextBlockTime += EkRescaleRounded(kBlockFrames, 1000000, m_filling->GetSampleRate());
        std::lock_guard<std::mutex> lock(m_mutex);
        // The queue takes over the block's reference, so m_filling is cleared without a Release().
        m_queue.push_back({m_filling, blockTime, m_fillingOwesCredit ? 1 : 0});
        m_filling = nullptr;
        m_fillingOwesCredit = false;
    }
    return creditPlaced;
}
