#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/streaming/processor/EkStreamingVideoFrameGrabberCallback.h"

#include <QImage>

#include <cstdint>
#include <mutex>

class CEkStreamingEngine;

// Renders one frame of an engine timeline into an image by borrowing the
// engine for a seek without a live window, with itself as the engine's host
// frame callback. Lives for one grab, on the GUI thread.
class CEkStreamingImageGrabber : public IEkStreamingVideoFrameGrabberCallback {
public:
    // How long a grab waits for its frame before it gives up.
    static constexpr uint32_t kDefaultWaitLimitMs = 10000;

    explicit CEkStreamingImageGrabber(CEkStreamingEngine* engine,
                                      uint32_t waitLimitMs = kDefaultWaitLimitMs);
    ~CEkStreamingImageGrabber() override;
    CEkStreamingImageGrabber(const CEkStreamingImageGrabber&) = delete;
    CEkStreamingImageGrabber& operator=(const CEkStreamingImageGrabber&) = delete;

    // The frame of the timeline at the time, at the proxy scale of its size;
    // a null image on any failure. The engine is stopped and the timeline's
    // position restored afterwards.
    QImage grab(uint32_t timelineId, int64_t time, const SEkRational& proxyScale,
                uint32_t seekFlags);

    int32_t grabbedPixelFormat() override;
    void onVideoFrameGrabbed(IEkVideoFrame* frame, int64_t streamTime) override;

private:
    QImage seekAndWait(uint32_t timelineId, int64_t time, const SEkRational& proxyScale,
                       uint32_t seekFlags);
    // Waits in slices, delivering this thread's posted events in between, so
    // that work that reaches the engine through them (web media) can finish.
    bool waitForFrame();

    CEkStreamingEngine* const m_engine;
    const uint32_t m_waitLimitMs;
    CEkSyncEvent m_grabbed;
    std::mutex m_mutex;
    IEkVideoFrame* m_frame = nullptr;
};

// A host RGBA frame copied row by row into a premultiplied RGBA image; a
// null image (logged) for no frame or another pixel format.
QImage EkGrabbedFrameToImage(IEkVideoFrame* frame);
