#pragma once

#include "engine/core/kernel/EkResult.h"

#include <cstdint>

struct IEkAudioSamples;
struct IEkVideoFrame;

// Everything a capture device hands back to its owner. A device asks
// canAcceptVideoFrame (or canAcceptAudioSamples) before producing, and after a
// true answer ends with exactly one call of the matching captured or dropped
// operation for that frame or block: the answer takes a credit that the
// delivery uses up and the drop gives back.
struct IEkVideoCaptureDeviceCallback {
    virtual void onVideoFrameCaptured(IEkVideoFrame* frame, int32_t deviceIndex) = 0;
    virtual void onAudioSamplesCaptured(IEkAudioSamples* samples, int32_t deviceIndex) = 0;
    virtual void onCaptureError(EkResult error, int32_t deviceIndex) = 0;
    virtual void onRecordingError(EkResult error, int32_t deviceIndex) = 0;
    virtual void onAutoFocusComplete(bool success, int32_t deviceIndex) = 0;
    virtual void onRecordingDuration(int32_t deviceIndex, int64_t first, int64_t second) = 0;
    virtual bool canAcceptVideoFrame() = 0;
    virtual void onVideoFrameDropped() = 0;
    virtual bool canAcceptAudioSamples() = 0;
    virtual void onAudioSamplesDropped() = 0;
    // A host-memory copy of a captured frame from the frame grabber, called on
    // the grabber's thread.
    virtual void onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) = 0;

protected:
    ~IEkVideoCaptureDeviceCallback() = default;
};
