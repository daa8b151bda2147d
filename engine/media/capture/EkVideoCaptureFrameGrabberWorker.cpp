/*
 * Runs the chain a grabbed frame goes through: setPending() stores it from the device's thread,
 * customEvent() takes it out on the worker's thread, and process() halves, orients, tags and
 * delivers it. The mutex guards just the slot and its description, so slow picture work does not
 * hold up a submit. A step that fails yields a null frame, which ends the chain without a
 * callback.
 */
#include "engine/media/capture/EkVideoCaptureFrameGrabberWorker.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"
#include "engine/render/frames/EkCropRotateHostFrame.h"
#include "engine/render/image/EkImageScaler.h"

namespace {

// Pictures at least this large are halved before anything else is done.
constexpr uint32_t kHalvingMinWidth = 1280;
constexpr uint32_t kHalvingMinHeight = 720;

constexpr char kSensorRotationAttribute[] = "sensorrotation";

// Half a side, rounded up to an even number.
uint32_t halfSide(uint32_t side)
{
    // Adding 1 and clearing the lowest bit gives even sides: 1080 becomes 540, and 1082 goes from
    // 541 to 542.
    return (side / 2 + 1) & ~1u;
}

bool needsOrientation(const SEkCapturedFrameDesc& desc)
{
    return desc.displayRotation != 0 || desc.flipHorizontally != 0 ||
           (desc.aspectRatioNum > 0 && desc.aspectRatioDen > 0);
}

} // namespace

CEkVideoCaptureFrameGrabberWorker::CEkVideoCaptureFrameGrabberWorker(
    CEkVideoCaptureFrameGrabber* grabber)
    : m_grabber(grabber)
{
    EkcInitImageConverter(&m_converter);
}

CEkVideoCaptureFrameGrabberWorker::~CEkVideoCaptureFrameGrabberWorker()
{
    // Lets a submit in progress finish before the slot goes.
    {
        std::lock_guard<std::mutex> locker(m_mutex);
    }
    EkcReleaseImageConverter(&m_converter);
}

void CEkVideoCaptureFrameGrabberWorker::setPending(IEkVideoFrame* frame,
                                                   const SEkCapturedFrameDesc& desc)
{
    CEkVideoFrameRef incoming = CEkVideoFrameRef::share(frame);
    std::lock_guard<std::mutex> locker(m_mutex);
    // The displaced frame ends up in incoming, which is declared before the locker and so released
    // after the mutex is unlocked.
    std::swap(m_pending, incoming);
    m_pendingDesc = desc;
}

void CEkVideoCaptureFrameGrabberWorker::customEvent(CEkEvent* event)
{
    if (event->type() != kFramePendingEvent)
        return;
    CEkVideoFrameRef frame;
    SEkCapturedFrameDesc desc;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // Swapping with an empty reference clears the slot. When two submits came before the first
        // event, the second event finds nothing and is skipped.
        std::swap(frame, m_pending);
        desc = m_pendingDesc;
    }
    if (frame)
        process(std::move(frame), desc);
}

void CEkVideoCaptureFrameGrabberWorker::process(CEkVideoFrameRef frame, SEkCapturedFrameDesc desc)
{
    if (!m_grabber->m_keepFullSize) {
        // Both sides must reach the limit: 3840x2160 goes to 1920x1080 and then 960x540, while
        // 1920x700 stays. halve() updates desc along with the picture, and a null result ends the
        // loop.
        while (frame && desc.width >= kHalvingMinWidth && desc.height >= kHalvingMinHeight)
            frame = halve(frame.get(), &desc);
    }
    IEkVideoCaptureDeviceCallback* callback = m_grabber->m_callback;
    // Halving comes first, so turning and cropping work on fewer pixels.
    if (frame && needsOrientation(desc)) {
        frame = orient(frame.get(), desc);
        if (frame)
            frame->SetAttribute(kSensorRotationAttribute, CEkVariant(desc.sensorRotation));
    }
    if (!frame || !callback)
        return;
    frame->SetAttribute(EkFrameAttrYuvColorMatrix, CEkVariant(desc.yuvColorMatrix));
    frame->SetAttribute(EkFrameAttrFullRangeYuv, CEkVariant(int(desc.fullRangeYuv)));
    callback->onCapturedFrameGrabbed(frame.get(), desc.timestamp);
}

CEkVideoFrameRef CEkVideoCaptureFrameGrabberWorker::orient(IEkVideoFrame* frame,
                                                           const SEkCapturedFrameDesc& desc)
{
    SEkImagePlanes source;
    if (frame->GetHostPlanes(&source) != EkOk)
        return {};
    // The ratio goes along even when a turn or a mirror was the only reason to come here; at least
    // one of its parts is then 0 or less.
    const SEkRational aspectRatio{desc.aspectRatioNum, desc.aspectRatioDen};
    CEkVideoFrameRef upright;
    if (EkFailed(EkCropRotateHostFrame(&source, int32_t(desc.pixelFormat), desc.width, desc.height,
                                       desc.displayRotation, desc.flipHorizontally != 0, false,
                                       &aspectRatio, m_grabber->m_hostFrameAllocator,
                                       upright.receive())))
        return {};
    return upright;
}

CEkVideoFrameRef CEkVideoCaptureFrameGrabberWorker::halve(IEkVideoFrame* frame,
                                                          SEkCapturedFrameDesc* desc)
{
    IEkVideoFrameAllocator* allocator = m_grabber->m_hostFrameAllocator;
    SEkImagePlanes source;
    if (!allocator || frame->GetHostPlanes(&source) != EkOk)
        return {};
    SEkImagePosition size;
    size.width = int32_t(halfSide(desc->width));
    size.height = int32_t(halfSide(desc->height));
    CEkVideoFrameRef half;
    const int32_t format = int32_t(desc->pixelFormat);
    if (allocator->AllocateVideoFrame(format, size, {1, 1}, {1, 1}, 0, half.receive()) != EkOk)
        return {};
    SEkImagePlanes destination;
    if (half->GetHostPlanes(&destination) != EkOk ||
        !EkcScaleImage(&m_converter, &source, format, desc->width, desc->height, &destination,
                       format, uint32_t(size.width), uint32_t(size.height), desc->yuvColorMatrix,
                       desc->fullRangeYuv))
        return {};
    // desc changes only once scaling has succeeded, so that it describes the frame being returned.
    desc->width = uint32_t(size.width);
    desc->height = uint32_t(size.height);
    return half;
}
