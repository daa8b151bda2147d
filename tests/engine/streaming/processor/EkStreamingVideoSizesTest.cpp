/*
 * Checks how the video processor chooses preview and output sizes, engine flags, the merged
 * configuration and the frame rate, by running each function over a table of inputs and expected
 * results. The tests share no state and need no engine, so they can run in any order. Resolutions
 * are built by one helper and flattened to text by another, so a single string comparison covers
 * size, pixel aspect, scale and depth together. A failed row prints its own input, which tells it
 * apart from the others in its table.
 */
#include "engine/streaming/processor/EkStreamingVideoSizes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pixels are square unless the caller says otherwise; proxyScale and hdrMode keep the struct's
// defaults, so a test that needs a depth sets it afterwards.
SEkVideoResolution videoOf(uint32_t width, uint32_t height, SEkRational par = {1, 1})
{
    SEkVideoResolution video;
    video.imageWidth = width;
    video.imageHeight = height;
    video.imagePAR = par;
    return video;
}

// Ratios are printed as stored, not reduced, so an expected "5:12" also requires the function to
// return the fraction in lowest terms: 10:24 would fail.
std::string describe(const SEkVideoResolution& video)
{
    return std::to_string(video.imageWidth) + "x" + std::to_string(video.imageHeight) + " par " +
           std::to_string(video.imagePAR.num) + ":" + std::to_string(video.imagePAR.den) +
           " scale " + std::to_string(video.proxyScale.num) + ":" +
           std::to_string(video.proxyScale.den) + " depth " + std::to_string(video.hdrMode);
}

} // namespace

// The preview size follows the live window: 16-aligned and at least 256
// wide on the window's limiting side, never above the timeline, and the
// full size when that saves under 10 %. An empty window keeps the full size.
TEST(EkStreamingVideoSizesTest, ProxyResolutionFitsTheLiveWindow)
{
    struct Case {
        SEkVideoResolution timeline;
        int32_t viewWidth, viewHeight;
        const char* expected;
    };
    // A non-zero hdrMode shows that the depth is carried over to the proxy and not reset with the
    // size.
    SEkVideoResolution hdr = videoOf(1920, 1080);
    hdr.hdrMode = 2;
    // The scale is the proxy width over the timeline's stored width: 800/1920 is 5:12. A 1800 wide
    // window needs 94 % of the width, so the full size stays. In the portrait row the height
    // limits: 500 high allows 281 wide, aligned down to 272, and 272 * 1920 / 1080 gives 484 high.
    // For the anamorphic row the scale is 800/1440, or 5:9, although the heights are in the ratio
    // 5:12.
    const Case cases[] = {
        {videoOf(1920, 1080), 800, 450, "800x450 par 1:1 scale 5:12 depth 0"},
        {videoOf(1920, 1080), 1800, 1012, "1920x1080 par 1:1 scale 1:1 depth 0"},
        {videoOf(1920, 1080), 100, 100, "256x144 par 1:1 scale 2:15 depth 0"},
        {videoOf(1080, 1920), 1000, 500, "272x484 par 1:1 scale 34:135 depth 0"},
        {hdr, 640, 360, "640x360 par 1:1 scale 1:3 depth 2"},
        // Anamorphic pixels: 1440x1080 at 4:3 shows 16:9, square pixels out.
        {videoOf(1440, 1080, {4, 3}), 800, 450, "800x450 par 1:1 scale 5:9 depth 0"},
        {videoOf(1920, 1080), 0, 450, "1920x1080 par 1:1 scale 1:1 depth 0"},
        {videoOf(1920, 1080), 800, 0, "1920x1080 par 1:1 scale 1:1 depth 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(EkProxyVideoResolution(c.timeline, c.viewWidth, c.viewHeight)),
                  c.expected)
            << describe(c.timeline) << " in " << c.viewWidth << "x" << c.viewHeight;
}

// Each grade's size for a timeline, with 16 or 2 alignment; common
// dimensions are kept as they are.
TEST(EkStreamingVideoSizesTest, CompileVideoSizeOfGrade)
{
    struct Case {
        uint32_t grade, customHeight;
        SEkVideoResolution timeline;
        bool alignTo16;
        uint32_t width, height;
    };
    // Widths are rounded up: 480 high at 16:9 is 853.3 wide, giving 864 with 16 alignment and 854
    // with 2. The heights 1080 and 360 are not multiples of 16 and still stay. Grade 256 takes the
    // custom height, and the unknown grade 7 gives the same size as grade 0. For a custom 100 the
    // width comes from the unaligned height: 177.8 goes up to 192, whereas starting from the
    // aligned 112 would give 199.1 and so 208.
    const Case cases[] = {
        {3, 0, videoOf(1920, 1080), true, 1920, 1080},
        {2, 0, videoOf(1920, 1080), true, 1280, 720},
        {1, 0, videoOf(1920, 1080), true, 864, 480},
        {1, 0, videoOf(1920, 1080), false, 854, 480},
        {0, 0, videoOf(1920, 1080), true, 640, 360},
        {7, 0, videoOf(1920, 1080), true, 640, 360},
        {4, 0, videoOf(1920, 1080), true, 3840, 2160},
        {256, 144, videoOf(1920, 1080), true, 256, 144},
        {256, 32, videoOf(1920, 1080), true, 64, 32},
        {256, 100, videoOf(1920, 1080), true, 192, 112},
        {256, 100, videoOf(1920, 1080), false, 178, 100},
        {3, 0, videoOf(1080, 1920), true, 608, 1080},
        // Non-square pixels go through the display aspect ratio.
        {2, 0, videoOf(1440, 1080, {4, 3}), true, 1280, 720},
        {1, 0, videoOf(720, 576, {16, 15}), false, 640, 480},
    };
    for (const Case& c : cases) {
        // Both start at 0, so an output the function leaves unwritten shows up as a 0 in the
        // compared text.
        uint32_t width = 0, height = 0;
        EkComputeCompileVideoSize(c.grade, c.customHeight, c.timeline, c.alignTo16, &width,
                                  &height);
        EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height),
                  std::to_string(c.width) + "x" + std::to_string(c.height))
            << "grade " << c.grade << " custom " << c.customHeight << " on " << describe(c.timeline)
            << (c.alignTo16 ? " align 16" : " align 2");
    }
    // The custom grade passes its height through even when it is 0; no default height takes its
    // place.
    EXPECT_EQ(EkCompileVideoHeightOfGrade(256, 0), 0u);
}

// A size above the timeline's gives the timeline's own resolution unless
// larger output is allowed; otherwise square pixels and the scale between
// the two sizes.
TEST(EkStreamingVideoSizesTest, CompileOutputResolution)
{
    struct Case {
        SEkVideoResolution timeline;
        uint32_t width, height;
        bool allowLarger;
        const char* expected;
    };
    // Stored as 1440x1080 but shown as 1920x1080, so rows using it reveal whether stored or
    // displayed dimensions are meant.
    SEkVideoResolution anamorphic = videoOf(1440, 1080, {4, 3});
    anamorphic.hdrMode = 1;
    // One larger dimension is enough to fall back: 1920x1080 exceeds the anamorphic timeline only
    // in width, yet returns 1440x1080 with its 4:3 pixels. At exactly 1440x1080 the request is
    // honoured and the pixels become square. The 2:3 scale of the anamorphic 1280x720 row matches
    // the heights, 720/1080, and not the stored widths, 1280/1440. The portrait row's 76:135
    // matches the widths, 608/1080, while its heights would give 9:16.
    const Case cases[] = {
        {videoOf(1920, 1080), 1920, 1080, false, "1920x1080 par 1:1 scale 1:1 depth 0"},
        {videoOf(1920, 1080), 3840, 2160, false, "1920x1080 par 1:1 scale 1:1 depth 0"},
        {videoOf(1920, 1080), 3840, 2160, true, "3840x2160 par 1:1 scale 2:1 depth 0"},
        {videoOf(1920, 1080), 1280, 720, false, "1280x720 par 1:1 scale 2:3 depth 0"},
        {videoOf(1080, 1920), 608, 1080, false, "608x1080 par 1:1 scale 76:135 depth 0"},
        {anamorphic, 1280, 720, false, "1280x720 par 1:1 scale 2:3 depth 1"},
        {anamorphic, 1440, 1080, false, "1440x1080 par 1:1 scale 1:1 depth 1"},
        {anamorphic, 1920, 1080, false, "1440x1080 par 4:3 scale 1:1 depth 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(EkCompileOutputResolution(c.timeline, c.width, c.height, c.allowLarger)),
                  c.expected)
            << describe(c.timeline) << " to " << c.width << "x" << c.height;
}

// Compile flags and the engine flags made of them; 0x100 and 0x800 only
// change the size and are not passed.
TEST(EkStreamingVideoSizesTest, CompileFlagTable)
{
    // The mapping is not a plain shift: 0x2 gives 0x20 but 0x4 gives 0x10, so the bits have to be
    // translated one by one. Bits without a counterpart, such as 0x200, 0x4000 and 0x80000000,
    // vanish without disturbing the rest. The last row sets the low fourteen bits at once and
    // expects the OR of their single results, 0xD7F4.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x1, 0x4},      {0x2, 0x20},      {0x4, 0x10},      {0x8, 0x40},      {0x10, 0x80},
        {0x20, 0x100},   {0x40, 0x200},    {0x80, 0x400},    {0x100, 0},       {0x200, 0},
        {0x400, 0x1000}, {0x800, 0},       {0x1000, 0x4000}, {0x2000, 0x8000}, {0x4000, 0},
        {0x80000000, 0}, {0x3FFF, 0xD7F4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkEngineFlagsFromCompileFlags(c.first), c.second) << std::hex << c.first;
}

// The bitrate keys join the caller's configuration only where it has none;
// every other key passes unchanged.
TEST(EkStreamingVideoSizesTest, ConfigurationMergeKeepsTheCallersKeys)
{
    // The caller's grade 7 lies outside the 0 to 2 that the merge itself produces, so its survival
    // shows that existing values are not normalised either.
    const EkVariantMap own = {{CEkString("video-bitrate"), CEkVariant(4000000)},
                              {CEkString("video-bitrate-grade"), CEkVariant(7)}};
    EkVariantMap merged = EkMergeCompileConfiguration(own, 1, 1.5f);
    // Two keys of the caller plus the multiplier, the only one of the three that was missing.
    EXPECT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[CEkString("video-bitrate")].toInt(), 4000000);
    EXPECT_EQ(merged[CEkString("video-bitrate-grade")].toInt(), 7);
    EXPECT_EQ(merged[CEkString("video-bitrate-multiplier")].type(), EkVariantFloat);
    EXPECT_EQ(merged[CEkString("video-bitrate-multiplier")].toFloat(), 1.5f);

    // Grades 0 to 2 pass through and anything else becomes 2. A negative grade also becomes 2, so
    // this is a fallback and not a clamp to the nearest end.
    const std::pair<int32_t, int> grades[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}};
    for (const auto& grade : grades) {
        merged = EkMergeCompileConfiguration({}, grade.first, 0.5f);
        EXPECT_EQ(merged[CEkString("video-bitrate-grade")].type(), EkVariantInt);
        EXPECT_EQ(merged[CEkString("video-bitrate-grade")].toInt(), grade.second) << grade.first;
    }
}

// The configuration's frame rate wins only when both parts are integers
// above 0; GIF is recognised in any case.
TEST(EkStreamingVideoSizesTest, FrameRateAndGifFromTheConfiguration)
{
    struct Case {
        EkVariantMap configuration;
        int32_t num, den;
    };
    // Numbers given as text count when they parse, as "30000" over "1001" does. A zero, negative,
    // missing or unparsable part discards the pair as a whole: 30 over 0 gives the fallback 25/1,
    // never a mix of both rates.
    const Case cases[] = {
        {{{CEkString("fps-num"), CEkVariant(30)}, {CEkString("fps-den"), CEkVariant(1)}}, 30, 1},
        {{{CEkString("fps-num"), CEkVariant(CEkString("30000"))},
          {CEkString("fps-den"), CEkVariant(CEkString("1001"))}},
         30000,
         1001},
        {{{CEkString("fps-num"), CEkVariant(30)}, {CEkString("fps-den"), CEkVariant(0)}}, 25, 1},
        {{{CEkString("fps-num"), CEkVariant(-30)}, {CEkString("fps-den"), CEkVariant(1)}}, 25, 1},
        {{{CEkString("fps-num"), CEkVariant(30)}}, 25, 1},
        {{{CEkString("fps-num"), CEkVariant(CEkString("fast"))},
          {CEkString("fps-den"), CEkVariant(1)}},
         25,
         1},
    };
    for (const Case& c : cases) {
        const SEkRational rate = EkCompileFrameRate(c.configuration, {25, 1});
        EXPECT_EQ(rate.num, c.num);
        EXPECT_EQ(rate.den, c.den);
    }

    for (const char* name : {"gif", "GIF", "Gif"})
        EXPECT_TRUE(
            EkIsGifCompile({{CEkString("video-encoder-name"), CEkVariant(CEkString(name))}}))
            << name;
    // The whole name has to match, so a longer name that merely begins with "gif" is another
    // encoder. A configuration without the key is not GIF either.
    for (const char* name : {"", "gifski", "libx264"})
        EXPECT_FALSE(
            EkIsGifCompile({{CEkString("video-encoder-name"), CEkVariant(CEkString(name))}}))
            << name;
    EXPECT_FALSE(EkIsGifCompile({}));
}
