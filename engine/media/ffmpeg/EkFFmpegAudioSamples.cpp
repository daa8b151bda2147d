/*
 * Presents a decoded FFmpeg audio frame through the engine's sample-buffer interface. The creating
 * function checks the frame, clones it and gives the clone to a wrapper, which frees it in its
 * destructor. The buffer pointers handed out lead into that clone, so they are good only while the
 * wrapper lives.
 */
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>

namespace {

// Samples that live in a clone of a decoded frame.
class CEkFFMpegAudioSamples : public CEkBaseAudioSamples {
public:
    CEkFFMpegAudioSamples(AVFrame* frame, int32_t sampleCount)
        : CEkBaseAudioSamples(frame->format, frame->sample_rate, sampleCount,
                              EkChannelCount(frame->ch_layout)),
          m_frame(frame)
    {
    }

    EkResult GetSampleBuffers(SEkAudioSampleBuffers* buffers) override
    {
        if (!buffers)
            return EkErrNullPointer;
        std::memset(buffers, 0, sizeof *buffers);
        // Planar formats keep one plane per channel, the others a single plane with all channels
        // interleaved: planar stereo fills planes 0 and 1, interleaved stereo only plane 0. The
        // memset above leaves the unused planes null.
        const int planes = EkIsPlanarSampleFormat(GetSampleFormat()) ? GetChannelCount() : 1;
        for (int i = 0; i < planes && i < EkMaxAudioPlanes; ++i)
            buffers->planes[i] = m_frame->extended_data[i];
        // FFmpeg sets only the first line size for audio, since all planes of a frame are equally
        // long.
        buffers->lineSize = m_frame->linesize[0];
        return EkOk;
    }

private:
    ~CEkFFMpegAudioSamples() override { av_frame_free(&m_frame); }

    AVFrame* m_frame;
};

} // namespace

EkResult EkCreateAudioSamplesFromAVFrame(const AVFrame* frame, int32_t sampleCount,
                                         int64_t timestamp, IEkAudioSamples** samples)
{
    if (!frame || !samples)
        return EkErrNullPointer;
    // The engine's sample formats share FFmpeg's numbers, so a range check is enough. FFmpeg
    // numbers its 64-bit integer formats after DBLP, so they are refused here.
    if (frame->format < EK_SAMPLE_FMT_U8 || frame->format > EK_SAMPLE_FMT_DBLP) {
        ekCritical("Sample format(%d) of AVFrame is not supported!", frame->format);
        return EkErrInvalidArg;
    }
    if (frame->sample_rate == 0 || EkChannelCount(frame->ch_layout) == 0) {
        ekCritical("Invalid AVFrame!");
        return EkErrInvalidArg;
    }
    AVFrame* clone = av_frame_clone(frame);
    if (!clone) {
        ekCritical("Failed to clone AVFrame!");
        return EkErrOutOfMemory;
    }
    auto* buffer = new CEkFFMpegAudioSamples(clone, sampleCount);
    buffer->SetActualSampleCount(sampleCount);
    buffer->SetTimestamp(timestamp);
    *samples = buffer;
    return EkOk;
}
