/*
 * Carries frames from the engine's threads to the GUI thread through two slots, pending and ready,
 * guarded by one mutex. A new frame is swapped into its slot, and the one it replaces is released
 * and, if it came from playback, reported as dropped once the mutex is free. A frame object owns
 * its references and is only moved, so a frame sits in one place at a time. Widget-specific work
 * is reached through hooks that must be installed before containers can be made.
 */
#include "engine/streaming/output/EkLiveWindowContainer.h"

#include "engine/core/kernel/EkObject.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/processor/EkStreamingVideoFrameInfo.h"
#include "engine/streaming/processor/EkVideoFrameSynchronizer.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Ids start at 1 and grow by one per container; the atomic keeps them distinct without a lock.
std::atomic<uint32_t> g_nextLiveWindowId{1};
// Both hooks are null at first: until they are installed, creation returns null and dropping
// frames does nothing.
SEkLiveWindowHooks g_hooks;

} // namespace

CEkLiveWindowFrame::CEkLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime,
                                       CEkStreamingVideoFrameInfo* info)
    : m_frame(frame), m_streamTime(streamTime), m_info(info)
{
    if (m_frame)
        m_frame->AddRef();
    if (m_info)
        m_info->addRef();
}

CEkLiveWindowFrame::CEkLiveWindowFrame(CEkLiveWindowFrame&& other) noexcept
    : m_frame(std::exchange(other.m_frame, nullptr)), m_streamTime(other.m_streamTime),
      m_info(std::exchange(other.m_info, nullptr)),
      m_playbackTimelineId(std::exchange(other.m_playbackTimelineId, 0))
{
}

CEkLiveWindowFrame& CEkLiveWindowFrame::operator=(CEkLiveWindowFrame&& other) noexcept
{
    if (this != &other) {
        // Gives up the references held so far, which would otherwise leak when overwritten. The
        // self-assignment test keeps this from releasing the very frame being moved.
        reset();
        m_frame = std::exchange(other.m_frame, nullptr);
        m_streamTime = other.m_streamTime;
        m_info = std::exchange(other.m_info, nullptr);
        m_playbackTimelineId = std::exchange(other.m_playbackTimelineId, 0);
    }
    return *this;
}

CEkLiveWindowFrame::~CEkLiveWindowFrame()
{
    reset();
}

void CEkLiveWindowFrame::reset()
{
    // Each reference is checked by itself, as either pointer may be null. The stream time is left
    // alone, since it means something only with a frame.
    if (m_frame)
        m_frame->Release();
    if (m_info)
        m_info->release();
    m_frame = nullptr;
    m_info = nullptr;
    m_playbackTimelineId = 0;
}

CEkLiveWindowContainer::CEkLiveWindowContainer(CEkStreamingContext* owner, int32_t kind)
    : m_owner(owner), m_connectionKind(kind), m_liveWindowId(g_nextLiveWindowId.fetch_add(1))
{
}

CEkLiveWindowContainer::~CEkLiveWindowContainer() = default;

void CEkLiveWindowContainer::onEvent(CEkEvent*) {}

void CEkLiveWindowContainer::parkPendingFrame(IEkVideoFrame* frame, int64_t streamTime,
                                              CEkStreamingVideoFrameInfo* info)
{
    CEkLiveWindowFrame parked(frame, streamTime, info);
    // Playback frames come only while the engine plays them. The frame keeps
    // its playback's timeline: a report of its loss may come only after
    // that playback has stopped, when the engine plays nothing.
    const CEkStreamingEngine* engine = m_owner->engine();
    if (engine && engine->state() == EkStreamingEnginePlayback)
        parked.setPlaybackTimelineId(engine->currentTimelineId());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With A pending and B arriving, the slot now holds B and `parked` holds A.
        std::swap(m_pending, parked);
    }
    // The replaced frame, if any, goes with `parked` outside the mutex.
    if (parked.fromPlayback())
        reportDroppedFrame(parked.streamTime(), streamTime, parked.playbackTimelineId());
    // Posted after the swap, so whoever handles the event can find the frame in its slot. It
    // carries the window's id, not a pointer to the container.
    CEkObject::postEvent(m_owner->frameSynchronizer(),
                         new CEkVideoFrameSynchronizerVideoFrameEvent(m_liveWindowId));
}

CEkLiveWindowFrame CEkLiveWindowContainer::takePendingFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The move constructor nulls the slot's pointers, which leaves it empty. The returned object
    // is built before the lock is released.
    return std::move(m_pending);
}

void CEkLiveWindowContainer::storeReadyFrame(CEkLiveWindowFrame frame)
{
    // Read before the swap: afterwards `frame` is the replaced one, and this time is needed as its
    // successor's.
    const int64_t streamTime = frame.streamTime();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_ready, frame);
    }
    // False when the slot was empty too, as an empty frame has timeline id 0.
    if (frame.fromPlayback())
        reportDroppedFrame(frame.streamTime(), streamTime, frame.playbackTimelineId());
}

CEkLiveWindowFrame CEkLiveWindowContainer::takeReadyFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_ready);
}

void CEkLiveWindowContainer::reportDroppedFrame(int64_t streamTime, int64_t successorTime,
                                                uint32_t playbackTimelineId) const
{
    CEkStreamingEngine* engine = m_owner ? m_owner->engine() : nullptr;
    if (!engine)
        return;
    // A successor that is not later (a new start) still cost a frame.
    const int64_t milliseconds = EkRescaleRounded(successorTime - streamTime, 1, 1000);
    // A playback frame at 80000 replaced by one at 120000 is reported as 40 ms late. A successor
    // at an earlier time gives a negative distance, which is raised to 1.
    engine->notifyVideoFrameDropped(std::max<int64_t>(1, milliseconds), playbackTimelineId);
}

bool CEkLiveWindowContainer::hasPendingFrame() const
{
    // The answer holds only for the moment of the lock; another thread may fill or empty the slot
    // right after.
    std::lock_guard<std::mutex> lock(m_mutex);
    return bool(m_pending);
}

bool CEkLiveWindowContainer::hasReadyFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return bool(m_ready);
}

CEkLiveWindowContainer* createLiveWindowContainer(CEkStreamingContext* context, int32_t kind,
                                                  CEkLiveWindowWidget* widget)
{
    if (!widget || !g_hooks.createContainer)
        return nullptr;
    return g_hooks.createContainer(context, kind, widget);
}

void attachTimeline(CEkLiveWindowContainer* container, CEkProjTimeline* timeline)
{
    // Stored before the notification, so timelineChanged() can already read the new timeline.
    // Detaching stores null and notifies nobody.
    container->m_timeline = timeline;
    if (timeline)
        container->timelineChanged();
}

void EkDropLiveWindowFramesOfContext(CEkStreamingContext* context)
{
    if (g_hooks.dropFramesOfContext)
        g_hooks.dropFramesOfContext(context);
}

void EkInstallLiveWindowHooks(const SEkLiveWindowHooks& hooks)
{
    // Replaces both hooks together, without a lock.
    g_hooks = hooks;
}
