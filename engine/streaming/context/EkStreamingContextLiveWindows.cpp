// The streaming context's live windows: connecting timelines with widgets,
// the preview size, playback, seek and stop requests, and the frames the
// engine hands to the live windows.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/output/EkLiveWindowContainer.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/processor/EkStreamingVideoSizes.h"

namespace {

// Shared by playback, seeking and the proxy size, which each refuse a request that needs a live
// window and has none.
const char* const kNotConnected = "This timeline has not been connected with a live window!";

// The timeline's canvas in its own pixels, centred on the origin, y up.
SEkRect canvasRectOf(const CEkProjTimeline* timeline)
{
    const SEkVideoResolution& video = timeline->getVideoResolution();
    // The conversion to float comes before the division, so odd sizes keep their half pixel. A
    // 1920x1080 timeline gives left -960, top 540, right 960 and bottom -540.
    const float halfWidth = float(video.imageWidth) / 2;
    const float halfHeight = float(video.imageHeight) / 2;
    return SEkRect{-halfWidth, halfHeight, halfWidth, -halfHeight};
}

} // namespace

// The engine is brought up first; if that fails, no existing connection is touched.
bool CEkStreamingContext::connectTimelineWithLiveWindow(CEkProjTimeline* timeline,
                                                        CEkLiveWindowWidget* widget)
{
    return EnsureStreamingEngine() && connectTimelineWithLiveWindowInternal(timeline, widget);
}

// Does the connecting without starting the engine, which is left to the caller. Keeps one window
// per timeline and one timeline per widget by removing whatever either side was connected to
// before.
bool CEkStreamingContext::connectTimelineWithLiveWindowInternal(CEkProjTimeline* timeline,
                                                                CEkLiveWindowWidget* widget)
{
    TimelineEntry* entry = findEntry(timeline);
    if (!entry)
        return false;
    // Connecting the same pair again changes nothing and succeeds. For another widget,
    // removeLiveWindow deletes the old container and also clears entry->container, so no stale
    // pointer is left behind.
    if (entry->container) {
        if (entry->container->widget() == widget)
            return true;
        removeLiveWindow(entry->container->widget());
    }
    // A null widget is a request to disconnect, which the step above has already done.
    if (!widget)
        return true;
    // The widget may still show another timeline. If it shows A and is now given to B, A loses its
    // container here and needs a new connection before it can play in a window.
    removeLiveWindow(widget);

    CEkLiveWindowContainer* container =
        createLiveWindowContainer(this, EkLiveWindowConnectionTimeline, widget);
    // The earlier connections are already gone at this point, so after a failure the timeline
    // stays unconnected.
    if (!container)
        return false;
    attachTimeline(container, timeline);
    container->setCanvasRect(canvasRectOf(timeline));
    // The container is now recorded in three places: the timeline's entry, the map by widget and
    // the map by live window id. removeLiveWindow has to clear all three before it deletes the
    // container.
    entry->container = container;
    m_widgetContainers[widget] = container;
    m_liveWindowIds.insert(container->liveWindowId(), container);
    return true;
}

void CEkStreamingContext::removeLiveWindow(CEkLiveWindowWidget* widget)
{
    // A null widget and an unknown one both end up at end(), so either is ignored.
    const auto found = widget ? m_widgetContainers.find(widget) : m_widgetContainers.end();
    if (found == m_widgetContainers.end())
        return;
    CEkLiveWindowContainer* container = found->second;
    // The id goes first, so that onLiveWindowFrame can no longer find the container once it is
    // being taken apart.
    m_liveWindowIds.erase(container->liveWindowId());
    // Only a timeline connection has an entry pointing back at the container. That pointer must be
    // cleared before the delete below, or the next playback or seek would use a dead container.
    if (container->connectionKind() == EkLiveWindowConnectionTimeline) {
        if (CEkProjTimeline* timeline = container->timeline()) {
            if (TimelineEntry* entry = findEntry(timeline))
                entry->container = nullptr;
            attachTimeline(container, nullptr);
            container->setConnectionKind(EkLiveWindowConnectionNone);
            container->setCanvasRect(SEkRect());
        }
    }
    m_widgetContainers.erase(found);
    delete container;
}

bool CEkStreamingContext::computeProxyVideoResolution(CEkProjTimeline* timeline,
                                                      const TimelineEntry& entry, int32_t proxyMode,
                                                      SEkVideoResolution* resolution)
{
    const SEkVideoResolution& full = timeline->getVideoResolution();
    // Every mode but fitting the live window uses the timeline's full resolution and needs no
    // window.
    if (proxyMode != ProxyModeFitLiveWindow) {
        *resolution = full;
        return true;
    }
    if (!entry.container) {
        ekCritical("%s", kNotConnected);
        return false;
    }
    int32_t viewWidth = 0, viewHeight = 0;
    entry.container->getViewSize(&viewWidth, &viewHeight);
    *resolution = EkProxyVideoResolution(full, viewWidth, viewHeight);
    return true;
}

// The common start of playback and seeking: finds the entry, fills in the resolution and brings up
// the engine. The engine comes last, so a request refused for another reason does not start it.
// Null means the request must be dropped.
CEkStreamingContext::TimelineEntry*
CEkStreamingContext::prepareRequest(CEkProjTimeline* timeline, int32_t proxyMode,
                                    SEkVideoResolution* resolution)
{
    TimelineEntry* entry = findEntry(timeline);
    if (!entry || !computeProxyVideoResolution(timeline, *entry, proxyMode, resolution))
        return nullptr;
    return EnsureStreamingEngine() ? entry : nullptr;
}

bool CEkStreamingContext::playbackTimeline(CEkProjTimeline* timeline, int64_t start, int64_t end,
                                           int32_t proxyMode, uint32_t preload,
                                           uint32_t playbackFlags)
{
    SEkVideoResolution resolution;
    TimelineEntry* entry = prepareRequest(timeline, proxyMode, &resolution);
    if (!entry)
        return false;
    // Still needed after prepareRequest, which insists on a container only in
    // ProxyModeFitLiveWindow; a full-size request gets this far without one.
    if (!entry->container) {
        ekCritical("%s", kNotConnected);
        return false;
    }
    const uint32_t liveWindowId = entry->container->liveWindowId();
    const int32_t id = ensureEngineTimeline(timeline);
    if (id <= 0)
        return false;
    // A negative end means up to the end of the timeline. Zero is not replaced and goes to the
    // engine as it is.
    if (end < 0)
        end = timeline->getDuration();
    // Project timelines keep no time remap: playback runs at the clips' own
    // speeds.
    return m_engine->playbackTimeline(uint32_t(id), start, end, liveWindowId, resolution, preload,
                                      nullptr, playbackFlags);
}

bool CEkStreamingContext::seekTimeline(CEkProjTimeline* timeline, int64_t time, int32_t proxyMode,
                                       uint32_t seekFlags)
{
    SEkVideoResolution resolution;
    TimelineEntry* entry = prepareRequest(timeline, proxyMode, &resolution);
    if (!entry)
        return false;
    // Stays 0 when the caller asks for a seek without a live window. With ProxyModeFitLiveWindow a
    // window is needed even then, since prepareRequest takes its size.
    uint32_t liveWindowId = 0;
    if (!(seekFlags & kSeekWithoutLiveWindow)) {
        if (!entry->container) {
            ekCritical("%s", kNotConnected);
            return false;
        }
        liveWindowId = entry->container->liveWindowId();
    }
    const int32_t id = ensureEngineTimeline(timeline);
    if (id <= 0)
        return false;
    return m_engine->seekTimeline(uint32_t(id), time, liveWindowId, resolution, seekFlags);
}

void CEkStreamingContext::stop(uint32_t flags)
{
    // Bit 0x8 is set on every stop from here, and only the caller's low three bits get through:
    // 0x15 becomes 0x5, and the engine receives 0xD. Without an engine there is nothing to stop.
    if (m_engine)
        m_engine->stop(0x8 | (flags & 0x7));
}

uint32_t CEkStreamingContext::getStreamingEngineState() const
{
    // Asking for the state does not start the engine; 0 is the answer while there is none.
    return m_engine ? m_engine->getState() : 0;
}

void CEkStreamingContext::onLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime,
                                            uint32_t liveWindowId, CEkStreamingVideoFrameInfo* info)
{
    if (!frame)
        return;
    // Set before delivery, so that whoever receives the frame can tell which context it came from.
    frame->SetAttribute("lw-owner", CEkVariant(static_cast<void*>(this)));
    // Held over both the lookup and the delivery. Releasing it in between would let
    // removeLiveWindow delete the container while the frame is being delivered. A frame for an id
    // no longer in the map is dropped.
    const CEkLiveWindowIdMap::ReadLock lock = m_liveWindowIds.readLock();
    if (CEkLiveWindowContainer* container = m_liveWindowIds.find(liveWindowId))
        container->deliverVideoFrame(frame, streamTime, info);
}
