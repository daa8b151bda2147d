#pragma once

#include "engine/media/EkVideoCaptureDevice.h"

#include <memory>

class CEkVideoCaptureFrameGrabber;
struct IEkVideoFrameAllocator;

// The capture device of the buffer capture path, fed with host frames from
// outside instead of a camera. The owner describes the incoming picture with
// configure before each preview; stopping the preview forgets that
// description. This class holds the configuration and the preview's
// lifecycle; the worker that uploads, turns and delivers the frames is not
// part of it yet.
class CEkBufferCaptureDevice : public CEkLightUnknown,
                               public IEkVideoCaptureDevice,
                               public IEkBufferCaptureDevice {
public:
    CEkBufferCaptureDevice(IEkVideoFrameAllocator* hostFrameAllocator,
                           IEkVideoCaptureDeviceCallback* callback);
    ~CEkBufferCaptureDevice() override;

    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // IEkBufferCaptureDevice
    void configure(uint32_t width, uint32_t height, const SEkRational& frameRate,
                   int32_t sensorRotation, uint8_t flipHorizontally) override;

    // IEkVideoCaptureDevice
    EkResult startPreview(int32_t resolutionGrade, const EkVariantMap& options, uint32_t flags,
                          const SEkRational* aspectRatio) override;
    void stopPreview() override;
    void getPreviewResolution(SEkVideoResolution* resolution) override;
    void getFrameRate(SEkRational* frameRate) override;
    void getAudioResolution(SEkAudioResolution* resolution) override;
    void getSupportedSizes(std::vector<std::pair<uint32_t, uint32_t>>* sizes) override;
    // This device does not record.
    EkResult startRecording(const CEkString& path, float bitrateMultiplier,
                            const EkVariantMap& options, uint32_t flags) override;
    bool stopRecording() override;
    void startAutoFocus(const SEkRect* area) override;
    void close() override;

private:
    IEkVideoFrameAllocator* m_hostFrameAllocator;
    IEkVideoCaptureDeviceCallback* m_callback;
    uint32_t m_width = 720;
    uint32_t m_height = 1280;
    int32_t m_sensorRotation = 0;
    uint8_t m_flipHorizontally = 0;
    SEkRational m_frameRate{30, 1};
    SEkVideoResolution m_previewResolution;
    bool m_initialized = false;
    bool m_started = false;
    std::unique_ptr<CEkVideoCaptureFrameGrabber> m_grabber;
};
