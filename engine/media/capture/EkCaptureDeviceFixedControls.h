#pragma once

#include "engine/media/capture/EkVideoCaptureDevice.h"

// The camera controls of a device that has none: every capability query
// answers no, every reading 0, and every setting is ignored with a debug
// note naming it, so that a caller can see what reached the device.
class CEkCaptureDeviceFixedControls : public IEkVideoCaptureDevice {
public:
    int32_t getDisplayRotation() override { return 0; }
    int32_t getOrientation(int32_t) override { return 0; }
    int32_t getMaxZoomLevel() override { return 0; }
    bool isAutoFocusSupported() override { return false; }
    void cancelAutoFocus() override;
    bool isZoomSupported() override { return false; }
    void setZoomLevel(float level) override;
    bool isFlashSupported() override { return false; }
    void setFlashMode(int32_t mode) override;
    bool isTorchSupported() override { return false; }
    bool setTorch(bool on) override;
    int32_t getFlashMode() override { return 0; }
    void getSupportedWhiteBalanceModes(std::vector<int32_t>* modes) override;
    bool setWhiteBalanceMode(int32_t mode) override;
    bool isExposureCompensationSupported() override { return false; }
    bool setExposureCompensation(int32_t value) override;
    void setExposurePoint(const SEkRect* area) override;
    bool isVideoStabilizationSupported() override { return false; }
    int32_t getWhiteBalanceMode() override { return 0; }
    void setOrientation(int32_t orientation) override;
    bool isFrontFacing() override { return false; }
    bool isExposurePointSupported() override { return false; }
    void getExposureCompensationRange(int32_t* minimum, int32_t* maximum) override;
    SEkGuid getUniqueId() override { return SEkGuid{}; }
    bool isLowLightBoostSupported() override { return false; }
    bool setLowLightBoost(bool on) override;

protected:
    ~CEkCaptureDeviceFixedControls() = default;
};
