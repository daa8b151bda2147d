/*
 * Turns the writer's configuration map into encoder choices and numbers, falling back to defaults
 * for options that are missing. The encoder lookups and EkApplyEncoderThreads work on FFmpeg's own
 * codec descriptions; the latter must run before avcodec_open2, which reads the thread fields.
 */
#include "engine/export/EkFFMpegWriterSettings.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <ctime>

namespace {

CEkVariant option(const EkVariantMap& configuration, const char* key)
{
    return EkVariantMapValue(configuration, CEkString(key));
}

} // namespace

// Case does not matter here; an unknown or missing name means H.264.
AVCodecID EkVideoCodecIdForName(const EkVariantMap& configuration)
{
    const CEkString name = option(configuration, EkWriterOptionVideoEncoderName).toString();
    if (name.compare(CEkString("gif"), CaseInsensitive) == 0)
        return AV_CODEC_ID_GIF;
    if (name.compare(CEkString("hevc"), CaseInsensitive) == 0)
        return AV_CODEC_ID_HEVC;
    return AV_CODEC_ID_H264;
}

// Names must match exactly, case included, so "MP3" selects AAC.
AVCodecID EkAudioCodecIdForName(const EkVariantMap& configuration)
{
    const CEkString name = option(configuration, EkWriterOptionAudioEncoderName).toString();
    if (name == CEkString("amr-wb"))
        return AV_CODEC_ID_AMR_WB;
    if (name == CEkString("mp3"))
        return AV_CODEC_ID_MP3;
    return AV_CODEC_ID_AAC;
}

// Tries the wanted codec, H.264 and then MPEG-4, so a missing HEVC or GIF encoder yields H.264 if
// there is one. Null only when none of them is there.
const AVCodec* EkFindVideoEncoder(AVCodecID wanted, EkEncoderLookup lookup)
{
    if (const AVCodec* codec = lookup(wanted))
        return codec;
    if (const AVCodec* codec = lookup(AV_CODEC_ID_H264))
        return codec;
    ekCritical("Couldn't find video encoder for codec id=%d, Now switch to MPEG4",
               static_cast<int>(AV_CODEC_ID_H264));
    if (const AVCodec* codec = lookup(AV_CODEC_ID_MPEG4))
        return codec;
    ekCritical("Couldn't find video encoder for codec id=%d", static_cast<int>(AV_CODEC_ID_MPEG4));
    return nullptr;
}

const AVCodec* EkFindAudioEncoder(AVCodecID wanted, EkEncoderLookup lookup)
{
    if (const AVCodec* codec = lookup(wanted))
        return codec;
    if (const AVCodec* codec = lookup(AV_CODEC_ID_AAC))
        return codec;
    ekCritical("Couldn't find audio encoder for codec id=%d", static_cast<int>(wanted));
    return nullptr;
}

// A lower factor means better quality. A positive crf wins over the grade, and crf 0 counts as
// unset; grade 0 gives 27, grade 1 gives 25.
int EkWriterRateFactor(const EkVariantMap& configuration)
{
    const int crf = option(configuration, EkWriterOptionCrf).toInt();
    if (crf > 0)
        return crf;
    const CEkVariant grade = option(configuration, "video-bitrate-grade");
    if (!grade.isValid())
        return 23;
    switch (grade.toInt()) {
    case 0:
        return 27;
    case 1:
        return 25;
    default:
        return 23;
    }
}

// Intra-only wins over the size option; 0, negative or missing sizes give 30.
int EkWriterGopSize(const EkVariantMap& configuration)
{
    if (option(configuration, EkWriterOptionIntraOnly).toBool())
        return 1;
    const int size = option(configuration, EkWriterOptionGopSize).toInt();
    return size < 1 ? 30 : size;
}

int EkWriterBFrames(AVCodecID codec, int width, int height, bool live)
{
    if (live || codec == AV_CODEC_ID_MPEG4)
        return 0;
    // Widened before multiplying so large sizes cannot overflow int. 3840x2160 reaches the limit
    // of 8294400 and gets none; 1920x1080 gets 2.
    return int64_t(width) * height >= 3840 * 2160 ? 0 : 2;
}

int64_t EkWriterAudioBitrate(const EkVariantMap& configuration)
{
    const long long bitrate = option(configuration, EkWriterOptionAudioBitrate).toLongLong();
    return bitrate > 0 ? bitrate : 128000;
}

CEkString EkWriterCreationTime(const EkVariantMap& configuration)
{
    // A given text is passed on unchanged. Otherwise the result is the local time with its UTC
    // offset, such as +0200.
    const CEkString given = option(configuration, EkWriterOptionCreationTime).toString();
    if (!given.isEmpty())
        return given;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S%z", &local);
    return CEkString(text);
}

void EkApplyEncoderThreads(const AVCodec* codec, AVCodecContext* context, const char* kind)
{
    // These encoders run their own threads, and 0 leaves the count to them.
    if (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) {
        context->thread_count = 0;
    }
    else if (const int setting = EkGetEncoderThreadCountSetting(); setting > 0) {
        ekDebug("%s writer max thread count is %d", kind, setting);
        context->thread_count = setting;
    }
    else {
        context->thread_count = EkGetIdealThreadCount();
    }
    // Frame threading is preferred when an encoder offers both kinds.
    if (codec->capabilities & AV_CODEC_CAP_FRAME_THREADS)
        context->thread_type = FF_THREAD_FRAME;
    else if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS)
        context->thread_type = FF_THREAD_SLICE;
    else
        context->thread_type = FF_THREAD_FRAME;
}
