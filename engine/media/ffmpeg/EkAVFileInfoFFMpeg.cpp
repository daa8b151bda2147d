/*
 * Reads durations, bit rates and stream properties out of an opened FFmpeg demuxer context and,
 * separately, checks whether its streams are usable. EkGetAVFileInfoFFMpeg() lets probeVideo() and
 * probeAudio() fill the info, then derives one duration for the whole file from what they found.
 * EkCheckAVStreams() looks at stream headers and reads no packets. Probing audio may seek and read
 * packets from the shared context, so its read position afterwards need not be the start.
 */
#include "engine/media/ffmpeg/EkAudioDecodeTest.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr AVRational kMicroseconds = {1, 1000000};
constexpr int64_t kOneDay = 86400000000LL;

void setError(CEkString* error, const CEkString& text)
{
    if (error)
        *error = text;
}

bool hasDuration(const AVFormatContext* context, const AVStream* stream)
{
    return stream->duration != AV_NOPTS_VALUE || context->duration != AV_NOPTS_VALUE;
}

// Corrects the duration a video stream claims by the container's.
int64_t correctedVideoDuration(const AVStream* stream, int64_t d, int64_t c)
{
    // d and c are in microseconds. c is 0 when the container states no duration, which switches
    // off each correction below.
    const bool containerKnown = c > 0;
    const AVRational rate = stream->avg_frame_rate;
    // At 50 frames a second and more the shorter of the two wins: 12 s against a container's 10 s
    // gives 10 s.
    if (rate.den != 0 && double(rate.num) / rate.den >= 50.0 && containerKnown)
        d = std::min(c, d);
    const int64_t entries = avformat_index_get_entries_count(stream);
    const int64_t frames = stream->nb_frames;
    // A stream longer than its container is cut to it when the index holds over one and a half
    // times the declared frames: with 300 frames, 451 entries are enough (902 > 900) and 450 are
    // not.
    if (entries > 0 && frames > 0 && containerKnown && c < d && entries * 2 > frames * 3)
        d = c;
    // The opposite case: the stream claims less than half the container's time and the index has
    // less than half the frames, such as 4 s against 10 s with 149 entries for 300 frames. If the
    // correction above was made, d equals c and this one cannot apply as well.
    if (entries >= 1 && frames > 0 && containerKnown && 2 * d < c && 2 * entries < frames)
        d = c;
    if (d > kOneDay && containerKnown)
        d = c;
    return d;
}

// The samples the decoder drops from the end of the stream: the padding the
// demuxer marks on the last packet. Read from the stream's last second, then
// the demuxer goes back to the start, where a reader that does not seek
// begins.
int64_t trailingPadding(AVFormatContext* context, const AVStream* stream)
{
    const int64_t second = av_rescale_q(1000000, kMicroseconds, stream->time_base);
    // The caller has made sure that stream->duration is set. A stream shorter than a second is
    // read from 0.
    if (av_seek_frame(context, stream->index, std::max<int64_t>(stream->duration - second, 0),
                      AVSEEK_FLAG_BACKWARD) < 0)
        return 0;
    int64_t padding = 0;
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == stream->index) {
            size_t size = 0;
            const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
            // Each packet of the stream overwrites the value, so the last one decides and a packet
            // without the mark resets it to 0. The count to drop at the end is the second
            // little-endian 32-bit word, hence the need for 8 bytes.
            padding = skip && size >= 8 ? AV_RL32(skip + 4) : 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_seek_frame(context, stream->index, 0, AVSEEK_FLAG_BACKWARD);
    return padding;
}

// An MP3 stream's duration counts every frame from time 0, the encoder's
// priming and padding among them; its LAME tag has the demuxer start the
// stream behind the priming and mark the padding, and the decoder drops
// both. The duration is that of the sound left: counted whole, a clip would
// end in silence and a looped one pause at every turn.
int64_t soundDuration(AVFormatContext* context, const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    const bool tagged = std::strcmp(context->iformat->name, "mp3") == 0 &&
                        parameters->codec_id == AV_CODEC_ID_MP3 && stream->start_time > 0 &&
                        stream->start_time < stream->duration && parameters->sample_rate > 0;
    if (!tagged)
        return av_rescale_q(stream->duration, stream->time_base, kMicroseconds);
    // The padding is counted in samples and must be brought to the stream's time base first. With
    // a base of 1/1000 and 44100 Hz, 882 samples are 20 ticks; a duration of 10000 starting at 25
    // then leaves 9955, or 9955000 microseconds.
    const int64_t padding = av_rescale_q(trailingPadding(context, stream),
                                         {1, parameters->sample_rate}, stream->time_base);
    const int64_t sound = stream->duration - stream->start_time - padding;
    return av_rescale_q(sound > 0 ? sound : stream->duration, stream->time_base, kMicroseconds);
}

void probeVideo(AVFormatContext* context, int64_t c, SEkAVFileInfo* info, int64_t* bitRateSum)
{
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return;
    // The bit rate counts towards the sum even when the stream's details cannot be read below.
    AVStream* stream = context->streams[index];
    *bitRateSum += stream->codecpar->bit_rate;
    SEkVideoStreamInfo video = SEkVideoStreamInfo();
    if (!EkGetVideoStreamInfoFFMpeg(context, stream, &video))
        return;
    video.duration = correctedVideoDuration(stream, video.duration, c);
    info->videoStreamCount = 1;
    info->videoStreamInfo = video;
}

// Up to 8 audio streams in order; the first incomplete one ends the walk.
void probeAudio(AVFormatContext* context, bool skipDecodeTest, SEkAVFileInfo* info,
                int64_t* bitRateSum)
{
    int32_t found = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (info->audioStreamCount >= EkMaxProbedAudioStreams)
            break;
        // Counted before the checks, so the stream that ends the walk is included: if the second
        // of three audio streams has no sample rate, one is stored and two are found.
        ++found;
        *bitRateSum += parameters->bit_rate;
        SEkAudioStreamInfo audio = {};
        if (stream->time_base.num == 0 || stream->time_base.den == 0 ||
            !hasDuration(context, stream))
            break;
        // context->duration is in microseconds already and needs no rescaling; hasDuration() has
        // ensured that one of the two is set.
        audio.duration =
            stream->duration != AV_NOPTS_VALUE ? soundDuration(context, stream) : context->duration;
        audio.channelCount = EkChannelCount(parameters->ch_layout);
        audio.sampleRate = parameters->sample_rate;
        if (audio.channelCount < 1 || audio.sampleRate < 1)
            break;
        audio.hasDecoder = avcodec_find_decoder(parameters->codec_id) != nullptr;
        // Headers can differ from what comes out: HE-AAC may declare 22050 Hz and decode to 44100.
        // The first stored stream is therefore decoded up to one frame, whose values win; without
        // a frame the declared ones stay.
        if (info->audioStreamCount == 0 && !skipDecodeTest) {
            AVFrame* frame = EkDecodeFirstAudioFrame(context, int(i));
            if (frame) {
                if (frame->sample_rate > 0)
                    audio.sampleRate = frame->sample_rate;
                if (EkChannelCount(frame->ch_layout) > 0)
                    audio.channelCount = EkChannelCount(frame->ch_layout);
                av_frame_free(&frame);
            }
        }
        info->audioStreamInfo[info->audioStreamCount++] = audio;
    }
    info->audioStreamsFound =
        std::min(std::max(info->audioStreamCount, found), EkMaxProbedAudioStreams);
}

CEkString durationFailureText(const AVFormatContext* context, const CEkString& path)
{
    CEkString text;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* parameters = context->streams[i]->codecpar;
        CEkString line = CEkString("Stream ") + CEkString::number(i);
        if (!parameters) {
            line += " is invalid!";
            continue;
        }
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
            line += CEkString(" video stream codec id:") + CEkString::number(parameters->codec_id) +
                    " w:" + CEkString::number(parameters->width) +
                    " h:" + CEkString::number(parameters->height);
        else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
            line += CEkString(" audio stream codec id:") + CEkString::number(parameters->codec_id) +
                    " sr:" + CEkString::number(parameters->sample_rate) +
                    " ch:" + CEkString::number(EkChannelCount(parameters->ch_layout));
        text = line + " Failed to determine media duration for " + path;
    }
    return text;
}

} // namespace

EkResult EkGetAVFileInfoFFMpeg(AVFormatContext* context, bool skipDecodeTest, const CEkString& path,
                               int32_t mediaKind, bool wantVideo, bool wantAudio,
                               SEkAVFileInfo* info, CEkString* error)
{
    // Cleared before the check, so a caller without a context gets an empty info too.
    if (info)
        *info = SEkAVFileInfo();
    if (!info || !context)
        return EkErrUnexpected;
    info->mediaType = mediaKind;
    const int64_t c = context->duration != AV_NOPTS_VALUE ? context->duration : 0;
    int64_t bitRateSum = 0;
    // FFmpeg presents cover art in an audio file as a video stream; the media kind keeps it from
    // being probed as one.
    if (wantVideo && mediaKind != EkAVFileTypeAudio)
        probeVideo(context, c, info, &bitRateSum);
    if (wantAudio)
        probeAudio(context, skipDecodeTest, info, &bitRateSum);
    info->bitRate = context->bit_rate != 0 ? context->bit_rate : bitRateSum;
    // A known video duration decides for the file, even when the audio runs longer.
    if (info->videoStreamCount > 0 && info->videoStreamInfo.duration > 0) {
        info->duration = info->videoStreamInfo.duration;
        return EkOk;
    }
    for (int32_t i = 0; i < info->audioStreamCount; ++i) {
        const int64_t d = info->audioStreamInfo[i].duration;
        // Otherwise the shortest known audio duration counts: 0, 9 s and 7 s give 7 s.
        if (d > 0 && (info->duration == 0 || d < info->duration))
            info->duration = d;
    }
    if (info->duration > 0)
        return EkOk;
    ekCritical("Failed to determine media duration for %s", path.toUtf8().constData());
    setError(error, durationFailureText(context, path));
    return EkErrInvalidSlice;
}

bool EkCheckAVStreams(AVFormatContext* context, int32_t mediaKind, bool checkVideo, bool checkAudio,
                      CEkString* error)
{
    if (checkVideo && mediaKind != EkAVFileTypeAudio) {
        const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // A file without a video stream passes.
        if (index >= 0) {
            const AVStream* stream = context->streams[index];
            const AVCodecParameters* parameters = stream->codecpar;
            const AVRational average = stream->avg_frame_rate;
            const AVRational real = stream->r_frame_rate;
            if (!parameters) {
                setError(error, "Codec is invalid!");
                return false;
            }
            if (!hasDuration(context, stream)) {
                setError(error, "Video stream and context duraion is invalid!");
                return false;
            }
            // Either rate will do, as long as neither its numerator nor its denominator is 0.
            if (!(average.num && average.den) && !(real.num && real.den)) {
                setError(error, "Video stream frame rate is invalid!");
                return false;
            }
            if (parameters->width == 0 || parameters->height == 0) {
                setError(error, "Video stream resolution is invalid!");
                return false;
            }
        }
    }
    if (!checkAudio)
        return true;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        // Must come before the type test, which reads through the pointer.
        if (!parameters) {
            setError(error, "Audio stream codec is invalid!");
            return false;
        }
        if (parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (!hasDuration(context, stream)) {
            setError(error, "Audio stream and context duraion is invalid!");
            return false;
        }
        if (EkChannelCount(parameters->ch_layout) < 1 || parameters->sample_rate < 1) {
            setError(error, "Audio stream channel or sample rate is invalid!");
            return false;
        }
        // The first audio stream decides; later ones are not looked at, and a file without audio
        // passes below.
        return true;
    }
    return true;
}
