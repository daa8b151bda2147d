#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/media/capture/EkVideoCaptureFrameGrabber.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/image/EkImageConverter.h"

#include <mutex>

// The grabber's half on "Capture grabber worker": takes the pending frame on
// each posted event, halves large pictures, turns them upright, mirrors and
// crops them as described, and hands the result to the device callback.
class CEkVideoCaptureFrameGrabberWorker : public CEkObject {
public:
    static constexpr uint16_t kFramePendingEvent = 1000;

    explicit CEkVideoCaptureFrameGrabberWorker(CEkVideoCaptureFrameGrabber* grabber);
    ~CEkVideoCaptureFrameGrabberWorker() override;

    // Replaces the pending frame; the caller posts the event that takes it.
    void setPending(IEkVideoFrame* frame, const SEkCapturedFrameDesc& desc);

protected:
    void customEvent(CEkEvent* event) override;

private:
    void process(CEkVideoFrameRef frame, SEkCapturedFrameDesc desc);
    // A new host frame holding the picture at half its size, rounded up to
    // even sides; null when allocating or scaling fails.
    CEkVideoFrameRef halve(IEkVideoFrame* frame, SEkCapturedFrameDesc* desc);
    // A new host frame holding the picture turned upright by its display
    // rotation, mirrored when it is to be flipped and cut to the aspect
    // ratio asked for; null when that fails.
    CEkVideoFrameRef orient(IEkVideoFrame* frame, const SEkCapturedFrameDesc& desc);

    CEkVideoCaptureFrameGrabber* m_grabber;
    SEkImageConverter m_converter;
    std::mutex m_mutex;
    CEkVideoFrameRef m_pending;
    SEkCapturedFrameDesc m_pendingDesc;
};
