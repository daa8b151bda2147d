/*
 * Drives the emulated device from one timer: each tick draws a picture, records it, offers it to
 * the grabber, delivers it upright, and then sends a block of silence. Video and audio of a tick
 * take their time from the same frame counter, which moves on only after both. Recording and
 * grabbing use the picture as drawn, before it is positioned for the preview. A recording can
 * start only while the preview runs, because the ticks feed it.
 */
#include "engine/streaming/capture/EkEmulatedCaptureDeviceWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/capture/EkEmulatedCapturePicture.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"
#include "engine/media/capture/EkVideoCaptureFrameGrabber.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/frames/EkFrameGeometry.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/processor/EkPositionVideoFrame.h"
#include "engine/streaming/capture/EkEmulatedCaptureDeviceFactory.h"

namespace {

constexpr char kPhysicalOrientationAttribute[] = "phys-orient";

// Fills the preview with the picture, turned upright, without bars.
SEkPositionRecord previewPosition()
{
    SEkPositionRecord record;
    record.panAndScan = true;
    record.pan = 0.0f;
    record.scan = 1.0f;
    return record;
}

} // namespace

CEkEmulatedCaptureDeviceWorker::CEkEmulatedCaptureDeviceWorker(
    CEkEmulatedCaptureDeviceFactory* factory, IEkVideoCaptureDeviceCallback* callback)
    : m_factory(factory), m_manager(factory->resourceManager()),
      m_gpuAllocator(factory->gpuAllocator()), m_callback(callback)
{
    // The manager gets no reference of its own: it is borrowed from the factory, whose reference
    // keeps it alive.
    m_factory->AddRef();
    m_gpuAllocator->AddRef();
    m_manager->GetHostVideoFrameAllocator(&m_hostAllocator);
}

CEkEmulatedCaptureDeviceWorker::~CEkEmulatedCaptureDeviceWorker()
{
    // The recording is closed first so that its file is complete, then the timer is stopped so
    // that no tick can reach the members released below. The factory goes last, because the
    // borrowed manager may go with it.
    m_recorder.stop();
    stopPreview();
    m_grabber.reset();
    if (m_audioAllocator)
        m_audioAllocator->Release();
    if (m_hostAllocator)
        m_hostAllocator->Release();
    m_gpuAllocator->Release();
    m_factory->Release();
}

EkResult CEkEmulatedCaptureDeviceWorker::startPreview(uint32_t flags,
                                                      const SEkRational* aspectRatio)
{
    // A second start would overwrite the timer id and leave the first timer running with nothing
    // to stop it.
    if (isPreviewing())
        return EkErrUnexpected;
    m_flags = flags;
    if (flags & EkCapturePreviewGrabFrames)
        m_grabber = std::make_unique<CEkVideoCaptureFrameGrabber>(
            m_hostAllocator, m_callback, (flags & EkCapturePreviewGrabFullSize) != 0);
    // 0/0 stands for no aspect ratio given.
    m_aspectRatio = aspectRatio ? *aspectRatio : SEkRational{0, 0};
    // The picture is drawn lying on its side: upright it is 720 x 1280.
    EkComputeRotatedFitSize(CEkEmulatedCapturePainter::kWidth, CEkEmulatedCapturePainter::kHeight,
                            1, &m_aspectRatio, &m_outputResolution);
    m_audioResolution = {44100, 1, 2};
    // Times begin at zero again with each preview.
    m_frameCounter = 0;
    // At 25 frames a second a tick is due every 40 ms.
    m_timerId = startTimer(EkCaptureTimerInterval(m_frameRate));
    // Zero means that no timer could be started, and it is also the idle value stopPreview() tests
    // for.
    return m_timerId != 0 ? EkOk : EkErrUnexpected;
}

void CEkEmulatedCaptureDeviceWorker::stopPreview()
{
    // The id is cleared as it is read, so a second stop does nothing.
    if (m_timerId != 0)
        killTimer(std::exchange(m_timerId, 0));
}

void CEkEmulatedCaptureDeviceWorker::startAutoFocus()
{
    // There is no lens to move, so the request is answered at once, inside this call, with false.
    // Without a preview there is no answer.
    if (isPreviewing() && m_callback)
        m_callback->onAutoFocusComplete(false, 0);
}

int64_t CEkEmulatedCaptureDeviceWorker::currentTimestamp() const
{
    // Derived from the count of ticks and not from a clock, so a late tick does not shift the
    // times. Between ticks this is already the time of the next picture, which is what
    // startRecording() relies on.
    return EkCaptureFrameTimestamp(m_frameCounter, m_frameRate);
}

void CEkEmulatedCaptureDeviceWorker::timerEvent(CEkTimerEvent* event)
{
    // Timers that are not the preview's belong to the base class.
    if (event->timerId() != m_timerId) {
        CEkObject::timerEvent(event);
        return;
    }
    if (!m_callback)
        return;
    produceVideoFrame();
    produceAudio();
    // Counted after both halves so that they share one time, and counted even when the video was
    // refused: the next picture then shows a gap instead of a wrong time.
    ++m_frameCounter;
}

void CEkEmulatedCaptureDeviceWorker::produceVideoFrame()
{
    // A refusal skips the whole tick's picture, including recording and grabbing, and no drop is
    // reported.
    if (!m_callback->canAcceptVideoFrame())
        return;
    CEkVideoFrameRef drawn;
    if (EkFailed(m_factory->painter().draw(currentTimestamp(), m_gpuAllocator, drawn.receive()))) {
        m_callback->onVideoFrameDropped();
        return;
    }
    // Recording comes before positioning, so a picture that later fails to be delivered is still
    // in the file. A write error is reported for each failing frame and does not end the
    // recording.
    if (m_recorder.isRecording()) {
        const EkResult written = m_recorder.write(drawn.get(), m_manager);
        if (EkFailed(written))
            m_callback->onRecordingError(written, 0);
    }
    if (m_grabber)
        grab(drawn.get());
    deliverVideoFrame(drawn.get());
}

void CEkEmulatedCaptureDeviceWorker::grab(IEkVideoFrame* drawn)
{
    CEkVideoFrameRef copy;
    // A failed conversion only costs the grabber this frame; the preview delivery goes on.
    if (EkFailed(EkConvertVideoFrame(drawn, m_manager, EK_PIXFMT_YUV420P, copy.receive())))
        return;
    SEkImagePosition position;
    copy->GetImagePosition(&position);
    SEkCapturedFrameDesc desc;
    desc.width = uint32_t(position.width);
    desc.height = uint32_t(position.height);
    desc.pixelFormat = uint32_t(copy->GetPixelFormat());
    desc.displayRotation = copy->GetDisplayRotation();
    desc.aspectRatioNum = m_aspectRatio.num;
    desc.aspectRatioDen = m_aspectRatio.den;
    // The time is read from the drawn frame, while size, format and colour attributes come from
    // the copy, because they have to describe the converted pixels being submitted.
    desc.timestamp = drawn->GetTimestamp();
    desc.yuvColorMatrix = copy->GetAttribute(EkFrameAttrYuvColorMatrix).toInt();
    desc.fullRangeYuv = uint8_t(copy->GetAttribute(EkFrameAttrFullRangeYuv).toInt());
    m_grabber->submit(copy.get(), desc);
}

void CEkEmulatedCaptureDeviceWorker::deliverVideoFrame(IEkVideoFrame* drawn)
{
    CEkVideoFrameRef positioned;
    // Success without a frame is treated as a drop as well, since the code below uses the result
    // directly.
    if (EkFailed(EkPositionVideoFrame(drawn, m_outputResolution, m_manager, m_gpuAllocator,
                                      previewPosition(), positioned.receive())) ||
        !positioned) {
        m_callback->onVideoFrameDropped();
        return;
    }
    // Positioning may hand back the drawn frame itself, which has its time already; a new frame
    // needs it copied.
    if (positioned.get() != drawn)
        positioned->SetTimestamp(drawn->GetTimestamp());
    // Attached before the callback runs, so the receiver finds it on the frame. If the copy cannot
    // be made, the frame is delivered without it.
    if (m_flags & EkCapturePreviewAttachHostFrame)
        attachHostCopy(drawn, positioned.get());
    m_callback->onVideoFrameCaptured(positioned.get(), 0);
}

void CEkEmulatedCaptureDeviceWorker::attachHostCopy(IEkVideoFrame* drawn, IEkVideoFrame* delivered)
{
    CEkVideoFrameRef copy;
    if (EkFailed(EkConvertVideoFrame(drawn, m_manager, EK_PIXFMT_YUV420P, copy.receive())))
        return;
    // The copy still lies on its side, so it carries the quarter turn as data, whereas the
    // delivered frame has been turned upright.
    copy->SetDisplayRotation(1);
    copy->SetAttribute(kPhysicalOrientationAttribute, CEkVariant(90));
    delivered->SetArbitraryData(EkCapturedHostFrameKey, copy.get());
}

void CEkEmulatedCaptureDeviceWorker::produceAudio()
{
    // Created on the first tick and then kept. After a failure the pointer is null again, so the
    // next tick retries, and this tick has no sound.
    if (!m_audioAllocator && EkFailed(CreateHostAudioSamplesAllocator(&m_audioAllocator))) {
        m_audioAllocator = nullptr;
        return;
    }
    // A refusal here is only logged; onAudioSamplesDropped() is kept for samples that could not be
    // allocated or accessed.
    if (!m_callback->canAcceptAudioSamples()) {
        ekCritical("Captured audio frame has been dropped!");
        return;
    }
    // For unbroken sound at 44100 samples a second, 25 ticks a second need 1764 samples each.
    const int32_t count = EkCaptureSamplesPerTick(m_audioResolution.sampleRate);
    IEkAudioSamples* samples = nullptr;
    SEkAudioSampleBuffers buffers;
    if (EkFailed(m_audioAllocator->AllocateAudioSamples(
            uint32_t(m_audioResolution.sampleFormat), m_audioResolution.sampleRate, count,
            uint32_t(m_audioResolution.channelCount), &samples)) ||
        EkFailed(samples->GetSampleBuffers(&buffers))) {
        // If the allocation succeeded but the buffers could not be had, the samples exist and must
        // be released here.
        if (samples)
            samples->Release();
        m_callback->onAudioSamplesDropped();
        return;
    }
    EkFillAudioSilence(buffers.planes, 0, count, m_audioResolution.channelCount,
                       m_audioResolution.sampleFormat);
    samples->SetActualSampleCount(count);
    samples->SetTimestamp(currentTimestamp());
    m_callback->onAudioSamplesCaptured(samples, 0);
    // Gives up this worker's reference; the samples live on only if a receiver took its own.
    samples->Release();
}

EkResult CEkEmulatedCaptureDeviceWorker::startRecording(const CEkString& path,
                                                        float bitrateMultiplier,
                                                        const EkVariantMap& options, uint32_t flags)
{
    // The order matters: the parent folder is created last, so a refused request leaves no new
    // folder behind.
    if (!isPreviewing() || m_recorder.isRecording() || path.isEmpty() || !EkMakeParentPath(path))
        return EkErrUnexpected;
    // The recorder's specific error is logged there and folded into EkErrUnexpected for the
    // caller.
    if (EkFailed(m_recorder.start(path, bitrateMultiplier, options, flags, currentTimestamp())))
        return EkErrUnexpected;
    return EkOk;
}

bool CEkEmulatedCaptureDeviceWorker::stopRecording()
{
    // Only the recording ends; the preview timer keeps ticking.
    return m_recorder.stop();
}
