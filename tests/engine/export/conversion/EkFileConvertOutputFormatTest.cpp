/*
 * Checks, with tables of literal cases, how the convertor's options turn into an output video
 * size, an audio format, a channel map and a frame interval. No media is opened: the tests build
 * an option map, call plain functions and compare the results with expected numbers. In the video
 * and audio tables a 0 for a custom value leaves that option out of the map. The thinning test
 * passes the interval it gets on to the admission function, which carries state from one frame to
 * the next.
 */
#include "engine/export/conversion/EkFileConvertOutputFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

EkVariantMap Options(const char* key, const CEkVariant& value)
{
    EkVariantMap options;
    options[key] = value;
    return options;
}

} // namespace

TEST(EkFileConvertOutputFormat, VideoSizesKeepCommonSidesAndAlignTheRest)
{
    struct Case {
        int width, height, customHeight, expectedWidth, expectedHeight;
    };
    // Without a custom height 642x362 grows to 41 * 16 = 656 by 23 * 16 = 368, while 1080 stays
    // although it is no multiple of 16.
    const Case cases[] = {
        {1000, 562, 0, 1008, 576},   // both sides rounded up to 16
        {1920, 1080, 0, 1920, 1080}, // common sizes stay
        {1920, 1080, 720, 1280, 720},
        {1920, 1080, 1080, 1920, 1080}, // not below the source: ignored
        {1920, 1080, 2160, 1920, 1080},
        {1920, 1080, 1, 1920, 1080},
        {1080, 1920, 1280, 720, 1280}, // portrait: 1280 is no common height, 720 a common width
        {642, 362, 0, 656, 368},
    };
    for (const Case& c : cases) {
        // A fresh map for each case keeps an earlier height from leaking in. For 1920x1080 with
        // 720 the width follows the ratio: 1920 * 720 / 1080 = 1280.
        EkVariantMap options;
        if (c.customHeight)
            options = Options("convert_custom_video_height", CEkVariant(c.customHeight));
        const SEkConvertVideoSize size = EkConvertOutputVideoSize(c.width, c.height, options);
        EXPECT_EQ(size.width, c.expectedWidth)
            << c.width << "x" << c.height << " " << c.customHeight;
        EXPECT_EQ(size.height, c.expectedHeight)
            << c.width << "x" << c.height << " " << c.customHeight;
    }
}

TEST(EkFileConvertOutputFormat, AudioRatesAndChannels)
{
    struct Case {
        int sourceRate, sourceChannels, customRate, customChannels, rate, channels;
    };
    // 127999 is taken and 128000 is not, so the upper limit for a custom rate is exclusive.
    const Case cases[] = {
        {48000, 2, 0, 0, 48000, 2},
        {48000, 2, 8000, 0, 48000, 2},  // 8000 is no custom rate
        {48000, 2, 16000, 1, 16000, 1}, // the speech-caption format
        {8000, 1, 0, 0, 44100, 1},      // too low a source rate
        {192000, 2, 0, 0, 96000, 2},    // too high a source rate
        {44100, 2, 128000, 0, 44100, 2},
        {44100, 2, 127999, 0, 127999, 2},
        {44100, 1, 0, 2, 44100, 1}, // channels are never added
        {44100, 6, 0, 2, 44100, 2},
        {44100, 2, 0, -1, 44100, 2}, // compared unsigned: no lowering
    };
    for (const Case& c : cases) {
        EkVariantMap options;
        if (c.customRate)
            options["convert_custom_audio_samplerate"] = CEkVariant(c.customRate);
        // Zero is left out here, but -1 is non-zero and does reach the function as an option.
        if (c.customChannels)
            options["convert_custom_audio_channel"] = CEkVariant(c.customChannels);
        const SEkConvertAudioFormat format =
            EkConvertOutputAudioFormat(c.sourceRate, c.sourceChannels, options);
        EXPECT_EQ(format.sampleRate, c.rate) << c.sourceRate << " " << c.customRate;
        EXPECT_EQ(format.channelCount, c.channels) << c.sourceChannels << " " << c.customChannels;
    }
}

TEST(EkFileConvertOutputFormat, ChannelMaps)
{
    struct Case {
        const char* text;
        int channels;
        std::vector<int32_t> map;
    };
    // Left is 0 and right is 1. The channel count caps the length of the map but does not fill it
    // up.
    const Case cases[] = {
        {"left,left", 2, {0, 0}},
        {"right,left", 2, {1, 0}},
        {"left,,right", 2, {0, 1}},       // an empty part is skipped
        {"left", 2, {0}},                 // too short: kept as it is
        {"left,right,right", 2, {0, 1}},  // too long: cut
        {"left,centre,right", 2, {0, 1}}, // an unknown part is skipped
        {"right", 1, {1}},
        {"", 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            EkParseAudioChannelMap(
                Options("convert_audio_channel_map", CEkVariant(CEkString(c.text))), c.channels),
            c.map)
            << c.text;
    EXPECT_TRUE(EkParseAudioChannelMap(EkVariantMap(), 2).empty());
}

TEST(EkFileConvertOutputFormat, ThinningKeepsAtMostOneFramePerInterval)
{
    struct Case {
        double rate;
        int32_t interval;
        int keptOfThirty; // of one second at 30 frames per second
    };
    // The interval is the rate's period in whole microseconds: 1000000 / 15 = 66667 rounded. The
    // rates 200 and 4 give 0, which thins nothing. 60 gives an interval shorter than the gap
    // between source frames, so all 30 stay as well.
    const Case cases[] = {{15, 66667, 15}, {200, 0, 30},     {4, 0, 30},
                          {30, 33333, 30}, {10, 100000, 10}, {60, 16667, 30}};
    for (const Case& c : cases) {
        const int32_t interval =
            EkConvertFrameInterval(Options("convert_custom_frame_rate", CEkVariant(c.rate)));
        EXPECT_EQ(interval, c.interval) << c.rate;
        // Carries the admission state between frames, so it has to start again at 0 for each rate.
        int64_t next = 0;
        int kept = 0;
        std::vector<int64_t> keptTimes;
        for (int i = 0; i < 30; ++i) {
            // Adding half the divisor rounds to the nearest microsecond. Frame 4 falls on 133333,
            // one less than 2 * 66667, and must still be admitted for 15 frames to remain.
            const int64_t t = (i * 1000000LL + 15) / 30;
            if (EkAdmitThinnedFrame(t, interval, &next)) {
                ++kept;
                keptTimes.push_back(t);
            }
        }
        EXPECT_EQ(kept, c.keptOfThirty) << c.rate;
        if (c.rate == 15) {
            for (size_t i = 0; i < keptTimes.size(); ++i)
                EXPECT_EQ(keptTimes[i], (int64_t(2 * i) * 1000000 + 15) / 30)
                    << "every second frame";
        }
    }
    EXPECT_EQ(EkConvertFrameInterval(EkVariantMap()), 0);
}
