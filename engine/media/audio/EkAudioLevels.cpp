/*
 * Measures how loud a buffer is by its highest sample, not by an average. Each sample scanned is
 * turned into a magnitude relative to full scale, the largest is kept, and only that peak is
 * converted to decibels, so the logarithm is taken once per side. A stride lets the same scan walk
 * packed and planar layouts.
 */
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <cmath>
#include <cstring>

namespace {

// A sample's magnitude, normalised to full scale 1.
float magnitude(const uint8_t* sample, int32_t format)
{
    // The remainder folds a planar format onto its packed twin, for example s16 planar 6 onto 1.
    // Wider samples are copied out with memcpy, so they need no particular alignment.
    switch (format % 5) {
    case EK_SAMPLE_FMT_U8:
        return std::fabs((float(*sample) - 128.0f) / 127.0f);
    case EK_SAMPLE_FMT_S16: {
        int16_t value;
        std::memcpy(&value, sample, sizeof value);
        return std::fabs(float(value) / 32767.0f);
    }
    case EK_SAMPLE_FMT_S32: {
        int32_t value;
        std::memcpy(&value, sample, sizeof value);
        // A float cannot hold every 32-bit integer, so the division is done in double.
        return float(std::fabs(double(value) / 2147483647.0));
    }
    case EK_SAMPLE_FMT_FLT: {
        float value;
        std::memcpy(&value, sample, sizeof value);
        return std::fabs(value);
    }
    default: {
        double value;
        std::memcpy(&value, sample, sizeof value);
        return float(std::fabs(value));
    }
    }
}

// The peak of `count` samples taken every `stride` samples from `start`.
float peak(const uint8_t* start, int32_t count, int32_t stride, int32_t format)
{
    const int32_t bytes = EkSampleFormatBytes(format);
    float result = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float value = magnitude(start + int64_t(i) * stride * bytes, format);
        if (value > result)
            result = value;
    }
    return result;
}

float toDecibels(float peakValue)
{
    // A peak of 0.5 gives about -6 dB. Zero has no finite logarithm, hence the fixed floor; float
    // samples beyond 1 give positive values.
    return peakValue > 0.0f ? 20.0f * std::log10(peakValue) : -100.0f;
}

} // namespace

void EkMeasureAudioLevels(uint8_t* const* planes, int32_t count, int32_t channels, int32_t format,
                          float levels[4])
{
    if (!planes || !levels)
        return;
    // An unknown format has width 0 and must stop here, because magnitude would still read it as
    // one of the known types.
    if (count == 0 || channels < 1 || EkSampleFormatBytes(format) == 0) {
        levels[0] = levels[1] = levels[2] = levels[3] = 0.0f;
        return;
    }
    float left = 0.0f;
    float right = 0.0f;
    if (!EkIsPlanarSampleFormat(format)) {
        // Interleaved frames are `channels` samples apart; the right side is
        // the second channel, or the only one of a mono buffer.
        const int32_t bytes = EkSampleFormatBytes(format);
        left = peak(planes[0], count, channels, format);
        right = channels > 1 ? peak(planes[0] + bytes, count, channels, format) : left;
    }
    else {
        left = peak(planes[0], count, 1, format);
        for (int32_t plane = 1; plane < channels && plane < EkMaxAudioPlanes; ++plane)
            right = peak(planes[plane], count, 1, format);
    }
    levels[0] = levels[2] = toDecibels(left);
    levels[1] = levels[3] = toDecibels(right);
}
