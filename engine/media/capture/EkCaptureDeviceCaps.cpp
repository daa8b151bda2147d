/*
 * Gathers a capture device's capabilities into one plain record by asking each query once.
 */
#include "engine/media/capture/EkCaptureDeviceCaps.h"

#include "engine/media/capture/EkVideoCaptureDevice.h"

// The device must not be null. The result is a snapshot that does not follow later changes in the
// device.
SEkCaptureDeviceCaps EkQueryCaptureDeviceCaps(IEkVideoCaptureDevice* device)
{
    SEkCaptureDeviceCaps caps;
    device->getSupportedSizes(&caps.supportedSizes);
    caps.autoFocus = device->isAutoFocusSupported();
    caps.zoom = device->isZoomSupported();
    caps.maxZoomLevel = device->getMaxZoomLevel();
    caps.flash = device->isFlashSupported();
    caps.torch = device->isTorchSupported();
    device->getSupportedWhiteBalanceModes(&caps.whiteBalanceModes);
    caps.exposureCompensation = device->isExposureCompensationSupported();
    // Asked even when exposure compensation is unsupported; a device without the control may then
    // report 0 to 0.
    device->getExposureCompensationRange(&caps.minExposureCompensation,
                                         &caps.maxExposureCompensation);
    caps.exposurePoint = device->isExposurePointSupported();
    caps.videoStabilization = device->isVideoStabilizationSupported();
    caps.lowLightBoost = device->isLowLightBoostSupported();
    caps.frontFacing = device->isFrontFacing();
    caps.uniqueId = device->getUniqueId();
    return caps;
}
