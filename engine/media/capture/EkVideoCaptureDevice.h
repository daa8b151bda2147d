#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/project/EkTimelineSettings.h"

#include <utility>
#include <vector>

struct IEkVideoCaptureDeviceCallback;

// {29379B23-1C31-4C37-95DB-118BEC7E5DFB}
constexpr SEkGuid EkIID_IEkVideoCaptureDeviceFactory = {
    0x29379B23, 0x1C31, 0x4C37, {0x95, 0xDB, 0x11, 0x8B, 0xEC, 0x7E, 0x5D, 0xFB}};
// {99673FB2-8618-4A3C-ADD0-541B3E565B3F}
constexpr SEkGuid EkIID_IEkVideoCaptureDeviceEnumerator = {
    0x99673FB2, 0x8618, 0x4A3C, {0xAD, 0xD0, 0x54, 0x1B, 0x3E, 0x56, 0x5B, 0x3F}};
// {8182AC0B-2895-4F12-B7F6-2CF2C9E9F82A}
constexpr SEkGuid EkIID_IEkVideoCaptureDevice = {
    0x8182AC0B, 0x2895, 0x4F12, {0xB7, 0xF6, 0x2C, 0xF2, 0xC9, 0xE9, 0xF8, 0x2A}};
// {6E3433D7-F760-537A-BB99-4C7951F4DFD6}
constexpr SEkGuid EkIID_IEkBufferCaptureDevice = {
    0x6E3433D7, 0xF760, 0x537A, {0xBB, 0x99, 0x4C, 0x79, 0x51, 0xF4, 0xDF, 0xD6}};
// The arbitrary-data id under which a delivered frame may carry a host-memory
// copy of the captured picture with its orientation properties.
// {BB15F3D2-3E2A-4F65-8029-E62033E789BA}
constexpr SEkGuid EkCapturedHostFrameKey = {
    0xBB15F3D2, 0x3E2A, 0x4F65, {0x80, 0x29, 0xE6, 0x20, 0x33, 0xE7, 0x89, 0xBA}};

// Preview flags the devices honour.
// Hand host-memory copies of the captured frames to the callback.
constexpr uint32_t EkCapturePreviewGrabFrames = 0x1;
// The grabber keeps the full frame size.
constexpr uint32_t EkCapturePreviewGrabFullSize = 0x8;
// Attach the captured host frame to each delivered frame.
constexpr uint32_t EkCapturePreviewAttachHostFrame = 0x20;

// A live source of frames and audio that reports through its callback.
struct IEkVideoCaptureDevice : IUnknown {
    // aspectRatio, when given and both parts are above 0, narrows the picture.
    virtual EkResult startPreview(int32_t resolutionGrade, const EkVariantMap& options,
                                  uint32_t flags, const SEkRational* aspectRatio) = 0;
    virtual void stopPreview() = 0;
    virtual void getPreviewResolution(SEkVideoResolution* resolution) = 0;
    virtual void getFrameRate(SEkRational* frameRate) = 0;
    virtual void getAudioResolution(SEkAudioResolution* resolution) = 0;
    virtual void getSupportedSizes(std::vector<std::pair<uint32_t, uint32_t>>* sizes) = 0;
    // Quarter turns the delivered picture is to be shown turned by.
    virtual int32_t getDisplayRotation() = 0;
    // How the device is held: 1 upright, 2 turned a quarter, 3 upside down,
    // 0 turned three quarters. variantCount is how many orientation variants
    // the caller can choose from.
    virtual int32_t getOrientation(int32_t variantCount) = 0;
    virtual EkResult startRecording(const CEkString& path, float bitrateMultiplier,
                                    const EkVariantMap& options, uint32_t flags) = 0;
    // True when the recording was finished and its file closed.
    virtual bool stopRecording() = 0;
    // Camera controls and their capabilities. A device without the control
    // answers 0, false or nothing, and ignores the setting.
    virtual int32_t getMaxZoomLevel() = 0;
    virtual bool isAutoFocusSupported() = 0;
    // area, when given, is where to focus; the callback hears when focusing
    // ends.
    virtual void startAutoFocus(const SEkRect* area) = 0;
    virtual void cancelAutoFocus() = 0;
    virtual bool isZoomSupported() = 0;
    virtual void setZoomLevel(float level) = 0;
    virtual bool isFlashSupported() = 0;
    virtual void setFlashMode(int32_t mode) = 0;
    virtual bool isTorchSupported() = 0;
    // True when the torch took the setting.
    virtual bool setTorch(bool on) = 0;
    virtual int32_t getFlashMode() = 0;
    virtual void getSupportedWhiteBalanceModes(std::vector<int32_t>* modes) = 0;
    // True when the device took the mode.
    virtual bool setWhiteBalanceMode(int32_t mode) = 0;
    virtual bool isExposureCompensationSupported() = 0;
    // True when the device took the value.
    virtual bool setExposureCompensation(int32_t value) = 0;
    // area, when given, is where to meter the exposure; null meters the
    // whole picture.
    virtual void setExposurePoint(const SEkRect* area) = 0;
    virtual bool isVideoStabilizationSupported() = 0;
    virtual int32_t getWhiteBalanceMode() = 0;
    // Tells the device how it is held, for devices that cannot sense it.
    virtual void setOrientation(int32_t orientation) = 0;
    virtual bool isFrontFacing() = 0;
    virtual bool isExposurePointSupported() = 0;
    virtual void getExposureCompensationRange(int32_t* minimum, int32_t* maximum) = 0;
    // Identifies the physical device across sessions; all zero when unknown.
    virtual SEkGuid getUniqueId() = 0;
    virtual bool isLowLightBoostSupported() = 0;
    // True when the device took the setting.
    virtual bool setLowLightBoost(bool on) = 0;
    // Stops recording and preview and frees the device's worker.
    virtual void close() = 0;

protected:
    ~IEkVideoCaptureDevice() = default;
};

struct IEkVideoCaptureDeviceEnumerator : IUnknown {
    virtual int32_t getDeviceCount() = 0;
    virtual EkResult getDeviceInfo(int32_t index, int64_t* info) = 0;

protected:
    ~IEkVideoCaptureDeviceEnumerator() = default;
};

struct IEkVideoCaptureDeviceFactory : IUnknown {
    virtual int32_t getDeviceCount() = 0;
    virtual EkResult getDeviceInfo(int32_t index, int64_t* info) = 0;
    // The device reports to callback, which must outlive it.
    virtual EkResult createDevice(int32_t index, IEkVideoCaptureDeviceCallback* callback,
                                  IEkVideoCaptureDevice** device) = 0;

protected:
    ~IEkVideoCaptureDeviceFactory() = default;
};

// A capture device fed with frames from outside: the owner describes the
// incoming picture before the preview starts.
struct IEkBufferCaptureDevice : IUnknown {
    // sensorRotation in quarter turns, 0 to 3.
    virtual void configure(uint32_t width, uint32_t height, const SEkRational& frameRate,
                           int32_t sensorRotation, uint8_t flipHorizontally) = 0;

protected:
    ~IEkBufferCaptureDevice() = default;
};
