#include "engine/media/EkBufferCaptureDevice.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/media/EkVideoCaptureFrameGrabber.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// A quarter turn one way or the other makes the picture's sides swap.
bool turnsSideways(int32_t quarterTurns)
{
    return quarterTurns == 1 || quarterTurns == 3;
}

} // namespace

CEkBufferCaptureDevice::CEkBufferCaptureDevice(IEkVideoFrameAllocator* hostFrameAllocator,
                                               IEkVideoCaptureDeviceCallback* callback)
    : m_hostFrameAllocator(hostFrameAllocator), m_callback(callback)
{
    m_hostFrameAllocator->AddRef();
    m_previewResolution.imageWidth = m_width;
    m_previewResolution.imageHeight = m_height;
}

CEkBufferCaptureDevice::~CEkBufferCaptureDevice()
{
    m_hostFrameAllocator->Release();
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
    m_started = true;
    if (flags & EkCapturePreviewGrabFrames)
        m_grabber = std::make_unique<CEkVideoCaptureFrameGrabber>(
            m_hostFrameAllocator, m_callback, (flags & EkCapturePreviewGrabFullSize) != 0);
    // Started: the frames come on the feeder's schedule, not the device's.
    return EkErrCaptureNotInitialized;
}

void CEkBufferCaptureDevice::stopPreview()
{
    if (!m_started)
        return;
    m_grabber.reset();
    m_started = false;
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
