/*
 * Takes video frames and audio samples pushed in from outside and passes them on as a capture
 * device would. Video goes to a worker as a pending frame plus a posted event; audio goes straight
 * to the callback, on the caller's thread, with its times shifted onto the video's clock. A run
 * goes through configure, startPreview and stopPreview in that order. One mutex keeps the worker
 * alive while a pushing thread uses it.
 */
#include "engine/streaming/capture/EkBufferCaptureDevice.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"
#include "engine/media/capture/EkVideoCaptureFrameGrabber.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/capture/EkBufferCaptureDeviceWorker.h"

namespace {

// A quarter turn one way or the other makes the picture's sides swap.
bool turnsSideways(int32_t quarterTurns)
{
    // Counts quarter turns, not degrees: 1 and 3 swap the sides, while any other value, 90
    // included, leaves them as they are.
    return quarterTurns == 1 || quarterTurns == 3;
}

} // namespace

CEkBufferCaptureDevice::CEkBufferCaptureDevice(IEkVideoEffectResourceManager* manager,
                                               IEkVideoFrameAllocator* gpuAllocator,
                                               IEkVideoFrameAllocator* hostAllocator,
                                               IEkVideoCaptureDeviceCallback* callback)
    : m_hostAllocator(hostAllocator), m_callback(callback),
      m_worker(new CEkBufferCaptureDeviceWorker(this, manager, gpuAllocator))
{
    m_hostAllocator->AddRef();
    m_previewResolution.imageWidth = m_width;
    m_previewResolution.imageHeight = m_height;
}

CEkBufferCaptureDevice::~CEkBufferCaptureDevice()
{
    // The grabber was given the host allocator, so it goes before this device's reference to the
    // allocator is released.
    m_grabber.reset();
    m_worker.reset();
    m_hostAllocator->Release();
}

EkResult CEkBufferCaptureDevice::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoCaptureDevice)
        return EkGetInterface(static_cast<IEkVideoCaptureDevice*>(this), object);
    if (object && iid == EkIID_IEkBufferCaptureDevice)
        return EkGetInterface(static_cast<IEkBufferCaptureDevice*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

void CEkBufferCaptureDevice::configure(uint32_t width, uint32_t height,
                                       const SEkRational& frameRate, int32_t sensorRotation,
                                       uint8_t flipHorizontally)
{
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;
    m_sensorRotation = sensorRotation;
    m_flipHorizontally = flipHorizontally;
    // A 1280x720 picture with rotation 1 gives a 720x1280 preview, while m_width and m_height keep
    // the incoming size.
    const bool sideways = turnsSideways(sensorRotation);
    m_previewResolution.imageWidth = sideways ? height : width;
    m_previewResolution.imageHeight = sideways ? width : height;
    m_initialized = true;
}

EkResult CEkBufferCaptureDevice::startPreview(int32_t, const EkVariantMap&, uint32_t flags,
                                              const SEkRational*)
{
    if (!m_initialized) {
        ekCritical("Buffer capture device is not initialized!");
        return EkErrUnexpected;
    }
    if (m_started)
        return EkErrUnexpected;
    {
        // The audio fields are also used by the thread that delivers samples, so they are reset
        // under the same mutex.
        std::lock_guard<std::mutex> lock(m_workerMutex);
        m_firstAudio = true;
        m_audioBaseTime = m_firstAudioTimestamp = 0;
    }
    m_started = true;
    m_previewFlags = flags;
    // Without this flag no grabber is made for the preview.
    if (flags & EkCapturePreviewGrabFrames)
        m_grabber = std::make_unique<CEkVideoCaptureFrameGrabber>(
            m_hostAllocator, m_callback, (flags & EkCapturePreviewGrabFullSize) != 0);
    // Started: the frames come on the feeder's schedule, not the device's.
    return EkErrCaptureNotInitialized;
}

void CEkBufferCaptureDevice::stopPreview()
{
    if (!m_started)
        return;
    std::unique_ptr<CEkBufferCaptureDeviceWorker> worker;
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        // Once the worker is moved out, pushVideoFrame answers EkErrNotReady and audio is dropped.
        // Draining and destroying it then happen outside the mutex, so pushing threads are not
        // held up meanwhile.
        worker = std::move(m_worker);
    }
    if (worker) {
        // Frames already handed in still go out.
        CEkObject::sendPostedEvents(worker.get());
        worker.reset();
    }
    m_started = false;
    // The next startPreview fails until configure has been called again.
    m_initialized = false;
}

void CEkBufferCaptureDevice::getPreviewResolution(SEkVideoResolution* resolution)
{
    if (resolution)
        *resolution = m_previewResolution;
}

void CEkBufferCaptureDevice::getFrameRate(SEkRational* frameRate)
{
    if (frameRate)
        *frameRate = m_frameRate;
}

void CEkBufferCaptureDevice::getAudioResolution(SEkAudioResolution* resolution)
{
    if (resolution)
        *resolution = {44100, 1, 1};
}

void CEkBufferCaptureDevice::getSupportedSizes(std::vector<std::pair<uint32_t, uint32_t>>* sizes)
{
    // Appends to the caller's list without clearing it, and gives the size as handed in, before
    // any turn.
    if (sizes)
        sizes->emplace_back(m_width, m_height);
}

EkResult CEkBufferCaptureDevice::startRecording(const CEkString&, float, const EkVariantMap&,
                                                uint32_t)
{
    return EkOk;
}

bool CEkBufferCaptureDevice::stopRecording()
{
    return false;
}

void CEkBufferCaptureDevice::startAutoFocus(const SEkRect*) {}

void CEkBufferCaptureDevice::close() {}

EkResult CEkBufferCaptureDevice::pushVideoFrame(IEkVideoFrame* hostFrame, int64_t timestamp)
{
    // Held across both steps, so stopPreview cannot take the worker away between storing the frame
    // and posting its event.
    std::lock_guard<std::mutex> lock(m_workerMutex);
    if (!m_worker)
        return EkErrNotReady;
    m_worker->setPending(hostFrame, timestamp);
    CEkObject::postEvent(m_worker.get(),
                         new CEkEvent(CEkBufferCaptureDeviceWorker::kSendFrameEvent));
    return EkOk;
}

void CEkBufferCaptureDevice::onAudioSamplesCaptured(IEkAudioSamples* samples)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    // Audio that arrives before the first video frame is dropped, since there is no video time yet
    // to align it with.
    if (!m_started || !samples || !m_worker || !m_worker->hasSeenFirstFrame())
        return;
    // Tested before the base times are set, so a dropped buffer never becomes the reference for
    // later ones.
    if (!m_callback->canAcceptAudioSamples()) {
        ekDebug("Captured audio frame has been dropped!");
        return;
    }
    // The audio follows the video's clock from the frame it joins at.
    if (m_firstAudio) {
        m_firstAudio = false;
        m_audioBaseTime = m_worker->lastRelativeTimestamp();
        m_firstAudioTimestamp = samples->GetTimestamp();
    }
    // With a base of 200000 and a first audio timestamp of 5000000, that buffer goes out at 200000
    // and one stamped 5023000 at 223000. Spacing between buffers is kept; only the origin moves.
    samples->SetTimestamp(m_audioBaseTime + samples->GetTimestamp() - m_firstAudioTimestamp);
    m_callback->onAudioSamplesCaptured(samples, 0);
}

EkResult CreateBufferCaptureDevice(IEkVideoEffectResourceManager* manager,
                                   IEkVideoFrameAllocator* gpuAllocator,
                                   IEkVideoFrameAllocator* hostAllocator,
                                   IEkVideoCaptureDeviceCallback* callback,
                                   IEkVideoCaptureDevice** device)
{
    // On a null argument nothing is created and the caller's device pointer is left untouched.
    if (!manager || !gpuAllocator || !hostAllocator || !callback || !device)
        return EkErrInvalidArg;
    *device = new CEkBufferCaptureDevice(manager, gpuAllocator, hostAllocator, callback);
    return EkOk;
}
