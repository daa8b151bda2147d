/*
 * Drives the video source: it decides which output time comes next and has the clips at that time
 * decoded and submitted. Playback runs as a chain of step events, each producing one frame and
 * posting the next, while seeks wait in a short queue guarded by m_seekMutex. Both end in
 * produceOutputFrame, which submits a frame request, decodes the timeline's clips and repeats this
 * for nested timelines. Each output frame costs a credit from the engine, so a request that
 * produces nothing has to give its credit back.
 */
#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkRunnable.h"
#include "engine/core/thread/EkThreadPool.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/processor/EkStreamingVideoFrameGrabberCallback.h"
#include "engine/streaming/processor/EkStreamingVideoProcessorEvents.h"
#include "engine/streaming/timeline/EkTimelineEffectInventory.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/source/EkVideoSourcePreloader.h"

#include <algorithm>
#include <cmath>

// One clip of a host-memory reader produced on "DecodePool".
class CEkStreamingVideoSource::ClipRunnable : public CEkRunnable {
public:
    ClipRunnable(CEkStreamingVideoSource* source, SEkVideoTrackReaderState& state,
                 const CEkStreamingClip* clip, int32_t trackIndex, int64_t time,
                 int64_t streamingNumber, int64_t sequence)
        : m_source(source), m_state(state), m_clip(clip), m_trackIndex(trackIndex), m_time(time),
          m_streamingNumber(streamingNumber), m_sequence(sequence)
    {
    }
    // Returns 0 when the clip was handed over and 1 when it was interrupted. No nested list is
    // passed, so the pool threads never touch the vector that the source thread fills.
    int32_t run() override
    {
        return m_source->produceClipFrame(m_state, m_clip, m_trackIndex, m_time, m_streamingNumber,
                                          m_sequence, nullptr)
                   ? 0
                   : 1;
    }

private:
    CEkStreamingVideoSource* const m_source;
    // A reference into the timeline's track states. It stays valid because decodeTimelineFrame
    // waits for each runnable before it returns.
    SEkVideoTrackReaderState& m_state;
    const CEkStreamingClip* const m_clip;
    const int32_t m_trackIndex;
    const int64_t m_time;
    const int64_t m_streamingNumber;
    const int64_t m_sequence;
};

SEkRational CEkStreamingVideoSource::outputFrameRate() const
{
    // An unset or invalid rate counts as 30 fps, which also keeps zero out of the divisions below.
    return m_frameRate.num > 0 && m_frameRate.den > 0 ? m_frameRate : SEkRational{30, 1};
}

int64_t CEkStreamingVideoSource::frameDuration() const
{
    const SEkRational rate = outputFrameRate();
    // Rounded to the nearest microsecond: 30/1 gives 33333 and 30000/1001 gives 33367.
    return (int64_t(rate.den) * 1000000 + rate.num / 2) / rate.num;
}

// Taken from the exact rate, not from a rounded frame duration: at 30 fps
// 30 x 33333 us falls short of 1 s, and the frame there would show the
// source frame before the one that starts with it. Rounded down, so a frame
// never reaches a source frame that starts after it.
int64_t CEkStreamingVideoSource::outputFrameTime(int64_t frameIndex) const
{
    const SEkRational rate = outputFrameRate();
    return m_startTime + frameIndex * int64_t(rate.den) * 1000000 / rate.num;
}

// The first output frame at or after the time.
int64_t CEkStreamingVideoSource::outputFrameIndex(int64_t time) const
{
    const SEkRational rate = outputFrameRate();
    const int64_t unit = int64_t(rate.den) * 1000000;
    // Times before the start count as the start. At 30 fps from 0, a time of 50000 scales to
    // 1500000, and rounding up gives frame 2, which starts at 66666.
    const int64_t scaled = std::max<int64_t>(0, time - m_startTime) * rate.num;
    return (scaled + unit - 1) / unit;
}

void CEkStreamingVideoSource::returnCredit()
{
    // Used when a seek has taken a credit but no frame will follow.
    m_engine->requestNextVideoFrame();
}

void CEkStreamingVideoSource::startPlayback(const CEkVideoSourceStartPlaybackEvent& event)
{
    // Earlier playback is stopped before the timeline is looked up, so an invalid id still ends
    // it.
    stopRunning();
    const SEkPlaybackStart& start = event.start;
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(start.timelineId);
    if (!timeline) {
        ekCritical("Invalid timeline id=%u", start.timelineId);
        reportStatus(EkStatusPlaybackNotStarted, 0, CEkString());
        return;
    }
    m_mode = EkVideoSourcePlayback;
    m_stopped = false;
    m_paused = false;
    m_resolution = start.resolution;
    m_frameRate = event.frameRate;
    m_timelineId = start.timelineId;
    timeline->addRef();
    m_timeline = timeline;
    m_targetId = start.targetId;
    // m_startTime stays fixed during playback, as frame times are computed from it and the frame
    // index; m_nextTime moves on with each step.
    m_startTime = m_nextTime = start.start;
    m_frameIndex = 0;
    // An open end plays to the end of the timeline.
    m_endTime = start.end < 0 ? timeline->duration() : start.end;
    m_cutClips.clear();
    if (start.timeMap)
        start.timeMap->addRef();
    m_timeMap = start.timeMap;
    m_flags = start.flags;
    timelineState(m_timelineId, timeline);
    resizeTrackStates();
    SEkTimelineEffectInventory effects;
    timeline->collectEffects(&effects);
    for (const SEkTimelineEffectEntry& entry : effects.entries)
        m_engine->addSourceRegistration(entry.engineEffect);
    // The first frame is produced from an event, not from this call, so that start and later
    // frames take the same path.
    CEkObject::postEvent(this, new CEkEvent(EkVideoSourcePlaybackStepEventType));
}

void CEkStreamingVideoSource::playbackStep()
{
    // The pause is tested first so that a paused source takes no credit. Either way no new step is
    // posted, and the chain rests until another step event arrives.
    if (m_paused || !m_engine->takeVideoCredit())
        return;
    // An interrupted frame ends the chain without an end-of-stream event.
    if (!produceOutputFrame(false))
        return;
    advanceOutputTime();
    if (m_nextTime < m_endTime) {
        CEkObject::postEvent(this, new CEkEvent(EkVideoSourcePlaybackStepEventType));
        return;
    }
    stopRunning();
    if (IEkStreamingEngineComponent* processor = m_engine->components().videoProcessor)
        CEkObject::postEvent(processor->receiver(),
                             new CEkEvent(EkVideoProcessorEndOfStreamEventType));
}

// Without a time map the time comes from the frame index, so rounding does not add up. With one,
// each step adds to the last time, scaled by the segment's speed.
void CEkStreamingVideoSource::advanceOutputTime()
{
    ++m_frameIndex;
    SEkTimeRemapSegment segment;
    if (!m_timeMap) {
        m_nextTime = outputFrameTime(m_frameIndex);
    }
    else if (m_timeMap->findSegment(m_nextTime, &segment) >= 0) {
        const double seconds = double(frameDuration()) / 1000000.0;
        // At 30 fps and a speed of 2 the step is 66666. It is at least 1, so a segment with zero
        // speed still moves forward and playback can reach its end.
        m_nextTime += std::max<int64_t>(1, int64_t(seconds * segment.speed * 1000000.0 + 0.5));
    }
    else {
        m_nextTime += frameDuration();
    }
}

// Jumps ahead when the next frame is less than the delay in front of the output time. At 30 fps
// from 0, with output at 1000000 and a delay of 200000, the nearest frame is 36, so production
// goes on with frame 37 at 1233333.
void CEkStreamingVideoSource::skipForOutputDelay(int64_t delay, int64_t outputTime)
{
    if (outputTime >= m_nextTime) {
        ekCritical("currentTime is less then output time!!");
        return;
    }
    if (m_nextTime - outputTime >= delay)
        return;
    const int64_t duration = frameDuration();
    const int64_t skipped = (outputTime + delay - m_startTime + duration / 2) / duration;
    // A target behind the current index is ignored, so this jump does not repeat frames already
    // produced.
    if (skipped < m_frameIndex)
        return;
    const int64_t timelineDuration = m_timeline ? m_timeline->duration() : 0;
    if (outputFrameTime(skipped + 1) < timelineDuration) {
        m_frameIndex = skipped + 1;
        m_nextTime = outputFrameTime(m_frameIndex);
        return;
    }
    // Past the end of the timeline, the next time becomes that of the last frame starting before
    // it: for a duration of 1000000 at 30 fps from 0, that is frame 29 at 966666.
    m_frameIndex = outputFrameIndex(timelineDuration);
    m_nextTime = outputFrameTime(m_frameIndex - 1);
}

void CEkStreamingVideoSource::seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                                           const SEkVideoResolution& resolution, uint32_t seekFlags)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_seekMutex);
        // At most two seeks wait. With A and B queued, a new C pushes out A, so rapid seeking
        // skips old positions and still ends at the latest one.
        if (m_seeks.size() >= 2)
            m_seeks.pop_front();
        wasEmpty = m_seeks.empty();
        m_seeks.push_back({timelineId, time, targetId, resolution, seekFlags});
        // A reader waiting for web data of the old position gives up, so that
        // the source reaches the new request. Raised with the queue's lock
        // held: the source lowers it as it takes a request, and a raise
        // landing after that would end the new request's own wait.
        m_engine->webReaderManager()->setInterruptWaits(true);
    }
    // Only the request that finds the queue empty posts an event; processSeek posts the next one
    // itself while requests remain.
    if (wasEmpty)
        CEkObject::postEvent(this, new CEkEvent(EkVideoSourceSeekEventType));
}

void CEkStreamingVideoSource::processSeek()
{
    if (m_mode != EkVideoSourceSeek)
        stopRunning();
    m_mode = EkVideoSourceSeek;
    m_stopped = false;
    SEkVideoSeekRequest request;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_seekMutex);
        // The queue is tested first, so a credit is taken only for a request that exists. Without
        // a credit the request stays in the queue.
        if (m_seeks.empty() || !m_engine->takeVideoCredit())
            return;
        request = m_seeks.front();
        m_seeks.pop_front();
        more = !m_seeks.empty();
        m_engine->webReaderManager()->setInterruptWaits(false);
    }
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(request.timelineId);
    if (!timeline) {
        ekCritical("Invalid timeline id=%u", request.timelineId);
        // A frame grab is answered with a null frame, so its caller learns that no picture will
        // come. The lock is held during the call.
        if (request.flags & EkSeekForFrameGrab) {
            IEkStreamingVideoFrameGrabberCallback* grabber = nullptr;
            auto lock = m_engine->readHostFrameCallback(&grabber);
            if (grabber)
                grabber->onVideoFrameGrabbed(nullptr, request.time);
        }
        reportStatus(EkStatusSeekBeforeReady, 0, CEkString());
        returnCredit();
    }
    else {
        m_engine->webReaderManager()->clearPrefetchInterest();
        if (request.timelineId != m_timelineId || timeline != m_timeline) {
            // The track states are reset while the old timeline is still referenced. The new one
            // gets its reference before the old one loses its own, which also covers the same
            // timeline under another id.
            resetAllTrackStates();
            timeline->addRef();
            if (m_timeline)
                m_timeline->release();
            m_timeline = timeline;
            m_timelineId = request.timelineId;
            resizeTrackStates();
        }
        m_nextTime = request.time;
        m_resolution = request.resolution;
        m_targetId = request.targetId;
        m_flags = request.flags;
        // A seek past the end shows nothing and returns its credit; one exactly at the end is
        // still produced.
        if (request.time > timeline->duration())
            returnCredit();
        else
            produceOutputFrame(true);
    }
    if (more)
        CEkObject::postEvent(this, new CEkEvent(EkVideoSourceSeekEventType));
}

bool CEkStreamingVideoSource::produceOutputFrame(bool seek)
{
    const int64_t streamingNumber = m_streamingCounter++;
    // Starting at -1 gives the top operation number 0. The -1 passed as parent sequence marks it
    // as the top level.
    int64_t sequence = -1;
    return runStreamingOperation(m_timeline, m_nextTime, seek, streamingNumber, &sequence, -1, -1);
}

// Numbers the operations depth first through the shared counter: the output timeline is 0, its
// first nested timeline 1, one inside that 2, and the next nested timeline beside the first 3.
bool CEkStreamingVideoSource::runStreamingOperation(CEkStreamingTimeline* timeline, int64_t time,
                                                    bool seek, int64_t streamingNumber,
                                                    int64_t* sequence, int64_t parentSequence,
                                                    int32_t parentTrack)
{
    const int64_t own = ++*sequence;
    const bool topLevel = parentSequence < 0;
    auto* operation = new SEkStreamingOperation;
    operation->setTimeline(timeline);
    operation->topLevel = topLevel;
    operation->streamingNumber = streamingNumber;
    operation->sequenceNumber = own;
    operation->streamTime = time;
    operation->targetId = int32_t(m_targetId);
    operation->resolution = m_resolution;
    operation->seek = seek;
    operation->requestFlags = int32_t(m_flags);
    operation->halfFloatGain = sdrToHdrGain();
    // The request goes out before decodeTimelineFrame submits the first source frame that belongs
    // to it.
    m_engine->submitFrameRequest(operation);
    if (!topLevel)
        m_engine->linkNestedTimeline(streamingNumber, parentSequence, own, parentTrack);

    std::vector<NestedRequest> nested;
    const bool done = decodeTimelineFrame(timeline, time, streamingNumber, own, &nested);
    bool interrupted = !done;
    // The loop runs to its end even after an interruption, because each entry holds a timeline
    // reference that must be released.
    for (const NestedRequest& request : nested) {
        if (!interrupted)
            interrupted =
                !runStreamingOperation(request.timeline, request.time, seek, streamingNumber,
                                       sequence, own, request.trackIndex);
        request.timeline->release();
    }
    return !interrupted;
}

// Decodes the clips at one time on one timeline and returns false if any was interrupted. Nested
// timelines are only collected here; the caller runs them afterwards.
bool CEkStreamingVideoSource::decodeTimelineFrame(CEkStreamingTimeline* timeline, int64_t time,
                                                  int64_t streamingNumber, int64_t sequence,
                                                  std::vector<NestedRequest>* nested)
{
    const bool seeking = m_mode == EkVideoSourceSeek;
    const bool hostFrames =
        seeking ? (m_flags & EkSeekHostFrames) != 0 : (m_flags & EkPlaybackHostFrames) != 0;
    const auto timelineId = uint32_t(timeline->engineTimelineId());
    const bool preload = !(m_flags & EkRequestNoPreload);
    if (preload)
        m_preloader->consume(timelineId, time);
    std::vector<CEkStreamingClip*> clips;
    timeline->getVideoSectionClips(time, &clips);
    SEkVideoSourceTimelineState& tracks = timelineState(timelineId, timeline);
    prepareTrackStates(tracks, clips, time, seeking, hostFrames);
    if (preload)
        m_preloader->plan(timeline, timelineId, time, hostFrames);
    if (!m_decodePool)
        m_decodePool.reset(new CEkThreadPool(std::min(EkGetIdealThreadCount(), 2), "DecodePool"));

    std::vector<CEkRunnable*> runnables;
    std::vector<const CEkStreamingClip*> onThisThread;
    for (const CEkStreamingClip* clip : clips) {
        const int32_t track = clip->ownerTrack ? clip->ownerTrack->index : -1;
        if (track < 0 || size_t(track) >= tracks.tracks.size())
            continue;
        SEkVideoTrackReaderState& state = tracks.tracks[size_t(track)];
        // The pool takes clips whose state is bound and whose reader gives host frames.
        // Slow-motion blends stay on this thread, since they use the GPU and the one shared fade
        // effect.
        if (state.clip == clip && state.videoReader &&
            (state.videoReader->GetReaderKind() & EkReaderKindHostFrames) &&
            !blendsSlowMotion(clip)) {
            auto* runnable =
                new ClipRunnable(this, state, clip, track, time, streamingNumber, sequence);
            runnables.push_back(runnable);
            m_decodePool->start(runnable);
        }
        else {
            onThisThread.push_back(clip);
        }
    }
    bool interrupted = false;
    for (const CEkStreamingClip* clip : onThisThread) {
        const int32_t track = clip->ownerTrack->index;
        if (!produceClipFrame(tracks.tracks[size_t(track)], clip, track, time, streamingNumber,
                              sequence, nested)) {
            interrupted = true;
            break;
        }
    }
    // Waits for all runnables even if a clip on this thread was interrupted, as they still refer
    // to the track states and would outlive them otherwise.
    for (CEkRunnable* runnable : runnables) {
        int32_t result = 0;
        runnable->waitForDone(CEkSyncEvent::kWaitForever, &result);
        interrupted = interrupted || result != 0;
        runnable->release();
    }
    // A seek keeps its readers, so the next seek can use them again.
    if (interrupted || seeking)
        return !interrupted;
    // Runs before the loop below resets the states of clips that have ended.
    reportShortfalls(timeline, tracks);
    // A clip whose last frame this was gives its reader back at once.
    const int64_t nextTime = time + frameDuration();
    for (const CEkStreamingClip* clip : clips) {
        const int32_t track = clip->ownerTrack ? clip->ownerTrack->index : -1;
        if (track >= 0 && size_t(track) < tracks.tracks.size() && clip->effectiveOut <= nextTime &&
            tracks.tracks[size_t(track)].clip == clip)
            resetTrackState(tracks.tracks[size_t(track)]);
    }
    return true;
}

bool CEkStreamingVideoSource::produceClipFrame(SEkVideoTrackReaderState& state,
                                               const CEkStreamingClip* clip, int32_t trackIndex,
                                               int64_t time, int64_t streamingNumber,
                                               int64_t sequence, std::vector<NestedRequest>* nested)
{
    const bool seeking = m_mode == EkVideoSourceSeek;
    // Only playback gives up here on the stop flag; a seek goes on to read its frame.
    if (!seeking && stopFlag())
        return false;
    auto* description = new CEkSourceVideoFrameDesc(clip->mediaType == EkEngineMediaImage, seeking,
                                                    trackIndex, sequence);
    if (clip->propertyValue("videoclip-disable-ambiguous-crop").toBool())
        description->flags |= EkSourceFrameNoAmbiguousCrop;
    CEkVideoFrameRef frame = getClipFrame(state, clip, time, seeking, description, nested);
    bool handedOver = true;
    // An interrupted read counts as not handed over only if the source is also stopping. Otherwise
    // the frame is submitted, even when it is empty. A nested timeline clip submits nothing,
    // because its own operation delivers the picture.
    if (state.lastError == EkErrInterrupted && stopFlag())
        handedOver = false;
    else if (clip->kind != EkEngineClipTimeline)
        m_engine->submitSourceFrame(frame.get(), streamingNumber, time, m_nextTime, description);
    description->release();
    return handedOver;
}
