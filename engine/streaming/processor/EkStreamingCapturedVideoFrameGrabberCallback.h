#pragma once

#include <cstdint>

struct IEkVideoFrame;

// Takes the host copies of captured frames that a capture preview with
// grabbing makes, on the capture grabber's thread.
class IEkStreamingCapturedVideoFrameGrabberCallback {
public:
    virtual ~IEkStreamingCapturedVideoFrameGrabberCallback() = default;
    virtual void onCapturedVideoFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) = 0;
};
