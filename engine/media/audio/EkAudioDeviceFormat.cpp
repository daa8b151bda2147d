/*
 * Translates between a device's description of its samples, a type plus a bit size, and the
 * engine's single sample format value. Both entry points look the type up in one constant table,
 * so the sizes a format can be adjusted to are the same ones that convert exactly. Adjusting a
 * format to the device first and converting it afterwards therefore avoids the size fallback
 * whenever the device lists a size of its type.
 */
#include "engine/media/audio/EkAudioDeviceFormat.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <algorithm>

namespace {

struct SampleSizeFormat {
    int32_t bits;
    int32_t sampleFormat;
};

// The sample sizes each type maps to, in order of preference, and what a
// size outside them falls back to.
struct SampleTypeRule {
    int32_t type;
    const char* name;
    SampleSizeFormat sizes[2];
    // How many leading entries of sizes are in use. The loops stop here, so the zero-filled second
    // slot of a one-size type never matches a size of 0.
    int sizeCount;
    int32_t fallbackFormat;
};

constexpr SampleTypeRule kRules[] = {
    {EkAudioDeviceSignedInt,
     "signed integer",
     {{16, EK_SAMPLE_FMT_S16}, {32, EK_SAMPLE_FMT_S32}},
     2,
     EK_SAMPLE_FMT_S16},
    {EkAudioDeviceUnsignedInt, "unsigned integer", {{8, EK_SAMPLE_FMT_U8}}, 1, EK_SAMPLE_FMT_U8},
    {EkAudioDeviceFloat, "float", {{32, EK_SAMPLE_FMT_FLT}}, 1, EK_SAMPLE_FMT_FLT},
};

const SampleTypeRule* ruleOf(int32_t type)
{
    for (const SampleTypeRule& rule : kRules) {
        if (rule.type == type)
            return &rule;
    }
    return nullptr;
}

} // namespace

SEkAudioResolution EkAudioDeviceFormatToResolution(const SEkAudioDeviceFormat& format)
{
    SEkAudioResolution resolution;
    resolution.sampleRate = format.sampleRate;
    resolution.channelCount = format.channelCount;
    const SampleTypeRule* rule = ruleOf(format.sampleType);
    if (!rule) {
        resolution.sampleFormat = EK_SAMPLE_FMT_S16;
        return resolution;
    }
    for (int i = 0; i < rule->sizeCount; ++i) {
        if (rule->sizes[i].bits == format.sampleSize) {
            resolution.sampleFormat = rule->sizes[i].sampleFormat;
            return resolution;
        }
    }
    // A signed 24-bit format matches neither 16 nor 32, so it is logged and becomes s16.
    ekCritical("Unsupported sample size %d of %s type!", format.sampleSize, rule->name);
    resolution.sampleFormat = rule->fallbackFormat;
    return resolution;
}

void EkNearestSupportedAudioDeviceFormat(SEkAudioDeviceFormat* format,
                                         const CEkAbstractAudioOutputDeviceInfo* device)
{
    *format = EkAudioDeviceInfoPreferredFormat(device);
    std::vector<int32_t> listed;
    EkAudioDeviceInfoSampleSizes(device, &listed);
    const SampleTypeRule* rule = ruleOf(format->sampleType);
    if (!rule) {
        ekCritical("Invalid sample type!");
        return;
    }
    // A preferred size that the table knows is kept without looking at the device's list.
    for (int i = 0; i < rule->sizeCount; ++i) {
        if (rule->sizes[i].bits == format->sampleSize)
            return;
    }
    // The table's order decides, not the device's: a signed 24-bit preference with 32 and 16
    // listed becomes 16.
    for (int i = 0; i < rule->sizeCount; ++i) {
        if (std::find(listed.begin(), listed.end(), rule->sizes[i].bits) != listed.end()) {
            format->sampleSize = rule->sizes[i].bits;
            return;
        }
    }
    ekCritical("Failed to find a proper sample size of %s type!", rule->name);
}
