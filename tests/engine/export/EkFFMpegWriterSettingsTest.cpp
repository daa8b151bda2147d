/*
 * Checks how a configuration map becomes codec IDs, encoders and rate settings, without writing a
 * file. A name gives an ID first, and a separate search then finds an encoder for that ID or falls
 * back to another. The tests steer this search with a lookup that hides the encoders listed in one
 * static set, which stays as it is until the next assignment.
 */
#include "engine/export/EkFFMpegWriterSettings.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// FFmpeg builds lacking encoders, for the fallbacks.
std::set<AVCodecID>& missingEncoders()
{
    // Static and returned by reference, because lookupWithout is passed as a plain function
    // pointer and can carry no state of its own.
    static std::set<AVCodecID> missing;
    return missing;
}

const AVCodec* lookupWithout(AVCodecID id)
{
    // An encoder that is not hidden still comes from the real FFmpeg, so it is null if that build
    // lacks it.
    return missingEncoders().count(id) ? nullptr : avcodec_find_encoder(id);
}

EkVariantMap config(const char* key, const CEkVariant& value)
{
    return EkVariantMap{{CEkString(key), value}};
}

} // namespace

TEST(EkFFMpegWriterSettingsTest, EncoderNames)
{
    // Video names ignore case and audio names do not: "HEVC" is found, "MP3" becomes AAC. An
    // unknown video name gives H.264.
    EXPECT_EQ(EkVideoCodecIdForName({}), AV_CODEC_ID_H264);
    EXPECT_EQ(EkVideoCodecIdForName(config("video-encoder-name", CEkString("Gif"))),
              AV_CODEC_ID_GIF);
    EXPECT_EQ(EkVideoCodecIdForName(config("video-encoder-name", CEkString("HEVC"))),
              AV_CODEC_ID_HEVC);
    EXPECT_EQ(EkVideoCodecIdForName(config("video-encoder-name", CEkString("vp9"))),
              AV_CODEC_ID_H264);
    EXPECT_EQ(EkAudioCodecIdForName(config("audio-encoder-name", CEkString("mp3"))),
              AV_CODEC_ID_MP3);
    EXPECT_EQ(EkAudioCodecIdForName(config("audio-encoder-name", CEkString("MP3"))),
              AV_CODEC_ID_AAC);
    EXPECT_EQ(EkAudioCodecIdForName(config("audio-encoder-name", CEkString("amr-wb"))),
              AV_CODEC_ID_AMR_WB);
}

TEST(EkFFMpegWriterSettingsTest, MissingEncodersFallBack)
{
    EkLogCapture log;
    missingEncoders() = {AV_CODEC_ID_HEVC};
    EXPECT_EQ(EkFindVideoEncoder(AV_CODEC_ID_HEVC, &lookupWithout)->id, AV_CODEC_ID_H264);
    EXPECT_FALSE(log.contains("Couldn't find"));

    // The video search goes from HEVC to H.264 to MPEG-4. The message carries the ID of the codec
    // that was just missed, 27 for H.264, and not that of the HEVC asked for.
    missingEncoders() = {AV_CODEC_ID_HEVC, AV_CODEC_ID_H264};
    EXPECT_EQ(EkFindVideoEncoder(AV_CODEC_ID_HEVC, &lookupWithout)->id, AV_CODEC_ID_MPEG4);
    EXPECT_TRUE(log.contains("Couldn't find video encoder for codec id=27, Now switch to MPEG4"));

    missingEncoders() = {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4};
    EXPECT_EQ(EkFindVideoEncoder(AV_CODEC_ID_H264, &lookupWithout), nullptr);
    EXPECT_TRUE(log.contains("Couldn't find video encoder for codec id=12"));

    // This system has no AMR-WB encoder: AAC without a word.
    EXPECT_EQ(EkFindAudioEncoder(AV_CODEC_ID_AMR_WB)->id, AV_CODEC_ID_AAC);
    // For audio the message names the codec asked for, MP3, although AAC was missing too.
    missingEncoders() = {AV_CODEC_ID_MP3, AV_CODEC_ID_AAC};
    EXPECT_EQ(EkFindAudioEncoder(AV_CODEC_ID_MP3, &lookupWithout), nullptr);
    EXPECT_TRUE(log.contains("Couldn't find audio encoder for codec id=86017"));
}

TEST(EkFFMpegWriterSettingsTest, RateFactorGopAndBFrames)
{
    // An explicit factor is used as given; otherwise the grade decides, and an unlisted grade such
    // as 7 gives the default 23.
    EXPECT_EQ(EkWriterRateFactor({}), 23);
    EXPECT_EQ(EkWriterRateFactor(config("video-bitrate-grade", 0)), 27);
    EXPECT_EQ(EkWriterRateFactor(config("video-bitrate-grade", 1)), 25);
    EXPECT_EQ(EkWriterRateFactor(config("video-bitrate-grade", 7)), 23);
    EXPECT_EQ(EkWriterRateFactor(config("software-encoder-crf", 18)), 18);

    EXPECT_EQ(EkWriterGopSize({}), 30);
    EXPECT_EQ(EkWriterGopSize(config("video-gop-size", -4)), 30);
    EXPECT_EQ(EkWriterGopSize(config("video-gop-size", 12)), 12);
    // Every frame being a key frame outranks the size of 12.
    EkVariantMap intra = config("video-gop-size", 12);
    intra[CEkString("video-intra-frame-only")] = true;
    EXPECT_EQ(EkWriterGopSize(intra), 1);

    EXPECT_EQ(EkWriterBFrames(AV_CODEC_ID_H264, 3840, 2160, false), 0);
    EXPECT_EQ(EkWriterBFrames(AV_CODEC_ID_H264, 3840, 2158, false), 2);
    EXPECT_EQ(EkWriterBFrames(AV_CODEC_ID_H264, 1920, 1080, true), 0);
    EXPECT_EQ(EkWriterBFrames(AV_CODEC_ID_MPEG4, 1920, 1080, false), 0);

    EXPECT_EQ(EkWriterAudioBitrate({}), 128000);
    EXPECT_EQ(EkWriterAudioBitrate(config("audio-bitrate", 0)), 128000);
    EXPECT_EQ(EkWriterAudioBitrate(config("audio-bitrate", 64000)), 64000);
}
