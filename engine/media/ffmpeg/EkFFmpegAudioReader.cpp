/*
 * Opens a media file for audio reading through FFmpeg, and supplies the factory that hands such
 * readers out behind reference-counted interfaces. open() runs three steps, each needing the one
 * before: openInput() fills m_input and m_info, selectStream() picks m_stream from them, and
 * openDecoder() builds m_decoder for that stream. A failed step leads to close(), so m_open is set
 * only once all three have succeeded. The factory passes its web reader manager to each reader it
 * creates and returns a reader only when it opened.
 */
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

CEkFFmpegAudioReader::~CEkFFmpegAudioReader()
{
    close();
}

EkResult CEkFFmpegAudioReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkAudioFileReader)
        return EkGetInterface(static_cast<IEkAudioFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

bool CEkFFmpegAudioReader::open(const CEkString& path, const SEkAVFileInfo* info,
                                int32_t audioStream, CEkWebReaderManager* webManager)
{
    const CEkByteArray pathText = path.toUtf8();
    // Info supplied by the caller can rule the file out before anything is opened.
    if (info && info->audioStreamCount == 0) {
        ekCritical("%s doesn't contain an audio stream!", pathText.constData());
        return false;
    }
    m_path = path;
    if (!openInput(path, info, webManager) || !selectStream(audioStream) || !openDecoder()) {
        close();
        return false;
    }
    m_open = true;
    return true;
}

bool CEkFFmpegAudioReader::openInput(const CEkString& path, const SEkAVFileInfo* info,
                                     CEkWebReaderManager* webManager)
{
    const CEkByteArray pathText = path.toUtf8();
    const int opened = m_input.open(path, nullptr, webManager);
    if (opened < 0) {
        const char* form = path.startsWith(CEkString(":/"))
                               ? "avformat_open_input() for %s failed due to %s"
                               : "avformat_open_input() failed for %s due to %s";
        ekCritical(form, pathText.constData(), EkAVErrorText(opened).c_str());
        return false;
    }
    AVFormatContext* context = m_input.context();
    const int32_t kind = EkGetAVFileTypeFromPath(path);
    // avformat_find_stream_info() reads packets and may decode some, which costs time, so it runs
    // only when the header alone gives no streams or streams that fail the check. The same check
    // then decides again with the completed parameters.
    if (context->nb_streams == 0 || !EkCheckAVStreams(context, kind, false, true, nullptr)) {
        const int found = avformat_find_stream_info(context, nullptr);
        if (found < 0) {
            ekCritical("avformat_find_stream_info() failed for %s due to %s", pathText.constData(),
                       EkAVErrorText(found).c_str());
            return false;
        }
        if (!EkCheckAVStreams(context, kind, false, true, nullptr)) {
            ekCritical("%s is not a valid media file", pathText.constData());
            return false;
        }
    }
    // No decode test: it would take the first packets, and reading without a
    // seek must start with them. The decoder opened below checks the stream.
    if (info)
        m_info = *info;
    else if (EkGetAVFileInfoFFMpeg(context, true, path, kind, false, true, &m_info, nullptr) !=
             EkOk)
        return false;
    // The caller's count was tested in open(); this catches a file whose info was gathered just
    // above.
    if (m_info.audioStreamCount == 0) {
        ekCritical("%s doesn't contain an audio stream!", pathText.constData());
        return false;
    }
    return true;
}

bool CEkFFmpegAudioReader::selectStream(int32_t audioStream)
{
    // An index past the last audio stream is not an error: it turns into -1, which picks the first
    // audio stream that has a decoder.
    if (audioStream >= m_info.audioStreamCount) {
        ekCritical("Select audio stream index(%d) in invalid, fallback to default stream!",
                   audioStream);
        audioStream = -1;
    }
    AVFormatContext* context = m_input.context();
    int32_t counted = 0;
    // Stops at the first match, and relies on m_stream being null on entry, as close() leaves it.
    for (unsigned i = 0; i < context->nb_streams && !m_stream; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        // The index counts audio streams only: in a file of video, audio, audio, index 1 picks
        // container stream 2. A stream chosen by index is not tested for a decoder here.
        if (audioStream < 0 ? avcodec_find_decoder(stream->codecpar->codec_id) != nullptr
                            : counted == audioStream)
            m_stream = stream;
        ++counted;
    }
    // Still null when no audio stream has a decoder, or when the caller's info counts more audio
    // streams than the file holds.
    return m_stream != nullptr;
}

namespace {

// Whether the file holds moving pictures (a cover picture is none).
bool hasMovingPictures(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return true;
    }
    return false;
}

} // namespace

bool CEkFFmpegAudioReader::openDecoder()
{
    // This result stands unless it is 0. Then a sound file whose stream starts at 353600 in a
    // 1/14112000 time base gets an offset of 25057 microseconds.
    m_startOffset = EkGetStreamStartOffset(m_stream);
    // A sound file starts with its first sample, however late its stream's
    // start: an MP3 encoder's delay puts it 25 ms in, after the samples the
    // decoder drops. Beside pictures a short lead keeps the sound in step.
    if (m_startOffset == 0 && m_stream->start_time != AV_NOPTS_VALUE && m_stream->start_time > 0 &&
        !hasMovingPictures(m_input.context()))
        m_startOffset = av_rescale_q(m_stream->start_time, m_stream->time_base, {1, 1000000});
    const AVCodec* codec = nullptr;
    m_decoder = EkAllocDecoderContext(m_stream, &codec);
    if (!m_decoder)
        return false;
    // Set before avcodec_open2(), which reads the thread count. The packet time base lets the
    // decoder correct timestamps when it drops leading samples.
    m_decoder->thread_count = 1;
    m_decoder->pkt_timebase = m_stream->time_base;
    const int opened = avcodec_open2(m_decoder, codec, nullptr);
    if (opened < 0) {
        ekCritical("avcodec_open2() failed due to %s", EkAVErrorText(opened).c_str());
        return false;
    }
    return true;
}

// Runs after a partly failed open() and again from the destructor, so each step must cope with
// things that were never opened; avcodec_free_context() accepts null and clears the pointer.
void CEkFFmpegAudioReader::close()
{
    clearQueue();
    m_runStart = EkNoTime;
    m_samplesDelivered = 0;
    m_draining = false;
    m_info = SEkAVFileInfo();
    avcodec_free_context(&m_decoder);
    // Points into the format context, so it is dropped before m_input closes.
    m_stream = nullptr;
    m_input.close();
    m_path = CEkString();
    m_open = false;
}

void CEkFFmpegAudioReader::clearQueue()
{
    // The queue owns its frames; clearing the container alone would leak them.
    for (AVFrame* frame : m_queue)
        av_frame_free(&frame);
    m_queue.clear();
}

bool CEkFFmpegAudioReader::HasAudio()
{
    return m_open && m_info.audioStreamCount != 0;
}

EkResult CEkFFmpegAudioReader::GetStreamInfo(SEkAudioStreamInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    if (!m_open)
        return EkErrNotOpen;
    constexpr AVRational kMicroseconds = {1, 1000000};
    // A stream of 441000 ticks in a 1/44100 time base lasts 10000000 microseconds. The container's
    // duration, used when the stream has none, is in that unit already.
    info->duration = m_stream->duration != AV_NOPTS_VALUE
                         ? av_rescale_q(m_stream->duration, m_stream->time_base, kMicroseconds)
                         : m_input.context()->duration;
    // Both come from the stream's parameters, not from a decoded frame.
    info->sampleRate = m_stream->codecpar->sample_rate;
    info->channelCount = m_stream->codecpar->ch_layout.nb_channels;
    info->hasDecoder = false;
    return EkOk;
}

EkResult CEkFFmpegAudioReaderFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkAudioFileReaderFactory)
        return EkGetInterface(static_cast<IEkAudioFileReaderFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkFFmpegAudioReaderFactory::CreateReader(const CEkString& path, const SEkAVFileInfo* info,
                                                   int32_t audioStream, IEkAudioFileReader** reader)
{
    if (!reader)
        return EkErrNullPointer;
    *reader = nullptr;
    // The out pointer is null by now, so a failure below leaves the caller no stale reader.
    auto* created = new CEkFFmpegAudioReader();
    if (!created->open(path, info, audioStream, m_webManager)) {
        created->Release();
        // Every way open() can fail reaches the caller as this one code.
        return EkErrUnexpected;
    }
    *reader = created;
    // The reference from creation passes to the caller, who has to release it.
    return EkOk;
}

EkResult CreateFFmpegAudioReaderFactory(CEkWebReaderManager* webManager,
                                        IEkAudioFileReaderFactory** factory)
{
    // A null out pointer gives EkErrInvalidArg here, whereas CreateReader() answers the same case
    // with EkErrNullPointer.
    if (!factory)
        return EkErrInvalidArg;
    *factory = new CEkFFmpegAudioReaderFactory(webManager);
    return EkOk;
}
