/*
 * Derives the output's video size, audio format, channel map and frame thinning from the source's
 * values and the conversion options. The functions keep no state: EkAdmitThinnedFrame works with
 * an interval such as EkConvertFrameInterval returns, and its caller holds the next due time
 * between calls.
 */
#include "engine/export/conversion/EkFileConvertOutputFormat.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"

#include <algorithm>

namespace {

// Sizes that encoders and players handle as they stand.
constexpr int32_t kCommonWidths[] = {540, 640, 720, 960, 1080, 1280, 1920, 2160, 3840};
constexpr int32_t kCommonHeights[] = {360, 480, 540, 640, 720, 960, 1080, 1920, 2160};

template <size_t N>
int32_t AlignUnlessCommon(int32_t value, const int32_t (&common)[N])
{
    if (std::find(common, common + N, value) != common + N)
        return value;
    return (value + 15) / 16 * 16;
}

} // namespace

SEkConvertVideoSize EkConvertOutputVideoSize(int32_t sourceWidth, int32_t sourceHeight,
                                             const EkVariantMap& options)
{
    SEkConvertVideoSize size{sourceWidth, sourceHeight};
    const CEkVariant custom = EkVariantMapValue(options, "convert_custom_video_height");
    if (custom.isValid()) {
        const uint32_t height = uint32_t(custom.toInt());
        // A requested height can only shrink the video. A negative one becomes a huge unsigned
        // value and is ignored like any that is too large.
        if (height > 1 && height < uint32_t(size.height)) {
            // Must run before the height is replaced. Adding half the divisor rounds to nearest:
            // 1920x1080 at height 720 gives 1280.
            size.width = int32_t((int64_t(height) * size.width + size.height / 2) / size.height);
            size.height = int32_t(height);
        }
    }
    size.width = AlignUnlessCommon(size.width, kCommonWidths);
    size.height = AlignUnlessCommon(size.height, kCommonHeights);
    return size;
}

SEkConvertAudioFormat EkConvertOutputAudioFormat(int32_t sourceRate, int32_t sourceChannels,
                                                 const EkVariantMap& options)
{
    SEkConvertAudioFormat format{sourceRate, sourceChannels};
    const int32_t rate = EkVariantMapValue(options, "convert_custom_audio_samplerate").toInt();
    // Both bounds are excluded; a request outside them leaves the source rate.
    if (rate > 8000 && rate < 128000)
        format.sampleRate = rate;
    // Brings the source's own rate into range too: 8000 becomes 44100, 192000 becomes 96000.
    if (format.sampleRate <= 8000)
        format.sampleRate = 44100;
    else if (format.sampleRate >= 128000)
        format.sampleRate = 96000;
    const uint32_t channels =
        uint32_t(EkVariantMapValue(options, "convert_custom_audio_channel").toInt());
    // Channels can be reduced, from 6 to 2 for example, but not added.
    if (channels != 0 && channels < uint32_t(format.channelCount))
        format.channelCount = int32_t(channels);
    return format;
}

// Gives one source channel index per output channel: "left,right" becomes 0, 1. An empty result
// means that no map was given or no entry was known.
std::vector<int32_t> EkParseAudioChannelMap(const EkVariantMap& options, int32_t channelCount)
{
    std::vector<int32_t> map;
    const CEkString text = EkVariantMapValue(options, "convert_audio_channel_map").toString();
    if (text.isEmpty())
        return map;
    for (const CEkString& part : text.split(CEkChar(u','), SkipEmptyParts)) {
        if (part == CEkString("left"))
            map.push_back(0);
        else if (part == CEkString("right"))
            map.push_back(1);
        else
            ekCritical() << "Not support audio channel map:" << part;
    }
    if (int32_t(map.size()) != channelCount) {
        ekCritical() << "Audio channel map is not same output channel count! output ch:"
                     << channelCount;
        // Extra entries are cut; the max keeps a negative count from becoming a huge size.
        if (int32_t(map.size()) > channelCount)
            map.resize(size_t(std::max(channelCount, 0)));
    }
    return map;
}

// Microseconds between kept frames, 40000 for a rate of 25. Zero, for rates outside 5 to 120 or at
// those bounds, makes EkAdmitThinnedFrame keep every frame.
int32_t EkConvertFrameInterval(const EkVariantMap& options)
{
    const CEkVariant value = EkVariantMapValue(options, "convert_custom_frame_rate");
    if (!value.isValid())
        return 0;
    const double rate = value.toDouble();
    if (rate > 5 && rate < 120)
        return int32_t(1000000 / rate + 0.5);
    return 0;
}

bool EkAdmitThinnedFrame(int64_t t, int32_t interval, int64_t* next)
{
    if (interval <= 0)
        return true;
    // A millisecond of slack keeps frames whose times were rounded.
    if (t < *next - 1000)
        return false;
    *next += interval;
    // After a gap the due time jumps to the next multiple of the interval: for t = 210000 it
    // becomes 240000. Otherwise a burst of frames would pass while it caught up.
    if (*next < t)
        *next = t + interval - t % interval;
    return true;
}
