/*
 * Opens one downloaded slice with FFmpeg and leaves it ready to decode. openSliceFile closes the
 * previous slice, opens the demuxer and lets selectVideoStream or selectAudioStream compare the
 * slice with m_referenceInfo and set m_stream. It then works out the offset of the slice's own
 * time line and opens a decoder for the stream. The slice's index, times and path are recorded
 * only on success or for an invalid slice, so a slice that failed to open is not taken for the
 * current one.
 */
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/web/EkWebSliceStream.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

// Opening a downloaded slice: the checks against the whole file's record,
// the stream to decode and its decoder.

namespace {

constexpr int64_t kAudioRewindSeconds = 10;

// Both demuxers can add streams while packets are being read, so a nonzero stream count right
// after opening does not mean that the stream parameters are complete.
bool isTransportOrFlash(const AVFormatContext* context)
{
    const char* name = context->iformat->name;
    return std::strcmp(name, "mpegts") == 0 || std::strcmp(name, "flv") == 0;
}

// Logs the failure itself, so that callers only return. The packets read for the analysis are
// buffered by FFmpeg and come out of av_read_frame() later, so no frames are lost.
bool findStreamInfo(AVFormatContext* context, const char* path)
{
    const int found = avformat_find_stream_info(context, nullptr);
    if (found < 0)
        ekCritical("avformat_find_stream_info() failed for %s due to %s", path,
                   EkAVErrorText(found).c_str());
    return found >= 0;
}

// A negative result means that there is no video stream. No decoder is asked for, so a stream
// counts even if this build cannot decode it.
int bestVideoStream(AVFormatContext* context)
{
    return av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
}

} // namespace

// Three answers: EkOk, EkErrInvalidSlice (the slice is then current without
// a stream) and EkErrUnexpected (nothing of the slice stays open).
EkResult CEkWebSliceStream::openSliceFile(int32_t index, int64_t start, int64_t duration,
                                          const CEkString& localPath)
{
    // The steps below need m_formatContext and m_stream to be null: avformat_open_input() would
    // take an old context as one supplied by its caller, and the loop in selectAudioStream() would
    // end before its first stream.
    close();
    const CEkByteArray pathText = localPath.toUtf8();
    const char* path = pathText.constData();
    const auto recordCurrent = [&] {
        m_sliceIndex = index;
        m_sliceStart = start;
        m_sliceDuration = duration;
        m_slicePath = localPath;
    };
    // m_stream points into the format context, which owns it, so the two must go together. The
    // decoder may still be null here; avcodec_free_context() accepts that.
    const auto fail = [&] {
        m_stream = nullptr;
        m_sliceStartOffset = 0;
        avcodec_free_context(&m_decoder);
        if (m_formatContext)
            avformat_close_input(&m_formatContext);
        return EkErrUnexpected;
    };

    const int opened = avformat_open_input(&m_formatContext, localPath.toLocal8Bit().constData(),
                                           nullptr, nullptr);
    if (opened < 0) {
        ekCritical("avformat_open_input() failed for %s due to %s", path,
                   EkAVErrorText(opened).c_str());
        // FFmpeg has already freed the context when opening fails, so there is nothing to close.
        m_formatContext = nullptr;
        return EkErrUnexpected;
    }
    AVFormatContext* context = m_formatContext;
    const EkResult selected =
        m_kind == VideoKind ? selectVideoStream(localPath) : selectAudioStream(localPath);
    // The null m_stream left by this exit is what makes seekInFile() answer EkErrInvalidSlice for
    // the slice.
    if (selected == EkErrInvalidSlice) {
        recordCurrent();
        return EkErrInvalidSlice;
    }
    if (selected != EkOk)
        return fail();
    if (!m_stream->codecpar) {
        ekCritical("Codec parameters are not available for %s", path);
        return fail();
    }

    // Times of the slice's frames count from the start of its own time line.
    AVStream* timing = m_stream;
    // Audio takes the start of the video stream if the slice has one, so that both kinds use the
    // same offset. With video starting at 1.4 s and audio at 1.5 s, the offset is 1400000 either
    // way.
    if (m_kind == AudioKind) {
        const int video = bestVideoStream(context);
        if (video >= 0)
            timing = context->streams[video];
    }
    // The analysis can fill in a missing start time. Its failure is only a warning, because an
    // offset of 0 still lets the slice play.
    if (timing->start_time == AV_NOPTS_VALUE) {
        const int found = avformat_find_stream_info(context, nullptr);
        if (found < 0)
            ekWarning("avformat_find_stream_info() failed due to: %s",
                      EkAVErrorText(found).c_str());
    }
    // In microseconds: a start of 126000 ticks in a 1/90000 time base gives 1400000.
    m_sliceStartOffset = timing->start_time == AV_NOPTS_VALUE
                             ? 0
                             : av_rescale_q(timing->start_time, timing->time_base, AV_TIME_BASE_Q);

    const AVCodec* codec = nullptr;
    m_decoder = EkAllocDecoderContext(m_stream, &codec);
    if (!m_decoder)
        return fail();
    // The thread settings and the packet time base have to be in place before avcodec_open2(),
    // which sets up the threads.
    if (m_kind == AudioKind || m_singleThread) {
        m_decoder->thread_count = 1;
    }
    else {
        // A count of 0 leaves the choice to codecs that manage their own threads.
        m_decoder->thread_count =
            (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) ? 0 : EkGetIdealThreadCount();
        const bool frames = codec->capabilities & AV_CODEC_CAP_FRAME_THREADS;
        const bool slices = codec->capabilities & AV_CODEC_CAP_SLICE_THREADS;
        // Slice threading is chosen only if it is the sole kind on offer. Frame threading delays
        // the output, so the last frames come out only once the decoder is drained.
        m_decoder->thread_type = frames || !slices ? FF_THREAD_FRAME : FF_THREAD_SLICE;
    }
    m_decoder->pkt_timebase = m_stream->time_base;
    const int decoderOpened = avcodec_open2(m_decoder, codec, nullptr);
    if (decoderOpened < 0) {
        ekCritical("avcodec_open2() failed due to %s", EkAVErrorText(decoderOpened).c_str());
        return fail();
    }
    recordCurrent();
    return EkOk;
}

EkResult CEkWebSliceStream::selectVideoStream(const CEkString& localPath)
{
    const CEkByteArray pathText = localPath.toUtf8();
    const char* path = pathText.constData();
    AVFormatContext* context = m_formatContext;
    // Without streams the analysis has to succeed. For the two formats below its result is
    // ignored, as the probe that follows decides whether the slice is usable.
    if (context->nb_streams == 0) {
        if (!findStreamInfo(context, path))
            return EkErrUnexpected;
    }
    else if (isTransportOrFlash(context)) {
        avformat_find_stream_info(context, nullptr);
    }
    SEkAVFileInfo found = SEkAVFileInfo();
    const EkResult probed =
        EkGetAVFileInfoFFMpeg(context, true, localPath, 0, true, false, &found, nullptr);
    if (probed == EkErrInvalidSlice) {
        ekCritical("EkGetAVFileInfoFFMpeg invalid slice: %s", path);
        return EkErrInvalidSlice;
    }
    if (probed != EkOk)
        return EkErrUnexpected;
    const SEkVideoStreamInfo& video = found.videoStreamInfo;
    const SEkVideoStreamInfo& reference = m_referenceInfo.videoStreamInfo;
    if (found.videoStreamCount > 0 && video.width == reference.width &&
        video.height == reference.height) {
        const int index = bestVideoStream(context);
        if (index < 0) {
            ekCritical("Failed to find best video stream for %s", path);
            return EkErrUnexpected;
        }
        m_stream = context->streams[index];
        return EkOk;
    }
    // A size of zero marks the slice as unplayable, while another real size is an error: against a
    // 1920x1080 reference, 0x0 gives EkErrInvalidSlice and 1280x720 gives EkErrUnexpected.
    if (video.width == 0 || video.height == 0) {
        ekCritical("Image width or height invalid slice: %s", path);
        return EkErrInvalidSlice;
    }
    ekCritical("Slice file video format mismatch: %s", path);
    return EkErrUnexpected;
}

EkResult CEkWebSliceStream::selectAudioStream(const CEkString& localPath)
{
    const CEkByteArray pathText = localPath.toUtf8();
    const char* path = pathText.constData();
    AVFormatContext* context = m_formatContext;
    // The analysis reads ahead in the file, so it is skipped when the opened streams already pass
    // the check.
    const bool analyse =
        context->nb_streams == 0 || !EkCheckAVStreams(context, 0, false, true, nullptr);
    if (analyse && !findStreamInfo(context, path))
        return EkErrUnexpected;
    SEkAVFileInfo found = SEkAVFileInfo();
    if (EkGetAVFileInfoFFMpeg(context, analyse, localPath, 0, false, true, &found, nullptr) != EkOk)
        return EkErrUnexpected;
    const SEkAudioStreamInfo& reference = m_referenceInfo.audioStreamInfo[0];
    if (found.audioStreamCount == 0 ||
        found.audioStreamInfo[0].sampleRate != reference.sampleRate ||
        found.audioStreamInfo[0].channelCount != reference.channelCount) {
        ekCritical("Slice file audio format mismatch: %s", path);
        return EkErrUnexpected;
    }
    int32_t audioPosition = 0;
    // A negative m_audioStreamIndex takes the first audio stream. Otherwise the index counts audio
    // streams only: in a file of video, audio, audio, index 1 selects stream 2.
    for (unsigned i = 0; i < context->nb_streams && !m_stream; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (m_audioStreamIndex < 0) {
            if (!avcodec_find_decoder(stream->codecpar->codec_id)) {
                ekCritical("Failed to find audio decoder for audio file: %s", path);
                return EkErrUnexpected;
            }
            m_stream = stream;
        }
        else if (audioPosition++ == m_audioStreamIndex) {
            m_stream = stream;
        }
    }
    if (!m_stream) {
        ekCritical("Failed to find a valid audio stream from %s", path);
        return EkErrUnexpected;
    }
    // The probing may have moved the read position. A target ahead of time zero, -441000 ticks in
    // a 1/44100 time base, also reaches packets with negative timestamps. Failure is only logged
    // and the stream stays selected.
    const int64_t rewind =
        av_rescale_q(-kAudioRewindSeconds, AVRational{1, 1}, m_stream->time_base);
    const int sought =
        av_seek_frame(context, m_stream->index, rewind, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (sought < 0)
        ekCritical("Failed to seek the beginning of audio stream for %s due to %s", path,
                   EkAVErrorText(sought).c_str());
    return EkOk;
}
