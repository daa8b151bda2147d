/*
 * Puts the capture device interface in front of a single worker that does the drawing, timing and
 * recording. The worker exists from construction until close(), and its pointer doubles as the
 * open state: once it is null, operations that need it fail or do nothing. Orientation and the
 * list of sizes are answered here without it.
 */
#include "engine/streaming/capture/EkEmulatedCaptureDevice.h"

#include "engine/streaming/capture/EkEmulatedCaptureDeviceWorker.h"
#include "engine/streaming/capture/EkEmulatedCapturePainter.h"

#include <utility>

CEkEmulatedCaptureDevice::CEkEmulatedCaptureDevice(CEkEmulatedCaptureDeviceFactory* factory,
                                                   IEkVideoCaptureDeviceCallback* callback)
    : m_worker(new CEkEmulatedCaptureDeviceWorker(factory, callback))
{
}

CEkEmulatedCaptureDevice::~CEkEmulatedCaptureDevice()
{
    // Closing twice is harmless, as the second call deletes a null pointer; an owner may therefore
    // call close() before the last release.
    close();
}

EkResult CEkEmulatedCaptureDevice::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    // The cast selects the capture interface among the base classes. A null object pointer or
    // another id is left to the base class.
    if (object && iid == EkIID_IEkVideoCaptureDevice)
        return EkGetInterface(static_cast<IEkVideoCaptureDevice*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkEmulatedCaptureDevice::startPreview(int32_t, const EkVariantMap&, uint32_t flags,
                                                const SEkRational* aspectRatio)
{
    // The resolution grade and the options are ignored, since there is one picture size; only the
    // flags and the aspect ratio reach the worker.
    if (!m_worker)
        return EkErrNotOpen;
    return m_worker->startPreview(flags, aspectRatio);
}

void CEkEmulatedCaptureDevice::stopPreview()
{
    if (m_worker)
        m_worker->stopPreview();
}

void CEkEmulatedCaptureDevice::getPreviewResolution(SEkVideoResolution* resolution)
{
    // After close() the caller's structure is left as it was, so it should be initialised
    // beforehand.
    if (resolution && m_worker)
        *resolution = m_worker->previewResolution();
}

void CEkEmulatedCaptureDevice::getFrameRate(SEkRational* frameRate)
{
    if (frameRate && m_worker)
        *frameRate = m_worker->frameRate();
}

void CEkEmulatedCaptureDevice::getAudioResolution(SEkAudioResolution* resolution)
{
    if (resolution && m_worker)
        *resolution = m_worker->audioResolution();
}

void CEkEmulatedCaptureDevice::getSupportedSizes(std::vector<std::pair<uint32_t, uint32_t>>* sizes)
{
    // Appends without clearing, so entries already in the vector stay, and it answers after
    // close() as well.
    if (sizes)
        sizes->emplace_back(CEkEmulatedCapturePainter::kWidth, CEkEmulatedCapturePainter::kHeight);
}

EkResult CEkEmulatedCaptureDevice::startRecording(const CEkString& path, float bitrateMultiplier,
                                                  const EkVariantMap& options, uint32_t flags)
{
    // A closed device reports EkErrUnexpected here, unlike startPreview(), which has EkErrNotOpen
    // for that case.
    if (!m_worker)
        return EkErrUnexpected;
    return m_worker->startRecording(path, bitrateMultiplier, options, flags);
}

bool CEkEmulatedCaptureDevice::stopRecording()
{
    return m_worker && m_worker->stopRecording();
}

void CEkEmulatedCaptureDevice::startAutoFocus(const SEkRect*)
{
    // The focus area is ignored.
    if (m_worker)
        m_worker->startAutoFocus();
}

void CEkEmulatedCaptureDevice::close()
{
    // The worker stops its recording and its timer as it goes.
    delete std::exchange(m_worker, nullptr);
}

int32_t CEkEmulatedCaptureDevice::getOrientation(int32_t)
{
    // Held in the device rather than the worker, so the value survives close(); the argument has
    // no influence.
    return m_orientation;
}

void CEkEmulatedCaptureDevice::setOrientation(int32_t orientation)
{
    m_orientation = orientation;
}
