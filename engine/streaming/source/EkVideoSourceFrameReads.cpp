/*
 * Finds the picture a clip shows at a given timeline time, for seeks and for playback.
 * readClipFrame turns the time into a file position and then picks a path: still images go to
 * m_images, nested timelines are queued for the caller, seeks and reversed clips use
 * readPositionedFrame, and forward playback uses readNextFrames. The video reads share the cached
 * frames and timestamps in the clip's track state, so a wrap or a new read size drops them before
 * reading goes on. A failed video read falls back to the cached frame, which may be empty.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/source/EkVideoSourceImages.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Positioned reads within this distance of the cached frame reuse it.
constexpr int64_t kSeekTolerance = 10000;
// Timestamps that do not advance are dropped this many times in one read.
constexpr int kMaxBackwardDrops = 6;
// Consecutive failed next-frame reads before the clip is given up. The
// reader already skips packets the decoder refuses and resynchronises on the
// next one, so each failure is a run of unreadable data; three in a row
// without a picture between them mean the rest of the file cannot be read,
// and every further try costs another full demux and decode attempt.
constexpr int kMaxReadFailures = 3;
// Read flags of a frame request.
constexpr uint32_t kReadFast = 0x8;
constexpr uint32_t kReadHostFrames = 0x10;

// The frame as a GPU frame: a host frame is uploaded first.
CEkVideoFrameRef onGpu(IEkVideoFrame* frame, IEkVideoEffectResourceManager* manager)
{
    CEkVideoFrameRef gpuFrame;
    if (frame->GetMemoryLocation() == EkMemoryLocationGpu) {
        // The returned ref owns a reference, so the caller's frame needs one of its own here; the
        // upload branch receives a new frame instead.
        frame->AddRef();
        *gpuFrame.receive() = frame;
    }
    else {
        EkUploadVideoFrameToGpu(frame, manager, gpuFrame.receive());
    }
    return gpuFrame;
}

} // namespace

// Blending applies only to clips slower than normal speed that ask for it. decodeTimelineFrame
// uses the same test to keep such clips off the decode pool, so both uses must agree.
bool CEkStreamingVideoSource::blendsSlowMotion(const CEkStreamingClip* clip)
{
    return clip->hasSpeedChange() && clip->getSpeed() < 1.0 &&
           clip->propertyValue("videoclip-enable-blend-slow-motion").toBool();
}

CEkVideoFrameRef CEkStreamingVideoSource::readClipFrame(SEkVideoTrackReaderState& state,
                                                        const CEkStreamingClip* clip, int64_t time,
                                                        bool seeking,
                                                        CEkSourceVideoFrameDesc* description,
                                                        std::vector<NestedRequest>* nested)
{
    CEkVideoFrameRef none;
    // The track state may be bound to another clip than the one asked for. Its reader and cached
    // frames then belong to that clip and cannot serve this one.
    if (state.clip != clip)
        return none;
    refreshClipProperties(state);
    describeClipFrame(state, time, description);
    if (clip->mediaType == EkEngineMediaImage) {
        CEkVideoFrameRef image;
        *image.receive() = m_images->readImageFrame(state, description);
        return image;
    }
    const int64_t position = readPosition(state, time);
    // A nested timeline yields no picture here. Its position is queued with a reference that
    // runStreamingOperation releases once it is through with the entry. Clips run on the pool pass
    // no list, so nothing is queued from there.
    if (clip->kind == EkEngineClipTimeline) {
        CEkStreamingTimeline* timeline =
            m_engine->findEngineTimeline(uint32_t(clip->nestedTimelineId));
        if (timeline && nested) {
            timeline->addRef();
            nested->push_back({timeline, position, clip->ownerTrack->index});
        }
        return none;
    }
    if (!state.videoReader)
        return none;
    description->flags |= EkSourceFrameNeedsConversion;
    const SEkVideoResolution size = readSize(state, *description);
    // Cached frames read at another size are read again at this one.
    const bool resized = size.imageWidth != state.readWidth || size.imageHeight != state.readHeight;
    // Kept so that the next call can tell whether the wanted size has changed.
    state.readWidth = size.imageWidth;
    state.readHeight = size.imageHeight;
    if (resized && seeking)
        state.dropCachedFrames();

    // With this repeat mode, a position below the last requested one is taken as a wrap: after
    // 1990000, a position of 10000 restarts the file. During playback a new size restarts it too,
    // but only if a frame is already cached.
    const bool wrapped = clip->repeatMode == 2 && position < state.lastRequestedPosition;
    if (!seeking && (wrapped || (resized && state.currentFrame))) {
        // Read the file again from the position: it wrapped, or its frames
        // are wanted at another size.
        state.dropCachedFrames();
        state.endOfStream = 0;
        state.cueState = kEkNoTimestamp;
        // The bookkeeping goes back to the clip's in point before playback is started at the
        // position. Reversed clips skip that start because they are read by position further down.
        state.lastRequestedPosition = state.cuePosition = state.cueEnd = clip->trimIn;
        if (!clip->isReversed() &&
            startClipPlayback(state, position, "Interrupted seek video frame to file ") ==
                EkErrNotReady)
            return state.currentFrame;
    }

    SEkVideoReadRequest request;
    // Seeks and playback keep their options in the same m_flags field under different flag names,
    // so the mode has to be tested before a flag is read.
    const bool hostFrames =
        seeking ? (m_flags & EkSeekHostFrames) : (m_flags & EkPlaybackHostFrames);
    if (seeking && (m_flags & EkSeekPrefetchNextSlice))
        request.readFlags |= EkReadPrefetchNextSlice;
    if (!seeking && clip->isReversed())
        request.readFlags |= EkReadBackward;
    if (seeking ? (m_flags & EkRequestNoPreload) : (m_flags & EkPlaybackFastRead))
        request.readFlags |= kReadFast;
    if (hostFrames && state.needsHostFrames)
        request.readFlags |= kReadHostFrames;

    int64_t target = position;
    if (!seeking && (m_flags & EkPlaybackCueAhead)) {
        if (adjustForFastPlayback(state, time, &target) == EkErrNotReady)
            return state.currentFrame;
    }
    // The position is stored without the fast playback adjustment, since the wrap test compares it
    // with the next unadjusted position.
    state.lastRequestedPosition = position;

    // Reversed playback reads by position because readNextFrames accepts only timestamps that
    // increase.
    if (seeking || clip->isReversed())
        return readPositionedFrame(state, target, seeking, size, request);
    CEkVideoFrameRef frame = readNextFrames(state, target, size, request);
    if (state.picturesEnd == kEkNoTimestamp)
        return frame;
    // The end is worked out once, in timeline time, by dividing the remaining file time by the
    // speed: at time 5000000, with 100000 left and a speed of 0.5, the clip ends at 5200000. A
    // target past the last picture would leave a negative rest, which is clamped to zero. A speed
    // of zero or less counts as 1, so the division stays valid.
    if (state.clipEndsAt == kEkNoTimestamp) {
        const double speed = clip->getSpeed() > 0.0 ? clip->getSpeed() : 1.0;
        state.clipEndsAt =
            time + std::max<int64_t>(0, int64_t(double(state.picturesEnd - target) / speed));
    }
    // The clip ends where its pictures do: its last one is not repeated.
    return target < state.picturesEnd ? frame : none;
}

// Reuses the cached frame if its recorded time is close enough to the target, and otherwise asks
// the reader for that time. With the normal tolerance and a cached time of 1000000, a target of
// 1010000 reuses the frame and 1010001 reads again.
CEkVideoFrameRef CEkStreamingVideoSource::readPositionedFrame(SEkVideoTrackReaderState& state,
                                                              int64_t target, bool seeking,
                                                              const SEkVideoResolution& size,
                                                              const SEkVideoReadRequest& request)
{
    const int64_t tolerance = seeking && (m_flags & EkSeekExact) ? 0 : kSeekTolerance;
    if (state.currentFrame && std::llabs(state.currentTimestamp - target) <= tolerance)
        return state.currentFrame;
    CEkVideoFrameRef frame;
    const EkResult result = state.videoReader->GetFrameAtTime(
        target, tolerance, &size, state.extraRotation, &request, frame.receive());
    // The end of the stream and a reader that is not ready are ordinary results and are not
    // logged. An interrupted read also leaves its code in lastError, which produceClipFrame checks
    // together with the stop flag.
    if (EkFailed(result) || !frame) {
        const CEkByteArray path = state.clip->filePath.toUtf8();
        if (result != EkErrEndOfStream && result != EkErrNotReady)
            ekCritical("Failed to seek video frame to file %s, errno=%d", path.constData(),
                       int(result));
        if (result == EkErrInterrupted) {
            ekCritical("Interrupted seek video frame to file %s, errno=0x%x", path.constData(),
                       uint32_t(result));
            state.lastError = result;
        }
        return state.currentFrame;
    }
    state.currentFrame = frame;
    // The requested time is stored, not the frame's own timestamp, so asking again for the same
    // target hits the cache even if the reader returned a neighbouring frame.
    state.currentTimestamp = target;
    return frame;
}

// Reads ahead until the current frame starts after the target, keeping the frame before it. With
// frames at 0, 33333 and 66666 and a target of 40000, all three are read and the one at 33333 is
// returned.
CEkVideoFrameRef CEkStreamingVideoSource::readNextFrames(SEkVideoTrackReaderState& state,
                                                         int64_t target,
                                                         const SEkVideoResolution& size,
                                                         const SEkVideoReadRequest& request)
{
    if (state.endOfStream)
        return state.currentFrame;
    const CEkString& path = state.clip->filePath;
    int drops = 0;
    int failures = 0;
    while (!state.currentFrame || target >= state.currentTimestamp) {
        CEkVideoFrameRef next;
        const EkResult result =
            state.videoReader->GetNextFrame(&size, state.extraRotation, &request, next.receive());
        if (EkSucceeded(result) && next) {
            const int64_t timestamp = next->GetTimestamp();
            // An equal timestamp is dropped as well, because the loop and the blend fraction need
            // strictly increasing times. The count is per call, and the seventh such frame ends
            // the read with the cached frame.
            if (state.currentFrame && timestamp <= state.currentTimestamp) {
                ekCritical("video frame's timestamp has go backward for file %s",
                           path.toUtf8().constData());
                if (++drops > kMaxBackwardDrops)
                    return state.currentFrame;
                continue;
            }
            state.previousFrame = state.currentFrame;
            state.previousTimestamp = state.currentTimestamp;
            state.currentFrame = next;
            state.currentTimestamp = timestamp;
            failures = 0;
            continue;
        }
        if (result == EkErrEndOfStream) {
            // Later calls return the cached frame at once until a restart clears this mark.
            state.endOfStream = 1;
            notePicturesEnd(state, target, false);
        }
        if (result == EkErrEndOfStream || result == EkErrNotReady)
            return state.currentFrame;
        if (result == EkErrInterrupted) {
            state.lastError = result;
            return state.currentFrame;
        }
        // A read that succeeds without giving a frame also arrives here. It counts as a failure,
        // so the loop cannot go on forever on empty results.
        reportStatus(EkStatusPlaybackException, 0, path);
        if (result == EkErrReaderStart)
            m_engine->notifyStreamingError(kEkStreamingErrorRead, path);
        ekCritical("Failed to get next video frame for playback to file %s, errno=0x%x",
                   path.toUtf8().constData(), uint32_t(result));
        if (++failures >= kMaxReadFailures) {
            m_engine->notifyStreamingError(kEkStreamingErrorRead, path);
            ekCritical("We have encounter two many errors while getting next video frame for "
                       "file %s",
                       path.toUtf8().constData());
            state.endOfStream = 1;
            notePicturesEnd(state, target, true);
            return state.currentFrame;
        }
    }
    // No earlier frame exists when the first picture read already starts after the target; that
    // picture is then shown early.
    if (!state.previousFrame)
        return state.currentFrame;
    if (blendsSlowMotion(state.clip)) {
        CEkVideoFrameRef blended = blendSlowMotionFrame(state, target);
        if (blended)
            return blended;
    }
    return state.previousFrame;
}

// Mixes the two frames around the position on the GPU. An empty result is not an error for the
// caller, which then shows the previous frame unblended.
CEkVideoFrameRef CEkStreamingVideoSource::blendSlowMotionFrame(SEkVideoTrackReaderState& state,
                                                               int64_t position)
{
    CEkVideoFrameRef blended;
    IEkVideoEffectResourceManager* manager = gpu().resourceManager();
    if (!manager || state.currentTimestamp <= state.previousTimestamp)
        return blended;
    // The effect is created on first use and kept for later blends.
    if (!m_fadeEffect && EkFailed(EkCreateVideoEffect("video fade", manager, true, &m_fadeEffect)))
        return blended;
    // Decoded frames live in host memory: both go to the GPU to be mixed.
    CEkVideoFrameRef previous = onGpu(state.previousFrame.get(), manager);
    CEkVideoFrameRef current = onGpu(state.currentFrame.get(), manager);
    IEkEffectSettings* settings = nullptr;
    // The settings are created only once both frames are on the GPU, so the early return has none
    // to release.
    if (!previous || !current || EkFailed(m_fadeEffect->CreateSettings(&settings)) || !settings)
        return blended;
    // The weight is the position's share of the gap between the frames: 10000 between frames at 0
    // and 40000 gives 0.25. The timestamp check above rules out a zero gap.
    settings->SetFloatVal(100, float(double(position - state.previousTimestamp) /
                                     double(state.currentTimestamp - state.previousTimestamp)));
    SEkImagePosition geometry;
    current->GetImagePosition(&geometry);
    SEkEffectOutputSpec spec;
    spec.width = geometry.width;
    spec.height = geometry.height;
    current->GetPixelAspectRatio(&spec.pixelAspectRatio);
    current->GetProxyScale(&spec.proxyScale);
    IEkVideoFrame* inputs[] = {previous.get(), current.get()};
    EkRenderVideoEffect(m_fadeEffect, inputs, 2, settings, nullptr, 0, &spec, blended.receive());
    settings->Release();
    return blended;
}
