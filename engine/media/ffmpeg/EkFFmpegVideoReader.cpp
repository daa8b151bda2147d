/*
 * Answers the engine's frame requests from one current decoded frame, which is replaced by
 * decoding on, by seeking or by taking a frame from the backward worker. Callers' times count from
 * the start of the video; m_startOffset is added on the way in and taken off again when a frame is
 * wrapped. Seek leaves its frame current for the next GetNextFrame, and the last requested and
 * returned times let a Seek land on the frame just shown. The demuxer and decoder are shared with
 * the worker, so it is reset before a direct seek.
 */
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"

#include "engine/core/thread/EkThread.h"
#include "engine/media/ffmpeg/EkDecodeFrameWorker.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"
#include "engine/media/readers/EkInterruptionRefObject.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/render/frames/EkVideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdlib>

EkResult CEkFFmpegVideoReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFileReader)
        return EkGetInterface(static_cast<IEkVideoFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

int32_t CEkFFmpegVideoReader::GetStreamCount()
{
    return m_open ? m_info.videoStreamCount : 0;
}

// The output is cleared before the open check, so a closed reader leaves default values in it.
// Each index below the stream count gets the same record, that of the decoded stream.
EkResult CEkFFmpegVideoReader::GetStreamInfo(uint32_t index, SEkVideoStreamInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    *info = SEkVideoStreamInfo();
    if (!m_open)
        return EkErrNotOpen;
    if (index >= uint32_t(GetStreamCount()))
        return EkErrInvalidArg;
    *info = m_info.videoStreamInfo;
    return EkOk;
}

// Null when there is no interruption object; seekAndDecode then runs without checking.
const std::atomic<bool>* CEkFFmpegVideoReader::interruptFlag() const
{
    return m_interruption ? &m_interruption->interrupted : nullptr;
}

EkResult CEkFFmpegVideoReader::wrapCurrent(const void* outputSize, int32_t rotation,
                                           IEkVideoFrame** frame)
{
    const AVFrame* decoded = m_current.frame;
    const bool hasAlpha = EkPixelFormatHasAlpha(static_cast<AVPixelFormat>(decoded->format));
    const int32_t turns = EkNormalizeRotation(m_info.videoStreamInfo.displayRotation + rotation);
    AVFrame* scaled = nullptr;
    // A picture scaled for the asked size is on that size's grid: it carries
    // its proxy scale, so a frame that already fits is not drawn again.
    SEkRational proxyScale{1, 1};
    if (const auto* size = static_cast<const SEkVideoResolution*>(outputSize)) {
        // The asked size is upright while the picture is still as stored, so an odd number of
        // quarter turns swaps the sides: 1080x1920 asked of a picture turned once is scaled as
        // 1920x1080.
        const bool sideways = turns % 2 != 0;
        scaled = m_scaler.scaleDown(decoded, int(sideways ? size->imageHeight : size->imageWidth),
                                    int(sideways ? size->imageWidth : size->imageHeight));
        if (scaled && size->proxyScale.num > 0 && size->proxyScale.den > 0)
            proxyScale = size->proxyScale;
    }
    const EkResult wrapped = EkCreateVideoFrameFromAVFrame(
        scaled ? scaled : decoded, turns, hasAlpha, m_convertHighBitDepth, frame, proxyScale);
    // The wrapped frame holds its own reference or copy, so the scaled picture is freed whether or
    // not wrapping worked; without scaling this is a null pointer, which av_frame_free accepts.
    av_frame_free(&scaled);
    if (EkFailed(wrapped))
        return wrapped;
    (*frame)->SetTimestamp(std::max<int64_t>(0, m_current.time - m_startOffset));
    return EkOk;
}

void CEkFFmpegVideoReader::resetWorker()
{
    if (m_worker)
        m_worker->reset();
}

// The worker and its thread are made on the first backward request and kept for later ones. The
// frame it returns becomes the reader's own through setCurrent.
EkResult CEkFFmpegVideoReader::takeBackwardFrame(int64_t time, int64_t tolerance)
{
    if (!m_worker) {
        m_worker = new CEkDecodeFrameWorker(this);
        m_workerThread = new CEkThread;
        m_worker->moveToThread(m_workerThread);
        m_workerThread->start(EkTimeCriticalPriority);
    }
    int64_t frameTime = EkNoTime;
    AVFrame* frame = m_worker->frameForBackwardRequest(time, tolerance, &frameTime);
    if (!frame)
        return EkErrUnexpected;
    setCurrent({frame, frameTime});
    return EkOk;
}

EkResult CEkFFmpegVideoReader::GetFrameAtTime(int64_t time, int64_t tolerance,
                                              const void* outputSize, int32_t rotation,
                                              const SEkVideoReadRequest* request,
                                              IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!m_open)
        return EkErrNotOpen;
    const int64_t a = std::max<int64_t>(time + m_startOffset, 0);
    // The current frame serves again when it lies within the tolerance on either side: with a
    // tolerance of 20000, a frame at 1000000 answers a request for 1015000 without decoding.
    if (m_current.frame && std::llabs(a - m_current.time) <= tolerance)
        return wrapCurrent(outputSize, rotation, frame);
    const uint32_t mode = request ? request->readFlags & 0xFF : 0;
    // In an all-intra file each frame decodes by itself, so backward requests are met by plain
    // seeks without the worker.
    const bool backward = (mode & EkReadBackward) && !m_allIntra;
    EkResult result;
    if (backward) {
        result = takeBackwardFrame(a, tolerance);
    }
    else {
        resetWorker();
        result = seekAndDecode(a, tolerance, mode, interruptFlag());
    }
    if (EkFailed(result)) {
        m_lastRequestTime = m_lastReturnedTime = EkNoTime;
        return result == EkErrInterrupted ? EkErrInterrupted : EkErrUnexpected;
    }
    m_lastRequestTime = a;
    m_lastReturnedTime = m_current.time;
    const EkResult wrapped = wrapCurrent(outputSize, rotation, frame);
    // The worker has moved the shared decoder, so its frame does not tell where decoding stands.
    // Kept as current, it could make seekAndDecode decode on from there instead of seeking.
    if (backward) {
        m_lastRequestTime = m_lastReturnedTime = EkNoTime;
        dropCurrent();
    }
    return EkFailed(wrapped) ? EkErrUnexpected : EkOk;
}

EkResult CEkFFmpegVideoReader::Seek(int64_t time, int64_t tolerance)
{
    if (!m_open)
        return EkErrNotOpen;
    int64_t e = std::max<int64_t>(time + m_startOffset, 0);
    if (m_preloadTarget != EkNoTime) {
        // Once the preload target is reached, the seek does not go back behind the frame already
        // decoded for it. The target is used up by the first Seek.
        if (e >= m_preloadTarget && m_current.frame)
            e = std::max(e, m_current.time);
        m_preloadTarget = EkNoTime;
    }
    else if (m_lastRequestTime == e && m_lastReturnedTime != EkNoTime) {
        // Lands on the frame the last request for this time was given.
        e = m_lastReturnedTime;
    }
    resetWorker();
    const EkResult result = seekAndDecode(e, tolerance, 0, interruptFlag());
    m_lastRequestTime = m_lastReturnedTime = EkNoTime;
    if (EkFailed(result))
        return result == EkErrInterrupted ? EkErrInterrupted : EkErrUnexpected;
    // Makes the next GetNextFrame hand out the frame found here instead of decoding past it.
    m_positioned = true;
    return EkOk;
}

EkResult CEkFFmpegVideoReader::GetNextFrame(const void* outputSize, int32_t rotation,
                                            const SEkVideoReadRequest*, IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!m_open)
        return EkErrNotOpen;
    if (m_positioned) {
        m_positioned = false;
    }
    else {
        // Saved because dropCurrent clears it; a next frame without a time of its own takes this
        // one, or 0 when there is none.
        const int64_t previous = m_current.time;
        dropCurrent();
        SEkDecodedFrame next = decodeNextFrame(EkNoTime, false);
        m_lastRequestTime = m_lastReturnedTime = EkNoTime;
        if (!next.frame)
            return EkErrEndOfStream;
        if (next.time == EkNoTime)
            next.time = previous != EkNoTime ? previous : 0;
        setCurrent(next);
    }
    return EkFailed(wrapCurrent(outputSize, rotation, frame)) ? EkErrUnexpected : EkOk;
}

// seekAndDecode empties the queue, so a cue has to be added after the seek it belongs to. Only the
// front cue is looked at, which makes the order of adding matter.
EkResult CEkFFmpegVideoReader::AddPreloadCue(int64_t time, bool skipBefore, int32_t)
{
    if (!m_open)
        return EkErrNotOpen;
    m_cues.push_back({time, skipBefore});
    return EkOk;
}
