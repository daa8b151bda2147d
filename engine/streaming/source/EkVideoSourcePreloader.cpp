/*
 * Opens video and image readers ahead of playback and passes them on when their clips start. For a
 * timeline, consume runs first in a frame and creates its state entry; plan then picks upcoming
 * clips, queues requests and posts a batch once the window opens. The worker thread opens readers
 * without holding the queue lock, signalling each request and then the whole batch. Queue,
 * timeline states and batch count are shared by all timelines, so one batch may serve several of
 * them and cancel drops them all. A request that fails just carries no reader.
 */
#include "engine/streaming/source/EkVideoSourcePreloader.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/project/EkClipCallback.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/source/EkVideoReaderPool.h"
#include "engine/streaming/source/EkVideoSourceImages.h"

#include <algorithm>

namespace {

// Batches start at most this long before the first upcoming clip.
constexpr int64_t kPreloadLead = 5000000;
// A later section joins the plan when it starts this soon after the first.
constexpr int64_t kFollowingSectionGap = 500000;
// Windows shorter than about one frame are not worth a batch.
constexpr int64_t kMinimumWindow = 33333;
// Caps a plan at three clips: the following section is added only when at most one clip was taken
// before it, giving 1 + 2.
constexpr size_t kMaxClipsPerSection = 2;
constexpr int32_t kCueFrameCount = 32;

bool isImage(const CEkStreamingClip* clip)
{
    return clip->mediaType == EkEngineMediaImage;
}

// Files and engine resources only: other paths beginning ":" name no file.
bool isPreloadablePath(const CEkString& path)
{
    // ":/a.png" passes as an engine resource, while ":a" and an empty path are refused.
    return !path.isEmpty() &&
           (!path.startsWith(CEkString(":")) || path.startsWith(CEkString(":/")));
}

// A constant speed counts only above 1.0, so 2.0 is fast and 0.5 is not; a speed curve counts
// whatever its values are.
bool playsFast(const CEkStreamingClip* clip)
{
    return (clip->hasSpeedChange() && clip->getSpeed() > 1.0) || clip->isCurveVariableSpeed();
}

} // namespace

void CEkStreamingVideoSourcePreloaderWorker::customEvent(CEkEvent* event)
{
    if (event->type() == kBatchEvent)
        m_preloader->runBatch();
}

CEkVideoSourcePreloader::CEkVideoSourcePreloader(CEkStreamingVideoSource* source)
    : m_source(source), m_worker(new CEkStreamingVideoSourcePreloaderWorker(this)),
      m_thread(new CEkThread)
{
    m_thread->setObjectName("preloader");
    // Events posted to the worker are delivered on the thread it belongs to, so this move is what
    // takes runBatch off the source thread.
    m_worker->moveToThread(m_thread);
    m_thread->start(EkInheritPriority);
}

CEkVideoSourcePreloader::~CEkVideoSourcePreloader()
{
    // Waits out posted batches first, because they use this object and its queued requests. The
    // worker's deletion is then queued on its own thread ahead of quit(), and the join keeps the
    // members alive until that thread has ended.
    cancel();
    m_worker->deleteLater();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

// Takes pending requests of every timeline, not just the one that posted the event. A timeline
// whose requests were opened by another's batch still posts its own later, which finds nothing
// pending and only signals.
void CEkVideoSourcePreloader::runBatch()
{
    std::vector<SEkPreloadRequest*> batch;
    {
        // The lock covers just the snapshot, so the source thread can append while readers open.
        // The raw pointers survive appends because the deque holds unique_ptrs: growing it moves
        // no request.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        for (const auto& request : m_queue) {
            if (request->state == SEkPreloadRequest::Pending)
                batch.push_back(request.get());
        }
    }
    for (SEkPreloadRequest* request : batch) {
        if (!request->path.isEmpty()) {
            if (request->video)
                createVideoReader(*request);
            else
                createImageReader(*request);
        }
        // Reached after a failed open too, otherwise consumeDue would wait forever on this
        // request. The reader must be stored before the signal, since the source thread reads it
        // as soon as the wait returns.
        request->state = SEkPreloadRequest::Done;
        request->done.set();
    }
    // Signalled before the count drops: cancel waits for a count of zero and then resets m_done,
    // so a finished batch cannot set it again after that reset.
    m_done.set();
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        --m_batchesInFlight;
    }
    m_batchFinished.notify_all();
}

void CEkVideoSourcePreloader::createImageReader(SEkPreloadRequest& request)
{
    // A failure leaves the request without reader: the clip opens its own.
    IEkImageFileReader* reader = nullptr;
    // A success code with a null reader is treated as a failure as well.
    if (EkFailed(request.imageFactory->CreateReader(request.path, 0, &reader)) || !reader)
        return;
    request.imageReader = CEkUnknownRef<IEkImageFileReader>::adopt(reader);
    // The reader keeps the decoded image for the clip's first frame.
    IEkVideoFrame* frame = nullptr;
    // Only the decoding is wanted here, so the returned frame is released at once. If decoding
    // fails the reader is still kept and handed over.
    if (EkSucceeded(reader->ReadImage(request.imageSize, request.extraRotation, &frame)) && frame)
        frame->Release();
}

void CEkVideoSourcePreloader::createVideoReader(SEkPreloadRequest& request)
{
    EkVariantMap options;
    // The default of -1 leaves the option out; position 0 is a real start and is passed.
    if (request.preloadPosition >= 0)
        options["preload-time"] = CEkVariant((long long)request.preloadPosition);
    options["reader-enable-hdr-origin-video-frame"] = CEkVariant(true);
    if (!request.cueFrames.isEmpty())
        options["preload-cue-frame-array"] = CEkVariant(request.cueFrames);
    SEkAVFileInfo info;
    // Clips on auxiliary tracks carry no callback, so their readers are created with a null info
    // pointer, as are those whose callback has no info to give.
    const bool haveInfo = request.clipCallback && request.clipCallback->getAVFileInfo(&info);
    IEkVideoFileReader* reader = nullptr;
    if (EkSucceeded(request.videoFactory->CreateReader(request.path, options, m_source,
                                                       haveInfo ? &info : nullptr, &reader)))
        request.videoReader = CEkUnknownRef<IEkVideoFileReader>::adopt(reader);
}

// Advances one timeline's state by at most one window per call. Idle falls through to planning;
// when planning finds nothing worthwhile the state stays Idle and the next call tries again.
void CEkVideoSourcePreloader::plan(CEkStreamingTimeline* timeline, uint32_t timelineId,
                                   int64_t time, bool)
{
    if (m_source->mode() != EkVideoSourcePlayback)
        return;
    // The entry is created by consume, so a timeline that has not been consumed since the last
    // cancel is not planned.
    auto found = m_timelines.find(timelineId);
    if (found == m_timelines.end())
        return;
    SEkPreloadTimelineState* state = &found->second;
    switch (state->state) {
    case SEkPreloadTimelineState::Scheduled:
        // Until windowStart dispatch does nothing, so this branch can run on many frames. If time
        // jumps past the window before the batch was posted, the plan is dropped and a new one is
        // made in a later frame.
        if (time < state->windowEnd)
            dispatch(timelineId, time);
        else
            cancel();
        return;
    case SEkPreloadTimelineState::Running:
        // Past the window's end the batch is waited for; inside it the signal is only polled, so a
        // frame is not held up by readers still opening.
        if (time >= state->windowEnd)
            m_done.wait();
        else if (!m_done.wait(0))
            return;
        state->state = SEkPreloadTimelineState::Finished;
        return;
    case SEkPreloadTimelineState::Finished:
    case SEkPreloadTimelineState::Consumed:
        if (time < state->windowEnd)
            return;
        // The window has passed: start over for what comes next.
        cancel();
        // cancel emptied m_timelines, so the old pointer dangles; the lookup creates a fresh Idle
        // entry.
        state = &m_timelines[timelineId];
        break;
    default:
        break;
    }

    const std::vector<Entry> entries = collectUpcomingClips(timeline, time);
    if (entries.empty())
        return;
    // With time 2000000 and clips at 10000000 and 10300000, the window runs from 5000000 to
    // 10300000. With time 8000000 it starts at 8000000, and the dispatch below posts the batch at
    // once.
    const int64_t windowStart = std::max(time, entries.front().second - kPreloadLead);
    const int64_t windowEnd = entries.back().second;
    // With time 9980000 and a single clip at 10000000, only 20000 remain, so nothing is queued and
    // the clip opens its own reader.
    if (windowEnd - windowStart < kMinimumWindow)
        return;
    for (const Entry& entry : entries) {
        std::unique_ptr<SEkPreloadRequest> request = fillRequest(timelineId, entry);
        if (!request)
            continue;
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(std::move(request));
    }
    // Must follow the queueing and precede the dispatch, because it counts requests that are still
    // pending.
    makeRoom();
    // Set even if no request could be filled, which keeps the same clips from being planned again
    // on each frame of this window.
    state->state = SEkPreloadTimelineState::Scheduled;
    state->windowStart = windowStart;
    state->windowEnd = windowEnd;
    dispatch(timelineId, time);
}

std::vector<CEkVideoSourcePreloader::Entry>
CEkVideoSourcePreloader::collectUpcomingClips(const CEkStreamingTimeline* timeline,
                                              int64_t time) const
{
    std::vector<CEkStreamingClip*> playing;
    timeline->getVideoSectionClips(time, &playing);
    const CEkVideoSourceImages* images = m_source->images();
    // An image also counts as playing when another clip on the same track shows the same file. A
    // video has to be the very same clip, since another clip of that file may start at a different
    // position.
    const auto isPlaying = [&](const CEkStreamingClip* clip) {
        return std::any_of(playing.begin(), playing.end(), [&](const CEkStreamingClip* active) {
            return active->ownerTrack == clip->ownerTrack &&
                   (active == clip || (isImage(clip) && active->filePath == clip->filePath));
        });
    };
    // Skipped clips do not use up the section's limit, so later clips in the list can still be
    // taken.
    const auto take = [&](const std::vector<CEkStreamingClip*>& clips, int64_t start,
                          std::vector<Entry>* entries) {
        size_t taken = 0;
        for (const CEkStreamingClip* clip : clips) {
            if (taken == kMaxClipsPerSection)
                break;
            const bool file = clip->kind == EkEngineClipFile &&
                              (clip->mediaType == EkEngineMediaVideo || isImage(clip));
            if (!file || !isPreloadablePath(clip->filePath) || isPlaying(clip) ||
                (isImage(clip) && images->isCached(clip->filePath)))
                continue;
            entries->emplace_back(clip, start);
            ++taken;
        }
    };

    std::vector<Entry> entries;
    std::vector<CEkStreamingClip*> clips;
    int64_t start = timeline->getNextVideoSection(time, &clips);
    if (start < 0)
        return entries;
    take(clips, start, &entries);
    // This also happens when the section held only cached images or clips that cannot be
    // preloaded. Adding its clips to the playing list keeps one that runs on into the further
    // section from being taken there.
    if (entries.empty() && !clips.empty()) {
        // Everything of the next section plays already: look one further.
        playing.insert(playing.end(), clips.begin(), clips.end());
        start = timeline->getNextVideoSection(start, &clips);
        if (start < 0)
            return entries;
        take(clips, start, &entries);
    }
    if (entries.size() <= 1) {
        // After a section at 10000000, one at 10400000 joins the plan and one at 10500000 does
        // not, as the gap must be below 500000.
        const int64_t following = timeline->getNextVideoSection(start, &clips);
        if (following >= 0 && following - start < kFollowingSectionGap)
            take(clips, following, &entries);
    }
    // One request per image file.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!isImage(it->first))
            continue;
        const CEkString& path = it->first->filePath;
        // The earliest use of the image survives, so its reader is ready for the first clip that
        // needs it. Erasing behind the iterator leaves it valid. Videos keep one request per
        // entry.
        entries.erase(std::remove_if(std::next(it), entries.end(),
                                     [&](const Entry& later) {
                                         return isImage(later.first) &&
                                                later.first->filePath == path;
                                     }),
                      entries.end());
    }
    return entries;
}

std::unique_ptr<SEkPreloadRequest> CEkVideoSourcePreloader::fillRequest(uint32_t timelineId,
                                                                        const Entry& entry) const
{
    const CEkStreamingClip* clip = entry.first;
    if (clip->kind == EkEngineClipTimeline)
        return nullptr;
    auto request = std::make_unique<SEkPreloadRequest>();
    request->timelineId = timelineId;
    request->path = clip->filePath;
    // Without a callback the request gets neither file info nor cue frames.
    request->clipCallback = clip->isOnAuxiliaryTrack() ? nullptr : clip->callback;
    request->video = clip->mediaType == EkEngineMediaVideo;
    request->clipStart = entry.second;
    if (!request->video) {
        IEkImageFileReaderFactory* factory = m_source->images()->factoryForPath(clip->filePath);
        if (!factory) {
            ekWarning("Image Reader Factory is missing!");
            return nullptr;
        }
        request->imageFactory = CEkUnknownRef<IEkImageFileReaderFactory>(factory);
        // With no current timeline the size stays at -1 by -1, and without a track state the extra
        // rotation stays 0.
        const CEkStreamingTimeline* current = m_source->currentTimeline();
        if (current) {
            const SEkFrameSize size = EkComputeImageUploadSize(current->videoResolution());
            request->imageSize[0] = size.width;
            request->imageSize[1] = size.height;
        }
        if (const SEkVideoTrackReaderState* track =
                m_source->trackState(timelineId, clip->ownerTrack->index))
            request->extraRotation = track->extraRotation;
        return request;
    }
    CEkVideoReaderPool& pool = m_source->poolForPath(clip->filePath);
    // Has to come before the factory check, which otherwise could reject a pool whose factory was
    // still to be set up.
    m_source->ensureReaderFactories();
    if (!pool.factory())
        return nullptr;
    request->pool = &pool;
    request->videoFactory = CEkUnknownRef<IEkVideoFileReaderFactory>(pool.factory());
    // A clip entered at its sequence start begins at its trim point; any other entry is mapped to
    // a file position and clamped to 0, since a negative value would drop the preload option.
    request->preloadPosition = clip->effectiveIn == clip->sequenceIn
                                   ? clip->trimIn
                                   : std::max<int64_t>(0, clip->getFilePosition(clip->effectiveIn));
    // The callback test is a precondition of buildCueFrames, which uses the clip's callback
    // unchecked.
    if ((m_source->requestFlags() & EkPlaybackCueAhead) && request->clipCallback && playsFast(clip))
        request->cueFrames = buildCueFrames(clip, request->preloadPosition);
    return request;
}

// Any failure yields an empty string, and createVideoReader then opens the reader without cue
// frames.
CEkString CEkVideoSourcePreloader::buildCueFrames(const CEkStreamingClip* clip,
                                                  int64_t preloadPosition) const
{
    IEkAVFileExtraInfo* extra = nullptr;
    SEkAVFileInfo info;
    if (!clip->callback->getKeyframeInfo(true, &extra) || !extra)
        return {};
    // Adopted before the next early return so that the reference is released on that path too.
    const auto keyframes = CEkUnknownRef<IEkAVFileExtraInfo>::adopt(extra);
    if (!clip->callback->getAVFileInfo(&info))
        return {};
    // Local copies, because the call below gets pointers to them; the request's own position stays
    // as it was.
    int64_t streamTime = clip->effectiveIn;
    int64_t position = preloadPosition;
    std::vector<int64_t> cues;
    if (!m_source->buildCueFrames(clip, keyframes.get(), &info.videoStreamInfo, &streamTime,
                                  &position, kCueFrameCount, &cues))
        return {};
    std::string text;
    // Cues 0, 40000 and 80000 become "0|40000|80000".
    for (size_t i = 0; i < cues.size(); ++i)
        text += (i ? "|" : "") + std::to_string(cues[i]);
    return CEkString(text.c_str());
}

void CEkVideoSourcePreloader::makeRoom()
{
    std::map<CEkVideoReaderPool*, int32_t> videoRequests;
    int32_t imageRequests = 0;
    // Read without the queue lock: the worker never changes the deque itself, and the request
    // state it writes is atomic.
    for (const auto& request : m_queue) {
        if (request->state != SEkPreloadRequest::Pending)
            continue;
        if (request->video)
            ++videoRequests[request->pool];
        else
            ++imageRequests;
    }
    for (const auto& [pool, count] : videoRequests) {
        // With 3 idle, 2 in use, 2 requested and a capacity of 6, the excess is 1 and one idle
        // reader goes. Readers in use are not evicted, so a busy pool may still lack room at
        // hand-over.
        const int32_t excess = pool->idleCount() + pool->inUseCount() + count - pool->capacity();
        pool->evictIdle(std::min(pool->idleCount(), std::max(excess, 0)));
    }
    m_source->images()->makeRoomForPreloads(imageRequests);
}

void CEkVideoSourcePreloader::dispatch(uint32_t timelineId, int64_t time)
{
    SEkPreloadTimelineState& state = m_timelines[timelineId];
    if (state.state != SEkPreloadTimelineState::Scheduled || time < state.windowStart)
        return;
    // Reset before posting, or the signal of an earlier batch would pass for this one.
    m_done.reset();
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        // Counted before the event is posted, so cancel cannot see zero while a batch is waiting
        // in the worker's event queue.
        ++m_batchesInFlight;
    }
    CEkObject::postEvent(m_worker,
                         new CEkEvent(CEkStreamingVideoSourcePreloaderWorker::kBatchEvent));
    state.state = SEkPreloadTimelineState::Running;
}

void CEkVideoSourcePreloader::consume(uint32_t timelineId, int64_t time)
{
    // Creates an Idle entry on first use, which is what lets plan start working on this timeline.
    SEkPreloadTimelineState& state = m_timelines[timelineId];
    if (state.state == SEkPreloadTimelineState::Running) {
        // While the batch runs, only clips that have started are handed over; the state stays
        // Running until plan sees the batch signal or the window ends.
        if (time < state.windowEnd) {
            consumeDue(timelineId, time);
            return;
        }
        m_done.wait();
        state.state = SEkPreloadTimelineState::Finished;
    }
    // No clip in the plan starts after windowEnd, so from that time on nothing is left and the
    // requests can be freed.
    if (state.state == SEkPreloadTimelineState::Finished && consumeDue(timelineId, time)) {
        state.state = SEkPreloadTimelineState::Consumed;
        removeRequests(timelineId);
    }
}

bool CEkVideoSourcePreloader::consumeDue(uint32_t timelineId, int64_t time)
{
    bool nothingLeft = true;
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it) {
        SEkPreloadRequest& request = **it;
        if (request.timelineId != timelineId || request.state == SEkPreloadRequest::HandedOver)
            continue;
        // At 10000000, with clips at 10000000 and 10300000, the first is handed over and the
        // second makes the result false.
        if (time < request.clipStart) {
            nothingLeft = false;
            continue;
        }
        // Waits for this reader alone, not the batch; a clip that is due blocks the source thread
        // until its reader has been opened or has failed.
        request.done.wait();
        installPreloadedReader(request);
        request.state = SEkPreloadRequest::HandedOver;
    }
    return nothingLeft;
}

// Failed requests hold no reader and pass through without a warning.
void CEkVideoSourcePreloader::installPreloadedReader(SEkPreloadRequest& request)
{
    if (request.videoReader && !request.pool->addIdle(request.path, request.videoReader.get()))
        ekWarning("There is no enough room in video reader manager for the preloaded video file "
                  "reader!");
    if (request.imageReader &&
        !m_source->images()->installPreloadedReader(request.path, request.imageReader.get()))
        ekWarning("There is no enough room in image reader cache for the preloaded image file "
                  "reader!");
    // The request's references are dropped even if the reader was refused, so it is not held until
    // the request is removed.
    request.videoReader.reset();
    request.imageReader.reset();
}

void CEkVideoSourcePreloader::removeRequests(uint32_t timelineId)
{
    // Another timeline's batch may be taking its snapshot of the queue at this moment.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [&](const std::unique_ptr<SEkPreloadRequest>& request) {
                                     return request->timelineId == timelineId;
                                 }),
                  m_queue.end());
}

void CEkVideoSourcePreloader::cancel()
{
    {
        std::unique_lock<std::mutex> lock(m_batchMutex);
        // The worker holds raw pointers into the queue, so clearing it before the count reaches
        // zero would free requests in use. Returns at once when no batch is out.
        m_batchFinished.wait(lock, [&] { return m_batchesInFlight == 0; });
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    // Drops the states of all timelines, so references or pointers into the map must not be used
    // after this call.
    m_timelines.clear();
    m_done.reset();
}
