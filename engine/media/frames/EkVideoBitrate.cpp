/*
 * Picks a video bitrate by scaling a reference bitrate with the pixel count, after first looking
 * for a fixed value in the options.
 */
#include "engine/media/frames/EkVideoBitrate.h"

namespace {

struct SBitrateReference {
    uint32_t pixels;
    uint32_t bitsPerSecond;
};

SBitrateReference referenceForGrade(int grade)
{
    // 864 x 480 for the two lower grades, 1280 x 720 for the default one.
    switch (grade) {
    case 0:
        return {414720, 1000000};
    case 1:
        return {414720, 1500000};
    default:
        return {921600, 6000000};
    }
}

const CEkVariant* findOption(const EkVariantMap& options, const char* key)
{
    // The result points into the caller's map, so it holds only while that entry exists.
    const auto it = options.find(CEkString(key));
    return it == options.end() ? nullptr : &it->second;
}

} // namespace

int64_t EkComputeVideoBitrate(uint32_t width, uint32_t height, const EkVariantMap& options)
{
    const CEkVariant* grade = findOption(options, EkWriterOptionVideoBitrateGrade);
    const CEkVariant* multiplier = findOption(options, EkWriterOptionVideoBitrateMultiplier);
    if (const CEkVariant* fixed = findOption(options, EkWriterOptionVideoBitrate)) {
        // A zero value falls through to the computed rule.
        if (const unsigned bitrate = fixed->toUInt())
            return bitrate;
    }
    // An absent grade becomes 2, which lands in the default case.
    const SBitrateReference reference = referenceForGrade(grade ? grade->toInt() : 2);
    const uint32_t pixels = width * height;
    // At 1920 x 1080 and the default grade: 2073600 / 921600 = 2.25, times 6000000 gives 13500000.
    const double bitrate = double(pixels) / reference.pixels * reference.bitsPerSecond *
                           (multiplier ? multiplier->toFloat() : 1.0f);
    return static_cast<int64_t>(bitrate);
}
