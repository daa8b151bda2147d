/*
 * Works out preview and export sizes from a timeline's resolution, and turns export flags and
 * configuration into what the engine takes. Nothing is stored between calls, so each result
 * depends on the arguments alone. Sizes are derived from the display aspect ratio, which folds
 * non-square pixels into the width, and are then rounded to multiples that keep common video
 * dimensions intact.
 */
#include "engine/streaming/processor/EkStreamingVideoSizes.h"
#include "engine/streaming/context/EkFlagTable.h"

#include <algorithm>
#include <utility>

namespace {

// A 1440x1080 picture with 4:3 pixels gives 1.78, the same as 1920x1080 with square ones. The
// image height and the ratio's denominator must not be 0.
double displayAspectRatio(const SEkVideoResolution& video)
{
    return double(video.imagePAR.num) / double(video.imagePAR.den) * double(video.imageWidth) /
           double(video.imageHeight);
}

SEkRational reducedScale(uint32_t numerator, uint32_t denominator)
{
    SEkRational scale{int32_t(numerator), int32_t(denominator)};
    scale.reduce();
    return scale;
}

// With a multiple of 16, 1082 becomes 1088, while 1080 stays as it is although 16 does not divide
// it, because it is in the common list.
uint32_t roundUpUnlessCommon(uint32_t value, uint32_t multiple,
                             std::initializer_list<uint32_t> common)
{
    if (std::find(common.begin(), common.end(), value) != common.end())
        return value;
    return (value + multiple - 1) / multiple * multiple;
}

// Compile flag -> engine flag.
constexpr std::pair<uint32_t, uint32_t> kCompileFlagTable[] = {
    {0x1, 0x4},      {0x2, 0x20},      {0x4, 0x10},      {0x8, 0x40},
    {0x10, 0x80},    {0x20, 0x100},    {0x40, 0x200},    {0x80, 0x400},
    {0x400, 0x1000}, {0x1000, 0x4000}, {0x2000, 0x8000},
};

} // namespace

SEkVideoResolution EkProxyVideoResolution(const SEkVideoResolution& timeline, int32_t viewWidth,
                                          int32_t viewHeight)
{
    // A window without area gives no size to fit, so the timeline's own resolution is used.
    if (viewWidth < 1 || viewHeight < 1)
        return timeline;
    const uint32_t fullWidth = timeline.imageWidth;
    const uint32_t fullHeight = timeline.imageHeight;
    const double aspect = displayAspectRatio(timeline);
    const uint32_t windowWidth = uint32_t(viewWidth);
    const uint32_t windowHeight = uint32_t(viewHeight);

    uint32_t width;
    // A timeline at least as wide in shape as the window is limited by the window's width,
    // otherwise by its height. For a 16:9 timeline, a 1000x800 window gives a width of 992 and a
    // height of 558. A 1000x400 window gives 400 * 1.78 = 711, rounded down to 704, and a height
    // of 396.
    if (aspect >= double(windowWidth) / double(windowHeight))
        width = std::max(windowWidth, 256u) / 16 * 16;
    else
        width = std::max(uint32_t(double(std::max(windowHeight, 256u)) * aspect) / 16 * 16, 16u);
    width = std::min(width, fullWidth);
    uint32_t height = std::clamp(uint32_t(double(width) / aspect + 0.5) / 2 * 2, 2u, fullHeight);
    // For a full width of 1920, a width of 1744 saves about 9 % and is replaced by the full size,
    // whereas 1728 saves exactly 10 % and is kept.
    if (double(fullWidth - width) / double(fullWidth) < 0.1) {
        width = fullWidth;
        height = fullHeight;
    }

    SEkVideoResolution proxy;
    proxy.imageWidth = width;
    proxy.imageHeight = height;
    proxy.hdrMode = timeline.hdrMode;
    proxy.proxyScale = aspect >= double(width) / double(height) ? reducedScale(width, fullWidth)
                                                                : reducedScale(height, fullHeight);
    return proxy;
}

uint32_t EkCompileVideoHeightOfGrade(uint32_t grade, uint32_t customHeight)
{
    switch (grade) {
    case 1:
        return 480;
    case 2:
        return 720;
    case 3:
        return 1080;
    case 4:
        return 2160;
    case 256:
        return customHeight;
    default:
        return 360;
    }
}

void EkComputeCompileVideoSize(uint32_t grade, uint32_t customHeight,
                               const SEkVideoResolution& timeline, bool alignTo16, uint32_t* width,
                               uint32_t* height)
{
    const uint32_t outHeight = EkCompileVideoHeightOfGrade(grade, customHeight);
    uint32_t outWidth;
    // Square pixels take an integer path that rounds to nearest, with a 64-bit product so that
    // large sizes cannot overflow. A 1080x1920 timeline at height 720 gives a width of 405, which
    // the rounding below turns into 406 for a multiple of 2 or 416 for 16.
    if (timeline.imagePAR.num == timeline.imagePAR.den)
        outWidth = uint32_t((uint64_t(timeline.imageWidth) * outHeight + timeline.imageHeight / 2) /
                            timeline.imageHeight);
    else
        outWidth = uint32_t(displayAspectRatio(timeline) * outHeight + 0.5);
    const uint32_t multiple = alignTo16 ? 16 : 2;
    *width =
        roundUpUnlessCommon(outWidth, multiple, {540, 640, 720, 960, 1080, 1280, 1920, 2160, 3840});
    *height =
        roundUpUnlessCommon(outHeight, multiple, {360, 480, 540, 640, 720, 960, 1080, 1920, 2160});
}

SEkVideoResolution EkCompileOutputResolution(const SEkVideoResolution& timeline, uint32_t width,
                                             uint32_t height, bool allowLarger)
{
    // One side above the timeline's is enough to discard the requested size completely; the sides
    // are not limited one by one.
    if (!allowLarger && (width > timeline.imageWidth || height > timeline.imageHeight))
        return timeline;
    SEkVideoResolution output;
    output.imageWidth = width;
    output.imageHeight = height;
    output.hdrMode = timeline.hdrMode;
    if (displayAspectRatio(timeline) >= double(width) / double(height))
        output.proxyScale = reducedScale(height, timeline.imageHeight);
    else
        output.proxyScale = reducedScale(uint32_t(timeline.imagePAR.den) * width,
                                         uint32_t(timeline.imagePAR.num) * timeline.imageWidth);
    return output;
}

uint32_t EkEngineFlagsFromCompileFlags(uint32_t compileFlags)
{
    // Flags 0x3 become 0x24. 0x100 and 0x800 have no row in the table, as they affect only the
    // size.
    return EkTranslateFlags(compileFlags, kCompileFlagTable);
}

EkVariantMap EkMergeCompileConfiguration(const EkVariantMap& configuration, int32_t bitrateGrade,
                                         float bitrateMultiplier)
{
    EkVariantMap merged = configuration;
    const int grade = bitrateGrade == 0 ? 0 : bitrateGrade == 1 ? 1 : 2;
    // emplace leaves an existing key alone, which lets the caller's own value win; assigning
    // through the key would overwrite it.
    merged.emplace(CEkString("video-bitrate-grade"), CEkVariant(grade));
    merged.emplace(CEkString("video-bitrate-multiplier"), CEkVariant(bitrateMultiplier));
    return merged;
}

SEkRational EkCompileFrameRate(const EkVariantMap& configuration,
                               const SEkRational& timelineFrameRate)
{
    const CEkVariant num = EkVariantMapValue(configuration, CEkString("fps-num"));
    const CEkVariant den = EkVariantMapValue(configuration, CEkString("fps-den"));
    // Both values have to be usable together: a numerator of 30 with a denominator of 0, or with
    // none at all, falls back to the timeline's rate, so a zero denominator is never returned.
    if (num.isValid() && den.isValid() && num.toInt() > 0 && den.toInt() > 0)
        return SEkRational{num.toInt(), den.toInt()};
    return timelineFrameRate;
}

bool EkIsGifCompile(const EkVariantMap& configuration)
{
    const CEkVariant name = EkVariantMapValue(configuration, CEkString("video-encoder-name"));
    return name.toString().compare(CEkString("gif"), CaseInsensitive) == 0;
}
