#pragma once

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"

#include <cstdint>
#include <mutex>

class CEkLiveWindowWidget;
class CEkProjTimeline;
class CEkStreamingContext;
class CEkStreamingVideoFrameInfo;
struct IEkVideoFrame;

enum EkLiveWindowConnectionKind : int32_t {
    EkLiveWindowConnectionNone = 0,
    EkLiveWindowConnectionTimeline = 1,
};

// One frame on its way to a live window, with one reference to the frame
// and one to its information (which may be null). Moving hands both on;
// destruction releases them.
class CEkLiveWindowFrame {
public:
    CEkLiveWindowFrame() = default;
    // Adds a reference to each.
    CEkLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime, CEkStreamingVideoFrameInfo* info);
    CEkLiveWindowFrame(CEkLiveWindowFrame&& other) noexcept;
    CEkLiveWindowFrame& operator=(CEkLiveWindowFrame&& other) noexcept;
    ~CEkLiveWindowFrame();

    IEkVideoFrame* frame() const { return m_frame; }
    int64_t streamTime() const { return m_streamTime; }
    explicit operator bool() const { return m_frame != nullptr; }
    // The engine timeline whose playback presented the frame, 0 for other
    // frames. A playback owes the viewer every frame; seeking replaces
    // frames on purpose.
    uint32_t playbackTimelineId() const { return m_playbackTimelineId; }
    bool fromPlayback() const { return m_playbackTimelineId != 0; }
    void setPlaybackTimelineId(uint32_t timelineId) { m_playbackTimelineId = timelineId; }

private:
    void reset();

    IEkVideoFrame* m_frame = nullptr;
    int64_t m_streamTime = 0;
    CEkStreamingVideoFrameInfo* m_info = nullptr;
    uint32_t m_playbackTimelineId = 0;
};

// What stands between the engine and one live window widget. Frames come
// in from the engine's threads and park as pending; the frame synchroniser
// moves a pending frame, once the GPU has finished it, to the ready slot and
// posts the frame-ready event, which the bridge delivers here on the GUI
// thread. Each slot keeps only the newest frame; a playback frame replaced
// before it was shown is reported to the engine as dropped.
class CEkLiveWindowContainer : public CEkPlatformEventHandler {
public:
    static constexpr uint16_t kFrameReadyEventType = 1001;

    // Releases the frames still parked; queued events go undelivered.
    ~CEkLiveWindowContainer() override;

    // The base ignores every event.
    void onEvent(CEkEvent* event) override;

    virtual CEkLiveWindowWidget* widget() const = 0;
    // The widget's size in device pixels, each rounded to the nearest integer.
    virtual void getViewSize(int32_t* width, int32_t* height) const = 0;
    virtual CEkPointF mapCanvasToView(const CEkPointF& point) = 0;
    virtual CEkPointF mapViewToCanvas(const CEkPointF& point) = 0;
    virtual CEkPointF mapNormalizedToView(const CEkPointF& point) = 0;
    virtual CEkPointF mapViewToNormalized(const CEkPointF& point) = 0;
    // Engine threads, under the read lock of the live-window-id map. A null
    // frame is ignored.
    virtual void deliverVideoFrame(IEkVideoFrame* frame, int64_t streamTime,
                                   CEkStreamingVideoFrameInfo* info) = 0;
    // The timeline's canvas, or an empty rectangle on disconnection.
    virtual void setCanvasRect(const SEkRect& rect) = 0;
    virtual void timelineChanged() = 0;

    CEkStreamingContext* owner() const { return m_owner; }
    uint32_t liveWindowId() const { return m_liveWindowId; }
    int32_t connectionKind() const { return m_connectionKind; }
    void setConnectionKind(int32_t kind) { m_connectionKind = kind; }
    CEkProjTimeline* timeline() const { return m_timeline; }

    // The frame synchroniser's two steps: take the pending frame out, and
    // store a finished one as ready (replacing an older ready frame).
    CEkLiveWindowFrame takePendingFrame();
    void storeReadyFrame(CEkLiveWindowFrame frame);
    bool hasPendingFrame() const;
    bool hasReadyFrame() const;

protected:
    // Takes the next live window id of the process.
    CEkLiveWindowContainer(CEkStreamingContext* owner, int32_t kind);

    // Parks the frame as pending (replacing an older pending frame) and asks
    // the owner's frame synchroniser to look at this live window.
    void parkPendingFrame(IEkVideoFrame* frame, int64_t streamTime,
                          CEkStreamingVideoFrameInfo* info);
    // GUI thread, on the frame-ready event.
    CEkLiveWindowFrame takeReadyFrame();
    // The frame of the timeline's playback at the stream time was replaced,
    // unshown, by the one at the successor's time: the engine reports it
    // late by their distance, for that timeline.
    void reportDroppedFrame(int64_t streamTime, int64_t successorTime,
                            uint32_t playbackTimelineId) const;

private:
    friend void attachTimeline(CEkLiveWindowContainer* container, CEkProjTimeline* timeline);

    CEkStreamingContext* const m_owner;
    int32_t m_connectionKind;
    const uint32_t m_liveWindowId;
    CEkProjTimeline* m_timeline = nullptr;
    mutable std::mutex m_mutex;
    CEkLiveWindowFrame m_pending;
    CEkLiveWindowFrame m_ready;
};

// A container of the kind for the widget, with the next live window id; null
// for a null widget. The widget records the context as its owner until the
// container is deleted.
CEkLiveWindowContainer* createLiveWindowContainer(CEkStreamingContext* context, int32_t kind,
                                                  CEkLiveWindowWidget* widget);
// Stores the timeline (null detaches it) and, for a timeline, tells the
// container that its timeline changed.
void attachTimeline(CEkLiveWindowContainer* container, CEkProjTimeline* timeline);
// Every live window widget drops a frame that this context delivered.
void EkDropLiveWindowFramesOfContext(CEkStreamingContext* context);

// The live window side installs these: the widget class that containers are
// made for is built above this library.
struct SEkLiveWindowHooks {
    CEkLiveWindowContainer* (*createContainer)(CEkStreamingContext* context, int32_t kind,
                                               CEkLiveWindowWidget* widget) = nullptr;
    void (*dropFramesOfContext)(CEkStreamingContext* context) = nullptr;
};
void EkInstallLiveWindowHooks(const SEkLiveWindowHooks& hooks);
