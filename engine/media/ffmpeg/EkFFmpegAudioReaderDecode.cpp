#include "engine/media/audio/EkAudioBatchDecoding.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>

void CEkFFmpegAudioReader::decodeBatch()
{
    const CEkByteArray pathText = m_path.toUtf8();
    SEkAudioBatchSource source;
    source.context = m_input.context();
    source.stream = m_stream;
    source.decoder = m_decoder;
    source.path = pathText.constData();
    EkDecodeAudioBatch(source, &m_draining, &m_queue);
}

EkResult CEkFFmpegAudioReader::ReadSamples(IEkAudioSamples** samples, int32_t)
{
    if (!samples)
        return EkErrNullPointer;
    *samples = nullptr;
    if (!m_open)
        return EkErrNotOpen;
    // Without a seek the blocks count from 0, a late-starting stream's too
    // (counting from its start, not from time 0, which would stamp its first
    // seconds all 0).
    if (m_runStart == EkNoTime)
        m_runStart = m_startOffset;
    if (m_queue.empty())
        decodeBatch();
    if (m_queue.empty())
        return EkErrEndOfStream;
    AVFrame* frame = m_queue.front();
    m_queue.pop_front();
    const int64_t counted =
        av_rescale_q(m_samplesDelivered, AVRational{1, m_decoder->sample_rate}, {1, 1000000});
    const int64_t timestamp = std::max<int64_t>(counted + m_runStart - m_startOffset, 0);
    m_samplesDelivered += frame->nb_samples;
    const EkResult wrapped =
        EkCreateAudioSamplesFromAVFrame(frame, frame->nb_samples, timestamp, samples);
    av_frame_free(&frame);
    return wrapped;
}

// Samples before the stream's start are an encoder's priming, which the
// decoder drops by itself only when it reads from the file's beginning (Opus
// pre-skip): after a seek to the start they would come through and put the
// sound late.
void CEkFFmpegAudioReader::dropPriming()
{
    for (;;) {
        if (m_queue.empty())
            decodeBatch();
        if (m_queue.empty())
            return;
        AVFrame* frame = m_queue.front();
        const int64_t time = EkAudioFrameTime(frame, m_stream);
        if (time == EkNoTime || time >= m_startOffset || frame->sample_rate <= 0)
            return;
        const int64_t early = av_rescale(m_startOffset - time, frame->sample_rate, 1000000);
        if (early < frame->nb_samples) {
            if (early > 0 && av_frame_make_writable(frame) >= 0) {
                av_samples_copy(frame->extended_data, frame->extended_data, 0, int(early),
                                frame->nb_samples - int(early), frame->ch_layout.nb_channels,
                                static_cast<AVSampleFormat>(frame->format));
                frame->nb_samples -= int(early);
                frame->pts = av_rescale_q(m_startOffset, {1, 1000000}, m_stream->time_base);
            }
            return;
        }
        m_queue.pop_front();
        av_frame_free(&frame);
    }
}

EkResult CEkFFmpegAudioReader::Seek(int64_t time, int32_t)
{
    if (!m_open)
        return EkErrNotOpen;
    clearQueue();
    m_runStart = EkNoTime;
    m_samplesDelivered = 0;
    avcodec_flush_buffers(m_decoder);
    m_draining = false;
    if (!EkSeekAudioInput(m_input.context(), m_stream, std::max<int64_t>(time, -m_startOffset),
                          m_startOffset, m_path.toUtf8().constData()))
        return EkErrUnexpected;
    dropPriming();
    if (m_queue.empty())
        return EkErrEndOfStream;
    const int64_t first = EkAudioFrameTime(m_queue.front(), m_stream);
    m_runStart = first != EkNoTime ? first : std::max<int64_t>(time + m_startOffset, 0);
    return EkOk;
}
