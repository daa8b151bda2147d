/*
 * Validates the picture size, frame rate and sound format of a timeline, and reduces a picture to
 * its aspect-ratio flag. EkCheckTimelineParameters runs EkCheckVideoSize first and stops at the
 * first failure, so a refusal logs a single message. No state is kept between calls.
 */
#include "engine/project/EkTimelineSettings.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAspectRatio.h"

namespace {

uint64_t maxPixels(int32_t contextFlags)
{
    // Tested from the largest limit down, so flags 0x80 and 0x4 together give 132710400.
    // Reordering would let a smaller limit win.
    if (contextFlags & 0x80)
        return 132710400;
    if (contextFlags & 0x4)
        return 33177600;
    if (contextFlags & 0x1)
        return 8294400;
    return 2073600;
}

} // namespace

bool EkCheckVideoSize(uint32_t width, uint32_t height, int32_t contextFlags, bool skipAlignment)
{
    if (width == 0 || height == 0) {
        ekCritical("Video width and height can't be zero!");
        return false;
    }
    if (!skipAlignment && (width % 4 != 0 || height % 2 != 0)) {
        ekCritical("Video width must be aligned to 4 and height must be aligned to 2!");
        return false;
    }
    // Widened before multiplying, since 65536 x 65536 would wrap to 0 in 32 bits and pass. The
    // limit itself is allowed: without flags 1920 x 1080 is exactly 2073600 and passes.
    if (uint64_t(width) * height > maxPixels(contextFlags)) {
        ekCritical("Video size is too large!");
        return false;
    }
    return true;
}

bool EkCheckTimelineParameters(const SEkVideoResolution& video, const SEkRational& frameRate,
                               const SEkAudioResolution& audio, int32_t contextFlags)
{
    // The alignment check is not skipped here, so a width of 1922 is refused.
    if (!EkCheckVideoSize(video.imageWidth, video.imageHeight, contextFlags))
        return false;
    // Must come before the division below.
    if (frameRate.den == 0) {
        ekCritical("Invalid video fps!");
        return false;
    }
    // Fractional rates work: 30000/1001 is about 29.97. Both 1 and 60 are accepted.
    const double fps = double(frameRate.num) / frameRate.den;
    if (fps < 1.0) {
        ekCritical("Video fps is too small!");
        return false;
    }
    if (fps > 60.0) {
        ekCritical("Video fps is too large!");
        return false;
    }
    if (audio.sampleRate < 16000 || audio.sampleRate > 128000) {
        ekCritical("Unsupported audio sampe rate! Must be in range {16000, 128000}");
        return false;
    }
    if (audio.channelCount != 1 && audio.channelCount != 2) {
        ekCritical("Unsupported audio channel count!");
        return false;
    }
    if (audio.sampleFormat > 9) {
        ekCritical("Invalid audio sample format!");
        return false;
    }
    return true;
}

uint32_t EkVideoAspectRatioFlag(const SEkVideoResolution& video)
{
    // Stays square unless both terms are set, which also avoids dividing by zero. For 1440 x 1080
    // with 4/3 the ratio is 1440 * 1.333 / 1080, about 1.778.
    float pixelAspect = 1.0f;
    if (video.imagePAR.num != 0 && video.imagePAR.den != 0)
        pixelAspect = float(video.imagePAR.num) / float(video.imagePAR.den);
    return EkGetAspectRatioFlag(float(video.imageWidth) * pixelAspect / float(video.imageHeight));
}
