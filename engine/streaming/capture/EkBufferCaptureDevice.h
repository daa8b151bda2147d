#pragma once

#include "engine/media/capture/EkCaptureDeviceFixedControls.h"

#include <memory>
#include <mutex>

class CEkBufferCaptureDeviceWorker;
class CEkVideoCaptureFrameGrabber;
struct IEkAudioSamples;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrameAllocator;

// Where an audio capture device would hand in its samples.
struct IEkAudioCaptureDeviceCallback {
    virtual void onAudioSamplesCaptured(IEkAudioSamples* samples) = 0;
    virtual void onAudioCaptureNotification() = 0;

protected:
    ~IEkAudioCaptureDeviceCallback() = default;
};

// The capture device of the buffer capture path, fed with host frames from
// outside instead of a camera. The owner describes the incoming picture with
// configure before each preview; each frame handed in is uploaded on the
// thread that made the device, turned upright and mirrored as configured,
// and delivered through the callback with times counted from the first
// frame. Stopping the preview ends the worker that delivers, and forgets
// the description. It has no camera controls.
class CEkBufferCaptureDevice : public CEkLightUnknown,
                               public CEkCaptureDeviceFixedControls,
                               public IEkBufferCaptureDevice,
                               public IEkAudioCaptureDeviceCallback {
public:
    // On the thread whose render context the manager and allocators use.
    CEkBufferCaptureDevice(IEkVideoEffectResourceManager* manager,
                           IEkVideoFrameAllocator* gpuAllocator,
                           IEkVideoFrameAllocator* hostAllocator,
                           IEkVideoCaptureDeviceCallback* callback);

    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // IEkBufferCaptureDevice
    void configure(uint32_t width, uint32_t height, const SEkRational& frameRate,
                   int32_t sensorRotation, uint8_t flipHorizontally) override;

    // IEkVideoCaptureDevice
    // EkErrCaptureNotInitialized (0x86667010) once started: the frames come
    // on the feeder's schedule. EkErrUnexpected before configure or when
    // already started.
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

    // IEkAudioCaptureDeviceCallback: any thread.
    void onAudioSamplesCaptured(IEkAudioSamples* samples) override;
    void onAudioCaptureNotification() override {}

    // Any thread: hands in a host frame taken at `timestamp` (microseconds).
    // A frame not yet sent is replaced. EkErrNotReady once the worker has
    // ended.
    EkResult pushVideoFrame(IEkVideoFrame* hostFrame, int64_t timestamp);

private:
    friend class CEkBufferCaptureDeviceWorker;

    ~CEkBufferCaptureDevice() override;

    uint32_t m_width = 720;
    uint32_t m_height = 1280;
    int32_t m_sensorRotation = 0;
    uint8_t m_flipHorizontally = 0;
    SEkRational m_frameRate{30, 1};
    SEkVideoResolution m_previewResolution;
    IEkVideoFrameAllocator* m_hostAllocator;
    IEkVideoCaptureDeviceCallback* m_callback;

    // Guards the worker's removal against feeding and audio threads.
    std::mutex m_workerMutex;
    std::unique_ptr<CEkBufferCaptureDeviceWorker> m_worker;
    bool m_firstAudio = true;
    int64_t m_audioBaseTime = 0;
    int64_t m_firstAudioTimestamp = 0;

    bool m_initialized = false;
    bool m_started = false;
    uint32_t m_previewFlags = 0;
    std::unique_ptr<CEkVideoCaptureFrameGrabber> m_grabber;
};

// A new buffer capture device: EkErrInvalidArg when any argument is null.
EkResult CreateBufferCaptureDevice(IEkVideoEffectResourceManager* manager,
                                   IEkVideoFrameAllocator* gpuAllocator,
                                   IEkVideoFrameAllocator* hostAllocator,
                                   IEkVideoCaptureDeviceCallback* callback,
                                   IEkVideoCaptureDevice** device);
