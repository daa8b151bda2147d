/*
 * Moves the held frame to a target time inside a slice. seekInFile opens the slice and asks
 * needsDemuxerSeek whether decoding on from the held frame will do; if not, seekDemuxer
 * repositions the file, and decodeForward then decodes until the held frame is close enough.
 * decodeNextFrame is the common step, used for plain playback too. The demuxer position, the
 * decoder state and the held frame have to agree, so a jump in the file goes together with
 * flush().
 */
#include "engine/media/web/EkWebVideoReader.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>

// Positioning inside the current slice and decoding its frames in order.

namespace {

constexpr AVRational kMicroseconds = {1, 1000000};
// Counted per call; a packet that is accepted in between does not reset the count.
constexpr int kMaxFailedSends = 80;

enum class SendOutcome { Sent, Tolerated, Failed };

// EAGAIN and end of file are logged and let the caller go on receiving.
SendOutcome sendPacket(AVCodecContext* decoder, const AVPacket* packet, const char* path)
{
    const int sent = avcodec_send_packet(decoder, packet);
    if (sent >= 0)
        return SendOutcome::Sent;
    if (sent == AVERROR(EAGAIN)) {
        ekCritical("Encounter AVERROR(EAGAIN) for %s", path);
        return SendOutcome::Tolerated;
    }
    if (sent == AVERROR_EOF) {
        ekCritical("Encounter AVERROR_EOF for %s", path);
        return SendOutcome::Tolerated;
    }
    ekCritical("avcodec_send_packet() failed for %s due to %s", path, EkAVErrorText(sent).c_str());
    return SendOutcome::Failed;
}

} // namespace

bool CEkWebVideoReader::isMpegTsOrFlv() const
{
    const char* name = m_sliceStream.formatContext()->iformat->name;
    return std::strcmp(name, "mpegts") == 0 || std::strcmp(name, "flv") == 0;
}

// Example: a slice starting at 10000000 with an offset of 1400000 and a frame at 216000 ticks of
// 1/90000 gives 10000000 + 2400000 - 1400000 = 11000000. The decoding timestamp stands in when the
// frame has no presentation time.
int64_t CEkWebVideoReader::frameTime(const AVFrame* frame) const
{
    const int64_t ticks = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->pkt_dts;
    if (ticks == AV_NOPTS_VALUE)
        return EkNoTime;
    return m_sliceStream.sliceStart() +
           av_rescale_q(ticks, m_sliceStream.stream()->time_base, kMicroseconds) -
           m_sliceStream.sliceStartOffset();
}

// Takes ownership of the frame and frees the previous one. The slice index is kept with it,
// because a frame from another slice cannot serve as a starting point for decoding on.
void CEkWebVideoReader::holdFrame(AVFrame* frame, int64_t time)
{
    av_frame_free(&m_heldFrame);
    m_heldFrame = frame;
    m_heldSlice = m_sliceStream.sliceIndex();
    m_heldTime = time;
}

void CEkWebVideoReader::dropHeldFrame()
{
    av_frame_free(&m_heldFrame);
    m_heldSlice = -1;
    m_heldTime = EkNoTime;
}

// Without dropping the frame, decodeForward() could stop at once on the picture held before the
// jump.
void CEkWebVideoReader::flush()
{
    m_sliceStream.flushDecoder();
    dropHeldFrame();
}

AVFrame* CEkWebVideoReader::decodeNextFrame()
{
    AVCodecContext* decoder = m_sliceStream.decoder();
    const AVStream* stream = m_sliceStream.stream();
    // An invalid slice has no stream and so reads as already finished.
    if (!decoder || !stream)
        return nullptr;
    const CEkByteArray pathText = m_sliceStream.slicePath().toUtf8();
    const char* path = pathText.constData();
    // Drained at the end of the slice, so that its last frames come out.
    const bool delayed = EkDecoderHoldsFramesBack(decoder);
    AVFrame* frame = av_frame_alloc();
    int failedSends = 0;
    while (frame) {
        // Once draining has begun there is nothing left to read, and further calls only collect
        // the frames still inside the decoder.
        if (!m_sliceStream.isDraining()) {
            const int read = av_read_frame(m_sliceStream.formatContext(), m_packet);
            if (read < 0) {
                if (read != AVERROR_EOF)
                    ekCritical("av_read_frame() failed for %s due to %s", path,
                               EkAVErrorText(read).c_str());
                // A read error ends the slice just as its regular end does. A decoder that holds
                // nothing back has no frames left to give.
                if (!delayed)
                    break;
                // A null packet switches the decoder to draining.
                avcodec_send_packet(decoder, nullptr);
                m_sliceStream.setDraining(true);
            }
            else if (m_packet->stream_index != stream->index) {
                av_packet_unref(m_packet);
                continue;
            }
            else {
                const SendOutcome sent = sendPacket(decoder, m_packet, path);
                av_packet_unref(m_packet);
                if (sent == SendOutcome::Failed) {
                    // A refused packet is skipped, so a few damaged ones do not end the slice.
                    if (++failedSends >= kMaxFailedSends)
                        break;
                    continue;
                }
            }
        }
        const int received = avcodec_receive_frame(decoder, frame);
        if (received == 0)
            return frame;
        // While draining, AVERROR_EOF is the normal end; another error is logged but ends the
        // slice as well.
        if (m_sliceStream.isDraining()) {
            if (received != AVERROR_EOF)
                ekCritical("avcodec_receive_frame() when draining failed for %s due to %s", path,
                           EkAVErrorText(received).c_str());
            break;
        }
        // The decoder needs more input before it can return a picture, so the next packet is read.
        if (received == AVERROR(EAGAIN))
            continue;
        if (received == AVERROR_EOF) {
            ekCritical("Encounter AVERROR_EOF for %s", path);
            break;
        }
        if (received == AVERROR(EINVAL)) {
            ekCritical("Encounter AVERROR(EINVAL) for %s", path);
            break;
        }
        // With reordered frames a decoding error is passed over and reading goes on; without them
        // it ends the slice.
        if (!decoder->has_b_frames) {
            ekCritical("avcodec_receive_frame() failed for %s due to %s", path,
                       EkAVErrorText(received).c_str());
            break;
        }
    }
    av_frame_free(&frame);
    return nullptr;
}

// Decoding on works only forwards, within the same slice and over a short distance. With a frame
// held at 2000000 and an interval of 500000, targets from 2000000 to 2499999 need no seek. The
// slice must be open by then, since its index is compared.
bool CEkWebVideoReader::needsDemuxerSeek(int64_t target) const
{
    return !m_heldFrame || m_heldTime == EkNoTime || m_heldSlice != m_sliceStream.sliceIndex() ||
           target < m_heldTime || target >= m_heldTime + m_keyInterval;
}

// Sends the last key packet at or before the stream target; false when a
// later key packet, the end of the slice or 80 refused packets come first.
bool CEkWebVideoReader::sendKeyPacketAtOrBefore(int64_t streamTarget)
{
    AVFormatContext* context = m_sliceStream.formatContext();
    const AVStream* stream = m_sliceStream.stream();
    const CEkByteArray pathText = m_sliceStream.slicePath().toUtf8();
    const char* path = pathText.constData();
    int failedSends = 0;
    for (;;) {
        const int read = av_read_frame(context, m_packet);
        if (read < 0) {
            if (read != AVERROR_EOF)
                ekCritical("av_read_frame() failed for %s due to %s", path,
                           EkAVErrorText(read).c_str());
            return false;
        }
        // Decoding can start only on a key packet of this stream, so everything before one is
        // skipped.
        const bool candidate =
            m_packet->stream_index == stream->index && (m_packet->flags & AV_PKT_FLAG_KEY);
        const int64_t ticks = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        if (!candidate) {
            av_packet_unref(m_packet);
            continue;
        }
        // Starting here would miss the target, so the caller has to go further back. A key packet
        // without a timestamp cannot be compared and is accepted.
        if (ticks != AV_NOPTS_VALUE && ticks > streamTarget) {
            av_packet_unref(m_packet);
            return false;
        }
        const SendOutcome sent = sendPacket(m_sliceStream.decoder(), m_packet, path);
        av_packet_unref(m_packet);
        // The demuxer now stands right behind the key packet, so decodeNextFrame() carries on with
        // the packets that follow it.
        if (sent != SendOutcome::Failed)
            return true;
        if (++failedSends >= kMaxFailedSends)
            return false;
    }
}

EkResult CEkWebVideoReader::seekDemuxer(int64_t streamTarget, int64_t* position)
{
    AVFormatContext* context = m_sliceStream.formatContext();
    const AVStream* stream = m_sliceStream.stream();
    const CEkByteArray pathText = m_sliceStream.slicePath().toUtf8();
    if (!isMpegTsOrFlv()) {
        flush();
        return EkSeekFrameWithRetry(context, stream->index, *position, pathText.constData())
                   ? EkOk
                   : EkErrUnexpected;
    }
    // Transport streams have no index: seek a second further back each time
    // until a key packet at or before the target starts the decoding.
    const int64_t second = av_rescale_q(1000000, kMicroseconds, stream->time_base);
    const int64_t streamStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The first attempt already starts a second before the target. With a target of 216000, a
    // stream start of 126000 and 90000 ticks to the second, the attempts are at 126000 and 36000;
    // the loop then ends because 36000 lies before the start.
    do {
        flush();
        *position -= second;
        if (!EkSeekFrameWithRetry(context, stream->index, *position, pathText.constData()))
            return EkErrUnexpected;
    } while (!sendKeyPacketAtOrBefore(streamTarget) && *position >= streamStart);
    // Also reached when no key packet was sent; decodeForward() then reads on from wherever the
    // demuxer stands.
    return EkOk;
}

EkResult CEkWebVideoReader::seekInFile(int64_t target, int64_t tolerance, bool interruptible,
                                       bool prefetchNext, uint32_t readFlags)
{
    const EkResult opened = m_sliceStream.openSliceAt(target, interruptible, prefetchNext);
    if (EkFailed(opened))
        return opened;
    const AVStream* stream = m_sliceStream.stream();
    if (!stream)
        return EkErrInvalidSlice;
    const bool demuxerSeek = needsDemuxerSeek(target);
    int64_t position = 0;
    if (demuxerSeek) {
        const AVRational base = stream->time_base;
        const int64_t streamStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // From the file's time line to the stream's: target 11000000 in a slice starting at
        // 10000000 is 90000 ticks of 1/90000, and a stream start of 126000 makes it 216000.
        const int64_t streamTarget =
            av_rescale_q(target - m_sliceStream.sliceStart(), kMicroseconds, base) + streamStart;
        position = streamTarget;
        const int64_t duration = m_sliceStream.streamDuration(stream->index);
        // A seek close to the end may find no packet, so the position stays at least half a second
        // before it. A stream of 180000 ticks starting at 126000 limits it to 180000 + 126000 -
        // 45000 = 261000. streamTarget itself is not limited.
        if (duration != EkNoTime)
            position = std::min(position,
                                duration + streamStart - av_rescale_q(500000, kMicroseconds, base));
        position = std::max<int64_t>(position, 0);
        const EkResult sought = seekDemuxer(streamTarget, &position);
        if (EkFailed(sought))
            return sought;
    }
    return decodeForward(target, tolerance, readFlags, demuxerSeek, position);
}

EkResult CEkWebVideoReader::decodeForward(int64_t target, int64_t tolerance, uint32_t readFlags,
                                          bool demuxerSeek, int64_t position)
{
    const AVStream* stream = m_sliceStream.stream();
    const int64_t second = av_rescale_q(1000000, kMicroseconds, stream->time_base);
    // The tolerance only allows stopping early: for target 1000000 and tolerance 20000, a frame at
    // 960000 is passed over and one at 980000 is taken. If the held frame already fits, nothing is
    // decoded.
    while (!m_heldFrame || m_heldTime + tolerance < target) {
        AVFrame* next = decodeNextFrame();
        // Applies only until a first frame has been decoded. Each round lowers the position, and
        // at 0 the condition fails, so the retries come to an end.
        if (!next && !m_heldFrame && demuxerSeek && isMpegTsOrFlv() && position > 0) {
            // Nothing decodable after the seek point: start a second earlier.
            position = std::max<int64_t>(position - second, 0);
            const CEkByteArray pathText = m_sliceStream.slicePath().toUtf8();
            const int sought = av_seek_frame(m_sliceStream.formatContext(), stream->index, position,
                                             AVSEEK_FLAG_BACKWARD);
            if (sought < 0) {
                ekCritical("av_seek_frame() failed for %s due to %s", pathText.constData(),
                           EkAVErrorText(sought).c_str());
                return EkErrUnexpected;
            }
            flush();
            continue;
        }
        // When the slice ends before the target, its last frame is the answer; it is an error only
        // if there is none.
        if (!next)
            return m_heldFrame && m_heldTime != EkNoTime ? EkOk : EkErrUnexpected;
        const int64_t time = frameTime(next);
        // A frame without a timestamp is given the target time, which also ends the loop.
        holdFrame(next, time != EkNoTime ? time : target);
        // The frame now belongs to m_heldFrame but is still alive, so it can be examined. With
        // this flag the first intra picture decoded is enough, even if it lies well before the
        // target.
        if ((readFlags & EkReadStopAtKeyframe) &&
            (next->pict_type == AV_PICTURE_TYPE_I || next->key_frame))
            break;
    }
    return EkOk;
}
