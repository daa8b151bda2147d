/*
 * Links one widget to the frame hand-over of the base container. Frames the engine delivers are
 * parked through the base; when the frame-ready event comes, the ready frame is taken out and
 * given to the widget, which paints it later. The widget is not owned and is used without null
 * checks up to the destructor, so it must be valid for the container's whole life.
 */
#include "engine/streaming/livewindow/EkLiveWindowContainerQt.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <cmath>

CEkLiveWindowContainerQt::CEkLiveWindowContainerQt(CEkStreamingContext* owner, int32_t kind,
                                                   CEkLiveWindowWidget* widget)
    : CEkLiveWindowContainer(owner, kind), m_widget(widget)
{
    m_widget->setOwnerContext(owner);
}

CEkLiveWindowContainerQt::~CEkLiveWindowContainerQt()
{
    m_widget->setOwnerContext(nullptr);
}

void CEkLiveWindowContainerQt::onEvent(CEkEvent* event)
{
    if (event->type() != kFrameReadyEventType)
        return;
    // The widget is called with the container's mutex released.
    const CEkLiveWindowFrame ready = takeReadyFrame();
    // An event may find the slot empty, since an earlier one can already have taken the newest
    // frame.
    if (!ready)
        return;
    // Frames come faster than the widget paints: the one it still holds is lost.
    if (m_widgetPlaybackTimelineId != 0 && m_widget->hasUnshownVideoFrame())
        reportDroppedFrame(m_widget->videoFrameStreamTime(), ready.streamTime(),
                           m_widgetPlaybackTimelineId);
    // The widget adds its own reference; `ready` gives up its one on return.
    m_widget->setVideoFrame(ready.frame(), ready.streamTime());
    // Updated last: the drop check above needs the timeline of the frame being replaced.
    m_widgetPlaybackTimelineId = ready.playbackTimelineId();
}

void CEkLiveWindowContainerQt::getViewSize(int32_t* width, int32_t* height) const
{
    // Widget sizes are device independent: a width of 333 at ratio 1.5 is 499.5, which rounds to
    // 500.
    const qreal ratio = m_widget->devicePixelRatioF();
    *width = int32_t(std::lround(m_widget->width() * ratio));
    *height = int32_t(std::lround(m_widget->height() * ratio));
}

CEkPointF CEkLiveWindowContainerQt::mapCanvasToView(const CEkPointF& point)
{
    return m_widget->mapCanvasToView(point);
}

CEkPointF CEkLiveWindowContainerQt::mapViewToCanvas(const CEkPointF& point)
{
    return m_widget->mapViewToCanvas(point);
}

CEkPointF CEkLiveWindowContainerQt::mapNormalizedToView(const CEkPointF& point)
{
    return m_widget->mapNormalizedToView(point);
}

CEkPointF CEkLiveWindowContainerQt::mapViewToNormalized(const CEkPointF& point)
{
    return m_widget->mapViewToNormalized(point);
}

void CEkLiveWindowContainerQt::deliverVideoFrame(IEkVideoFrame* frame, int64_t streamTime,
                                                 CEkStreamingVideoFrameInfo* info)
{
    if (frame)
        parkPendingFrame(frame, streamTime, info);
}

void CEkLiveWindowContainerQt::setCanvasRect(const SEkRect& rect)
{
    m_widget->setCanvasRect(rect);
}
