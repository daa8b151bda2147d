/*
 * Seeks an engine timeline and turns the frame that comes back through the host callback into a
 * QImage. grab stops the engine, registers itself and runs seekAndWait, then stops the engine
 * again before it unregisters. The frame passes from onVideoFrameGrabbed through m_frame, guarded
 * by the mutex, and m_grabbed tells the waiting thread to take it over with its reference. While
 * waiting, that thread keeps delivering events, so other code can run in the middle of a grab.
 */
#include "engine/streaming/output/EkStreamingImageGrabber.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <QCoreApplication>

#include <chrono>
#include <cstring>
#include <utility>

namespace {

// A seek that hands its frame to the host frame callback.
constexpr uint32_t kSeekToHostCallback = 0x1;
// Also the longest that posted events sit undelivered during one slice of the wait.
constexpr uint32_t kWaitSliceMs = 10;

} // namespace

CEkStreamingImageGrabber::CEkStreamingImageGrabber(CEkStreamingEngine* engine, uint32_t waitLimitMs)
    : m_engine(engine), m_waitLimitMs(waitLimitMs)
{
}

CEkStreamingImageGrabber::~CEkStreamingImageGrabber()
{
    // A frame that arrives after the wait gave up is still held here.
    if (m_frame)
        m_frame->Release();
}

int32_t CEkStreamingImageGrabber::grabbedPixelFormat()
{
    return EK_PIXFMT_RGBA;
}

// The reference taken first lets the frame outlive the callback. After the swap the parameter
// holds the previous frame, which is released outside the lock. A null frame sets the event too,
// so a failed render ends the wait early instead of using up the limit.
void CEkStreamingImageGrabber::onVideoFrameGrabbed(IEkVideoFrame* frame, int64_t)
{
    if (frame)
        frame->AddRef();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_frame, frame);
    }
    if (frame)
        frame->Release();
    m_grabbed.set();
}

QImage CEkStreamingImageGrabber::grab(uint32_t timelineId, int64_t time,
                                      const SEkRational& proxyScale, uint32_t seekFlags)
{
    m_engine->stop(0);
    m_engine->setHostFrameCallback(this);
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(timelineId);
    const int64_t position = timeline ? timeline->getCurrentStreamTime() : 0;
    QImage image = seekAndWait(timelineId, time, proxyScale, seekFlags);
    m_engine->stop(0);
    m_engine->setHostFrameCallback(nullptr);
    // Looked up again, because the events delivered during the wait may have removed the timeline.
    if (CEkStreamingTimeline* still = m_engine->findEngineTimeline(timelineId))
        still->setCurrentStreamTime(position);
    return image;
}

QImage CEkStreamingImageGrabber::seekAndWait(uint32_t timelineId, int64_t time,
                                             const SEkRational& proxyScale, uint32_t seekFlags)
{
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(timelineId);
    if (!timeline) {
        ekCritical("Invalid timeline id=%u", timelineId);
        return QImage();
    }
    if (proxyScale.num == 0 || proxyScale.den == 0) {
        ekCritical("Invalid proxy scale!");
        return QImage();
    }
    const SEkVideoResolution resolution =
        EkScaleVideoResolution(timeline->videoResolution(), proxyScale);
    // The callback flag is added whatever the caller passes; without it the frame would not be
    // handed to this object and the wait would time out.
    if (!m_engine->seekTimeline(timelineId, time, 0, resolution, seekFlags | kSeekToHostCallback))
        return QImage();
    IEkVideoFrame* frame = nullptr;
    // A timeout and a null frame both leave the local pointer null and share the failure path
    // below.
    if (waitForFrame()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        frame = std::exchange(m_frame, nullptr);
    }
    if (!frame) {
        ekCritical("Failed to grab video frame from timeline(id=%u) at stream time(%lld)!",
                   timelineId, static_cast<long long>(time));
        return QImage();
    }
    QImage image = EkGrabbedFrameToImage(frame);
    frame->Release();
    return image;
}

// The event is polled before the deadline, so a frame that came during event delivery counts even
// when time has run out. The limit can be overrun by one slice plus the time the event handlers
// take.
bool CEkStreamingImageGrabber::waitForFrame()
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitLimitMs);
    while (!m_grabbed.wait(0)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents();
        CEkObject::sendPostedEvents();
        if (m_grabbed.wait(kWaitSliceMs))
            return true;
    }
    return true;
}

QImage EkGrabbedFrameToImage(IEkVideoFrame* frame)
{
    if (!frame) {
        ekCritical("Input grabbed video frame is null!");
        return QImage();
    }
    const int32_t format = frame->GetPixelFormat();
    if (format != EK_PIXFMT_RGBA) {
        ekCritical("Unexpected pixel format(%d)!", format);
        return QImage();
    }
    SEkImagePosition rect;
    SEkImagePlanes planes;
    frame->GetImagePosition(&rect);
    frame->GetHostPlanes(&planes);
    // This constructor allocates its own pixels, so the image stays valid after the caller
    // releases the frame. It is null for an empty size or a failed allocation.
    QImage image(rect.width, rect.height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull() || !planes.planes[0])
        return QImage();
    // Source and image rows may be padded differently: a row 100 pixels wide copies 400 bytes even
    // if the source line is 512 long.
    for (int y = 0; y < rect.height; ++y)
        std::memcpy(image.scanLine(y), planes.planes[0] + y * planes.lineSizes[0],
                    size_t(rect.width) * 4);
    return image;
}
