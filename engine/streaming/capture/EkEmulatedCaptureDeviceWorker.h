#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/streaming/capture/EkCaptureRecorder.h"

#include <cstdint>
#include <memory>

class CEkEmulatedCaptureDeviceFactory;
class CEkVideoCaptureFrameGrabber;
struct IEkAudioSamplesAllocator;
struct IEkVideoCaptureDeviceCallback;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// The emulated device's half on the thread that opened it (the video
// source's): on each tick of its timer it draws the test picture, records it
// when asked, hands a copy to the frame grabber, fits it upright into the
// preview size and delivers it with a 25th of a second of silence.
class CEkEmulatedCaptureDeviceWorker : public CEkObject {
public:
    CEkEmulatedCaptureDeviceWorker(CEkEmulatedCaptureDeviceFactory* factory,
                                   IEkVideoCaptureDeviceCallback* callback);
    ~CEkEmulatedCaptureDeviceWorker() override;

    bool isPreviewing() const { return m_timerId != 0; }
    EkResult startPreview(uint32_t flags, const SEkRational* aspectRatio);
    void stopPreview();
    const SEkVideoResolution& previewResolution() const { return m_outputResolution; }
    const SEkRational& frameRate() const { return m_frameRate; }
    const SEkAudioResolution& audioResolution() const { return m_audioResolution; }
    void startAutoFocus();

    EkResult startRecording(const CEkString& path, float bitrateMultiplier,
                            const EkVariantMap& options, uint32_t flags);
    bool stopRecording();

protected:
    void timerEvent(CEkTimerEvent* event) override;

private:
    int64_t currentTimestamp() const;
    void produceVideoFrame();
    void deliverVideoFrame(IEkVideoFrame* drawn);
    void grab(IEkVideoFrame* drawn);
    void attachHostCopy(IEkVideoFrame* drawn, IEkVideoFrame* delivered);
    void produceAudio();

    CEkEmulatedCaptureDeviceFactory* m_factory;
    IEkVideoEffectResourceManager* m_manager;
    IEkVideoFrameAllocator* m_gpuAllocator;
    IEkVideoFrameAllocator* m_hostAllocator = nullptr;
    IEkAudioSamplesAllocator* m_audioAllocator = nullptr;
    IEkVideoCaptureDeviceCallback* m_callback;
    std::unique_ptr<CEkVideoCaptureFrameGrabber> m_grabber;

    SEkRational m_frameRate{25, 1};
    SEkRational m_aspectRatio{0, 0};
    uint32_t m_flags = 0;
    SEkVideoResolution m_outputResolution;
    SEkAudioResolution m_audioResolution;
    int m_timerId = 0;
    uint32_t m_frameCounter = 0;
    CEkCaptureRecorder m_recorder;
};
