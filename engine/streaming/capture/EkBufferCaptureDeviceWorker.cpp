/*
 * Carries captured host frames from whichever thread delivers them to the device callback as
 * oriented GPU frames. A one-slot mailbox guarded by a mutex links the two sides: setPending()
 * fills it and sendVideoFrame(), run by the posted event, empties it. From there a frame is
 * stamped, uploaded, passed through orient() and delivered, and a failure on the way is reported
 * to the callback as a drop. The device's flags, rotation, flip and preview size are read anew for
 * each frame.
 */
#include "engine/streaming/capture/EkBufferCaptureDeviceWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/capture/EkBufferCaptureDevice.h"
#include "engine/streaming/source/EkUnknownRef.h"

namespace {

constexpr char kSensorRotationAttribute[] = "sensorrotation";
constexpr char kFlipHorizontallyAttribute[] = "fliphorizontally";
// Parameters of "gpu_transform2d".
constexpr int32_t kTransformScaleX = 100;
constexpr int32_t kTransformRotationDegrees = 300;

} // namespace

CEkBufferCaptureDeviceWorker::CEkBufferCaptureDeviceWorker(CEkBufferCaptureDevice* device,
                                                           IEkVideoEffectResourceManager* manager,
                                                           IEkVideoFrameAllocator* gpuAllocator)
    : m_device(device), m_manager(manager), m_gpuAllocator(gpuAllocator)
{
    // Both references last for the worker's lifetime and are given back in the destructor; the
    // device is only borrowed and has to outlive the worker.
    m_manager->AddRef();
    m_gpuAllocator->AddRef();
}

CEkBufferCaptureDeviceWorker::~CEkBufferCaptureDeviceWorker()
{
    // The waiting frame goes first, while the allocator and manager are still held; as a member it
    // would otherwise be destroyed after both were released.
    m_pending.reset();
    m_gpuAllocator->Release();
    m_manager->Release();
}

void CEkBufferCaptureDeviceWorker::setPending(IEkVideoFrame* frame, int64_t timestamp)
{
    // The reference is taken before the lock and declared ahead of it, so after the swap it holds
    // the replaced frame and lets it go only once the mutex is free. Releasing a frame may take a
    // while and should not block the other thread.
    CEkVideoFrameRef incoming = CEkVideoFrameRef::share(frame);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::swap(m_pending, incoming);
    m_pendingTimestamp = timestamp;
}

void CEkBufferCaptureDeviceWorker::customEvent(CEkEvent* event)
{
    // An event that arrives while the device is stopped is ignored, and the pending frame stays in
    // its slot.
    if (event->type() == kSendFrameEvent && m_device->m_started)
        sendVideoFrame();
}

void CEkBufferCaptureDeviceWorker::sendVideoFrame()
{
    IEkVideoCaptureDeviceCallback* callback = m_device->m_callback;
    if (!callback) {
        ekCritical("CEkBufferCaptureDeviceWorker::SendVideoFrame() invalid params!");
        return;
    }
    // A refused frame stays pending for the next event.
    if (!callback->canAcceptVideoFrame())
        return;
    // Declared outside the locked block, so the frame outlives the lock and the slow upload runs
    // while setPending() can already store the next one.
    CEkVideoFrameRef host;
    int64_t timestamp = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(host, m_pending);
        timestamp = std::exchange(m_pendingTimestamp, 0);
    }
    // Times count from the first frame handed in.
    if (!m_firstFrameSeen) {
        // With first frames stamped 5000 and 5400, the base becomes 5000 and the relative times
        // are 0 and 400.
        m_timeBase = timestamp;
        m_firstFrameSeen = true;
    }
    const int64_t relative = timestamp - m_timeBase;
    m_lastRelativeTimestamp = relative;
    // The slot can be empty: two frames set before the first of their two events runs leave one
    // frame for both, so the second event reports the replaced one as dropped.
    if (!host) {
        callback->onVideoFrameDropped();
        return;
    }
    host->SetTimestamp(relative);
    CEkVideoFrameRef uploaded;
    if (EkFailed(EkUploadVideoFrameToGpu(host.get(), m_manager, uploaded.receive()))) {
        ekCritical("CEkBufferCaptureDeviceWorker::SendVideoFrame() UploadVideoFrameToGPUHelper "
                   "failed!");
        callback->onVideoFrameDropped();
        return;
    }
    // The turn is about to be applied to the pixels by orient(), so the frame must not ask the
    // viewer for another one.
    uploaded->SetDisplayRotation(0);
    CEkVideoFrameRef result = orient(uploaded.get());
    if (!result) {
        callback->onVideoFrameDropped();
        return;
    }
    if (m_device->m_previewFlags & EkCapturePreviewAttachHostFrame) {
        // The attached host frame still has its pixels as captured, so here the rotation and the
        // flip travel as data beside the picture. This runs before delivery because the receiver
        // looks for the host frame on the result.
        host->SetAttribute(kSensorRotationAttribute, CEkVariant(0));
        host->SetDisplayRotation(m_device->m_sensorRotation);
        host->SetAttribute(kFlipHorizontallyAttribute,
                           CEkVariant(int(m_device->m_flipHorizontally)));
        result->SetArbitraryData(EkCapturedHostFrameKey, host.get());
    }
    // The result may be a newly allocated frame, which has not been given a time yet.
    result->SetTimestamp(relative);
    callback->onVideoFrameCaptured(result.get(), 0);
}

CEkVideoFrameRef CEkBufferCaptureDeviceWorker::orient(IEkVideoFrame* uploaded)
{
    const int32_t rotation = m_device->m_sensorRotation;
    const bool flip = m_device->m_flipHorizontally != 0;
    // This path returns the frame at its uploaded size; scaling to the preview size happens only
    // when a transform is rendered.
    if (rotation == 0 && !flip)
        return CEkVideoFrameRef::share(uploaded);
    CEkUnknownRef<IEkVideoEffect> transform;
    CEkUnknownRef<IEkEffectSettings> settings;
    // The checks run left to right, so settings are requested only from an effect that was
    // obtained. An empty result makes the caller report a drop.
    if (EkFailed(m_manager->GetGpuTransform2DEffect(transform.receive())) ||
        EkFailed(transform->CreateSettings(settings.receive())) || !settings)
        return {};
    if (flip)
        settings->SetFloatVal(kTransformScaleX, -1.0);
    // The rotation counts quarter turns and the effect takes degrees: 1 becomes -90 and 3 becomes
    // -270.
    settings->SetFloatVal(kTransformRotationDegrees, rotation * -90.0);
    const SEkVideoResolution& preview = m_device->m_previewResolution;
    // Half-float input keeps a half-float target, so its extra range and precision are not cut to
    // 8 bits a channel.
    const int32_t format = EkcIsHalfFloatTexturePixelFormat(uploaded->GetPixelFormat())
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    SEkImagePosition size;
    size.width = int32_t(preview.imageWidth);
    size.height = int32_t(preview.imageHeight);
    CEkVideoFrameRef turned;
    if (EkFailed(m_gpuAllocator->AllocateVideoFrame(format, size, preview.imagePAR,
                                                    preview.proxyScale, 0, turned.receive())) ||
        EkFailed(transform->Render(&uploaded, 1, turned.get(), settings.get(), nullptr, 0)))
        return {};
    return turned;
}
