#pragma once

#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"

// A device callback that accepts everything and ignores all but the grabbed
// frames, which each user handles in its own way.
class CEkGrabbedFrameCallback : public IEkVideoCaptureDeviceCallback {
public:
    void onVideoFrameCaptured(IEkVideoFrame*, int32_t) override {}
    void onAudioSamplesCaptured(IEkAudioSamples*, int32_t) override {}
    void onCaptureError(EkResult, int32_t) override {}
    void onRecordingError(EkResult, int32_t) override {}
    void onAutoFocusComplete(bool, int32_t) override {}
    void onRecordingDuration(int32_t, int64_t, int64_t) override {}
    bool canAcceptVideoFrame() override { return true; }
    void onVideoFrameDropped() override {}
    bool canAcceptAudioSamples() override { return true; }
    void onAudioSamplesDropped() override {}
};
