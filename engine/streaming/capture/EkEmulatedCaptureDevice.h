#pragma once

#include "engine/media/capture/EkCaptureDeviceFixedControls.h"

class CEkEmulatedCaptureDeviceFactory;
class CEkEmulatedCaptureDeviceWorker;

// The emulated capture device: a 1280 x 720 test picture at 25 frames a
// second with silent stereo audio, drawn and delivered by its worker on the
// thread that opened it, and recordable to a video-only file. Every
// operation is called on that thread. It has no camera controls, but it
// can be told how it is held and reports that orientation back.
class CEkEmulatedCaptureDevice : public CEkLightUnknown, public CEkCaptureDeviceFixedControls {
public:
    CEkEmulatedCaptureDevice(CEkEmulatedCaptureDeviceFactory* factory,
                             IEkVideoCaptureDeviceCallback* callback);

    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // EkErrNotOpen once closed; EkErrUnexpected while a preview runs or when
    // the timer cannot start.
    EkResult startPreview(int32_t resolutionGrade, const EkVariantMap& options, uint32_t flags,
                          const SEkRational* aspectRatio) override;
    void stopPreview() override;
    void getPreviewResolution(SEkVideoResolution* resolution) override;
    void getFrameRate(SEkRational* frameRate) override;
    void getAudioResolution(SEkAudioResolution* resolution) override;
    void getSupportedSizes(std::vector<std::pair<uint32_t, uint32_t>>* sizes) override;
    // EkOk once recording; EkErrUnexpected without a preview, while
    // recording, for an empty path or when the file cannot be started.
    EkResult startRecording(const CEkString& path, float bitrateMultiplier,
                            const EkVariantMap& options, uint32_t flags) override;
    bool stopRecording() override;
    void startAutoFocus(const SEkRect* area) override;
    void close() override;
    int32_t getOrientation(int32_t variantCount) override;
    void setOrientation(int32_t orientation) override;

private:
    ~CEkEmulatedCaptureDevice() override;

    CEkEmulatedCaptureDeviceWorker* m_worker;
    // Turned three quarters (0) until told otherwise.
    int32_t m_orientation = 0;
};
