#pragma once

#include "engine/streaming/output/EkLiveWindowContainer.h"

// The container of a toolkit live window widget: hands the widget the
// ready frames on the GUI thread and forwards the point mappings.
class CEkLiveWindowContainerQt : public CEkLiveWindowContainer {
public:
    // The widget records the context as its owner.
    CEkLiveWindowContainerQt(CEkStreamingContext* owner, int32_t kind, CEkLiveWindowWidget* widget);
    // The widget forgets its owner.
    ~CEkLiveWindowContainerQt() override;

    // The frame-ready event gives the ready frame, if any, to the widget.
    void onEvent(CEkEvent* event) override;

    CEkLiveWindowWidget* widget() const override { return m_widget; }
    void getViewSize(int32_t* width, int32_t* height) const override;
    CEkPointF mapCanvasToView(const CEkPointF& point) override;
    CEkPointF mapViewToCanvas(const CEkPointF& point) override;
    CEkPointF mapNormalizedToView(const CEkPointF& point) override;
    CEkPointF mapViewToNormalized(const CEkPointF& point) override;
    void deliverVideoFrame(IEkVideoFrame* frame, int64_t streamTime,
                           CEkStreamingVideoFrameInfo* info) override;
    void setCanvasRect(const SEkRect& rect) override;
    void timelineChanged() override {}

private:
    CEkLiveWindowWidget* const m_widget;
    // The timeline whose playback presented the last frame handed to the
    // widget, 0 for other frames.
    uint32_t m_widgetPlaybackTimelineId = 0;
};
