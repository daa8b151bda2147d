// The capture device's camera controls and capabilities as the video source
// passes them on: controls from the owner's events, capabilities to the
// application when a preview starts, and the device's orientation to the
// capture's orientation-dependent assets.
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/media/capture/EkCaptureDeviceCaps.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/streaming/context/EkStreamingCaptureDeviceCapsEvent.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/source/EkCaptureOrientationVariants.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/source/EkVideoSourceCaptureControlEvents.h"

void CEkStreamingVideoSource::applyCaptureControl(const CEkVideoSourceCaptureControlEvent& control)
{
    // Controls that arrive outside a running capture, or before a device is set, are dropped
    // silently, with no status posted.
    if (!gpuReady() || m_mode != EkVideoSourceCapture || m_stopped || stopFlag() ||
        !m_captureDevice)
        return;
    IEkVideoCaptureDevice* device = m_captureDevice;
    // A point is an empty area at it.
    const SEkRect point{control.pointX, control.pointY, control.pointX, control.pointY};
    // With a point of (300, 200), area is the rectangle 300, 200, 300, 200. Without one it is
    // null. It refers to the local above, so it is valid just for the duration of this call.
    const SEkRect* area = control.hasPoint ? &point : nullptr;
    switch (control.type()) {
    // When focusing is skipped, completion is still reported, so whoever asked for focus gets an
    // answer although the device was not called.
    case EkVideoSourceStartAutoFocusEventType:
        // Focusing would disturb a recording the device makes itself.
        if (m_recording && m_recordingOnDevice &&
            (m_engine->flags() & EkEngineNoFocusWhileDeviceRecords))
            reportCaptureStatus(EkStatusAutoFocusComplete, m_captureIndex, 0);
        else
            device->startAutoFocus(area);
        break;
    case EkVideoSourceCancelAutoFocusEventType:
        device->cancelAutoFocus();
        break;
    case EkVideoSourceSetZoomLevelEventType:
        device->setZoomLevel(control.secondValue());
        break;
    case EkVideoSourceSetFlashModeEventType:
        device->setFlashMode(control.integer);
        break;
    case EkVideoSourceSetTorchEventType:
        device->setTorch(control.integer != 0);
        break;
    case EkVideoSourceSetWhiteBalanceModeEventType:
        device->setWhiteBalanceMode(control.integer);
        break;
    case EkVideoSourceSetExposureCompensationEventType:
        device->setExposureCompensation(control.integer);
        break;
    case EkVideoSourceSetExposurePointEventType:
        device->setExposurePoint(area);
        break;
    case EkVideoSourceSetOrientationEventType:
        device->setOrientation(control.integer);
        break;
    // Control types not listed above are ignored.
    default:
        break;
    }
}

// startCapturePreview calls this once the device's preview has started, so m_captureDevice is set
// by then.
void CEkStreamingVideoSource::postCaptureCaps(int32_t deviceIndex)
{
    CEkPlatformEventHandler::postEvent(m_engine,
                                       new CEkStreamingCaptureDeviceCapsEvent(
                                           deviceIndex, EkQueryCaptureDeviceCaps(m_captureDevice)));
}

void CEkStreamingVideoSource::applyCaptureOrientationVariants()
{
    // This runs for each capture frame that gets submitted, so a capture without
    // orientation-dependent assets returns before asking the device.
    if (m_captureAssets.empty() || !m_captureDevice)
        return;
    EkApplyCaptureOrientationVariants(
        m_captureAssets, m_captureDevice->getOrientation(int32_t(m_captureAssets.size())));
}

// Hands out the current device with a reference of its own, which the caller must release, or null
// when there is none.
IEkVideoCaptureDevice* CEkStreamingVideoSource::acquireCaptureDevice()
{
    // Reading the pointer and adding the reference happen under one lock. Otherwise
    // setCaptureDevice could swap the device out and release it in between, and AddRef would run
    // on a dead object.
    std::lock_guard<std::mutex> lock(m_captureMutex);
    if (m_captureDevice)
        m_captureDevice->AddRef();
    return m_captureDevice;
}
