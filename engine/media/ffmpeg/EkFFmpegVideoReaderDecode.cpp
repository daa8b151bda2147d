/*
 * Moves the demuxer and decoder and turns packets into timed frames. seekAndDecode decides between
 * decoding on and seeking, then pulls frames from decodeNextFrame until the wanted one is current;
 * a frame that turns out too late waits in m_pending and is handed out first by the next call.
 * Frames are owned by whoever holds them last: decodeNextFrame gives its frame away, and
 * setCurrent frees the one it replaces. Times here are microseconds on the stream's own timeline,
 * start offset included.
 */
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/bitstream/EkH264Packets.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace {

constexpr AVRational kMicroseconds = {1, 1000000};
// Limits failed sends in a row and also failed receives within one draining call, so a broken file
// cannot keep the loop going to its end.
constexpr int kMaxFailedSends = 80;
constexpr int64_t kKeyCueWindow = 50000;
constexpr int64_t kWorkerSeekMargin = 100000;
constexpr int64_t kSeekBackoff = 1000000;

} // namespace

// Falls back to the packet's decoding time when the frame has no pts, and to EkNoTime when both
// are missing, which callers replace with a time of their own. At a 1/90000 time base, 180000
// ticks give 2000000.
int64_t CEkFFmpegVideoReader::frameTime(const AVFrame* frame) const
{
    const int64_t ticks = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->pkt_dts;
    if (ticks == AV_NOPTS_VALUE)
        return EkNoTime;
    return av_rescale_q(ticks, m_stream->time_base, kMicroseconds);
}

int64_t CEkFFmpegVideoReader::frameDuration(const AVFrame* frame) const
{
    if (frame->pkt_duration <= 0)
        return 0;
    return av_rescale_q(frame->pkt_duration, m_stream->time_base, kMicroseconds);
}

// Without a pts the packet is taken to lie at the target, which may itself be EkNoTime; the cue
// checks therefore test t first.
bool CEkFFmpegVideoReader::shouldDropPacket(const AVPacket* packet, int64_t target, bool allowSkip)
{
    const int64_t t = packet->pts != AV_NOPTS_VALUE
                          ? av_rescale_q(packet->pts, m_stream->time_base, kMicroseconds)
                          : target;
    const bool key = packet->flags & AV_PKT_FLAG_KEY;
    // A non-reference frame is skipped only when a later one still starts at
    // or before the target: the last frame at or before it is the one shown.
    const int64_t end = t + av_rescale_q(packet->duration, m_stream->time_base, kMicroseconds);
    // With the target at 100000, a non-reference packet covering 33333 to 66666 is dropped, but
    // one ending at 100001 is decoded, since it may be the frame on screen.
    if (target != EkNoTime && packet->duration > 0 && end <= target && allowSkip && !key &&
        EkIsNonReferenceH264Packet(m_stream->codecpar, packet))
        return true;
    // For a cue at 5000000, everything before 4950000 is dropped, and in the last 50000 before the
    // cue only key packets pass. The cue stays queued until a packet at or after its time arrives.
    if (!m_cues.empty() && m_cues.front().skipBefore && t != EkNoTime && t < m_cues.front().time) {
        if (t + kKeyCueWindow < m_cues.front().time || !key)
            return true;
        return false;
    }
    while (!m_cues.empty() && t != EkNoTime && m_cues.front().time <= t)
        m_cues.pop_front();
    return false;
}

// Asks the decoder for a picture first and reads a packet only when it has none, so finished
// pictures come out before more input goes in. The caller owns the returned frame; an empty result
// means the end of input or a failure. Draining lasts across calls, so after the end further calls
// go on emptying the decoder until seekDemuxer flushes it.
SEkDecodedFrame CEkFFmpegVideoReader::decodeNextFrame(int64_t target, bool allowSkip)
{
    if (m_pending.frame) {
        SEkDecodedFrame pending = m_pending;
        m_pending = SEkDecodedFrame();
        return pending;
    }
    const CEkByteArray pathText = m_path.toUtf8();
    const char* path = pathText.constData();
    const bool delayed = EkDecoderHoldsFramesBack(m_decoder);
    AVFrame* frame = av_frame_alloc();
    int failedSends = 0;
    int failedReceives = 0;
    while (frame) {
        const int received = avcodec_receive_frame(m_decoder, frame);
        if (received == 0)
            return {frame, frameTime(frame)};
        if (m_draining) {
            if (received == AVERROR_EOF)
                break;
            ekCritical("avcodec_receive_frame() when draining failed for %s due to %s", path,
                       EkAVErrorText(received).c_str());
            // A frame-threaded decoder reports a broken picture when its
            // turn comes; the pictures still queued behind it are whole, and
            // how many there are depends on the decoder's thread count.
            if (++failedReceives >= kMaxFailedSends)
                break;
            continue;
        }
        if (received == AVERROR(EINVAL)) {
            ekCritical("Encounter AVERROR(EINVAL) for %s", path);
            break;
        }
        if (received == AVERROR_EOF) {
            ekCritical("Encounter AVERROR(AVERROR_EOF) for %s", path);
        }
        else if (received != AVERROR(EAGAIN) && !m_decoder->has_b_frames) {
            ekCritical("avcodec_receive_frame() failed for %s due to %s", path,
                       EkAVErrorText(received).c_str());
            break;
        }
        // The decoder wants input.
        const int read = av_read_frame(m_input.context(), m_packet);
        if (read < 0) {
            if (read != AVERROR_EOF)
                ekCritical("av_read_frame() failed for %s due to %s", path,
                           EkAVErrorText(read).c_str());
            // A decoder that holds nothing back has already given all its pictures; the others
            // need the null packet to release the rest.
            if (!delayed)
                break;
            avcodec_send_packet(m_decoder, nullptr);
            m_draining = true;
            continue;
        }
        if (m_packet->stream_index != m_stream->index ||
            shouldDropPacket(m_packet, target, allowSkip)) {
            // The packet object is reused for each read, so its data is released on the skipped
            // path as well as after sending.
            av_packet_unref(m_packet);
            continue;
        }
        const bool sent = EkSendPacket(m_decoder, m_packet, path);
        av_packet_unref(m_packet);
        if (!sent) {
            if (++failedSends >= kMaxFailedSends)
                break;
            continue;
        }
        // Only failures in a row count: 79 bad packets followed by a good one start the count
        // again.
        failedSends = 0;
    }
    av_frame_free(&frame);
    return {};
}

// Leaves m_current alone, so callers drop or replace it themselves. Rounding down matters at
// coarse time bases: 50000 at 1/30 is 1.5 ticks and seeks to tick 1, where rounding to nearest
// would give 2.
bool CEkFFmpegVideoReader::seekDemuxer(int64_t time, SeekMargin margin)
{
    const AVRational base = m_stream->time_base;
    // Rounded down: an exact seek must not land on the frame after the time.
    int64_t target = av_rescale_q_rnd(time, kMicroseconds, base, AV_ROUND_DOWN);
    if (!m_allIntra) {
        int64_t duration = m_stream->duration;
        if (duration == AV_NOPTS_VALUE && m_input.context()->duration != AV_NOPTS_VALUE)
            duration = av_rescale_q(m_input.context()->duration, kMicroseconds, base);
        if (duration != AV_NOPTS_VALUE) {
            // Keeps the target short of the end: half a second for a direct seek, 100000
            // microseconds for the worker. For a ten-second stream at 1/90000 with no offset, a
            // direct seek goes no further than 900000 - 45000 = 855000 ticks, or 9.5 seconds.
            const int64_t marginTicks = margin == SeekMargin::Direct
                                            ? int64_t(base.den) / (2 * int64_t(base.num))
                                            : av_rescale_q(kWorkerSeekMargin, kMicroseconds, base);
            const int64_t offset = av_rescale_q(m_startOffset, kMicroseconds, base);
            target = std::min(target, duration + offset - marginTicks);
        }
    }
    // Pictures held in the decoder and the pending frame belong to the old position and would come
    // out first after the seek. The flush also lets a drained decoder take packets again, which is
    // why m_draining is cleared with it.
    avcodec_flush_buffers(m_decoder);
    dropPending();
    m_draining = false;
    const CEkByteArray pathText = m_path.toUtf8();
    return EkSeekFrameWithRetry(m_input.context(), m_stream->index, std::max<int64_t>(target, 0),
                                pathText.constData());
}

// Takes ownership of the frame and frees the old one first, so it must not be given the frame that
// is already current.
void CEkFFmpegVideoReader::setCurrent(SEkDecodedFrame decoded)
{
    dropCurrent();
    m_current = decoded;
}

void CEkFFmpegVideoReader::dropCurrent()
{
    av_frame_free(&m_current.frame);
    m_current.time = EkNoTime;
}

void CEkFFmpegVideoReader::dropPending()
{
    av_frame_free(&m_pending.frame);
    m_pending.time = EkNoTime;
}

bool CEkFFmpegVideoReader::seekBefore(int64_t time)
{
    // Demuxers without an exact index (MPEG-TS) and open groups of pictures
    // (whose leading frames need the group before) can start decoding after
    // the time; such a seek is repeated further back.
    for (int64_t backoff = 0;; backoff = backoff ? 2 * backoff : kSeekBackoff) {
        dropCurrent();
        // The step back doubles, so for a time of 10 seconds the tries go to 10, 9, 8 and 6. The
        // search ends once the target is at or below 0, since nothing earlier can be reached.
        const int64_t target = time - backoff;
        if (!seekDemuxer(target, SeekMargin::Direct))
            return false;
        SEkDecodedFrame first = decodeNextFrame(EkNoTime, false);
        // Having no frame is not a failed seek; the current frame stays empty and seekAndDecode
        // settles the outcome.
        if (!first.frame)
            return true;
        if (first.time == EkNoTime)
            first.time = time;
        setCurrent(first);
        if (first.time <= time || target <= 0)
            return true;
    }
}

EkResult CEkFFmpegVideoReader::seekAndDecode(int64_t time, int64_t tolerance, uint32_t readFlags,
                                             const std::atomic<bool>* interrupt)
{
    const bool keyframeStop = (readFlags & EkReadStopAtKeyframe) || m_allIntra;
    // With the default threshold of 1000000 and the current frame at 1000000, a request for
    // 1999999 decodes on and one for 2000000 seeks.
    const bool near = !m_allIntra && m_current.frame && m_current.time <= time &&
                      time < m_current.time + m_forwardThreshold;
    // A cue left from before could make shouldDropPacket throw away packets this search needs.
    m_cues.clear();
    if (!near || keyframeStop) {
        dropCurrent();
        if (keyframeStop ? !seekDemuxer(time, SeekMargin::Direct) : !seekBefore(time))
            return EkErrUnexpected;
    }
    for (;;) {
        if (interrupt && interrupt->load())
            return EkErrInterrupted;
        // The frame on screen at a time is the last one at or before it: a
        // frame within the tolerance is taken, a later one waits its turn.
        if (!keyframeStop && m_current.frame &&
            (m_current.time > time || m_current.time + tolerance >= time))
            return EkOk;
        SEkDecodedFrame next = decodeNextFrame(time, true);
        // Past the end of the video the last decoded frame answers the request; it is an error
        // only if nothing was decoded.
        if (!next.frame)
            return m_current.frame ? EkOk : EkErrUnexpected;
        if (next.time == EkNoTime)
            next.time = time;
        if (!keyframeStop && m_current.frame && next.time > time) {
            m_pending = next;
            return EkOk;
        }
        setCurrent(next);
        // In keyframe mode frames are passed over until an intra picture or key frame comes,
        // whatever its distance from the time.
        if (keyframeStop &&
            (m_current.frame->pict_type == AV_PICTURE_TYPE_I || m_current.frame->key_frame))
            return EkOk;
    }
}
