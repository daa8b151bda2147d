#pragma once

#include <cstdint>

struct IEkVideoFrame;

// Receives host copies of the frames the video processor prepares or
// finishes, on the processor's thread, in the pixel format it asks for.
class IEkStreamingVideoFrameGrabberCallback {
public:
    virtual ~IEkStreamingVideoFrameGrabberCallback() = default;

    // A host pixel format; GPU formats are refused.
    virtual int32_t grabbedPixelFormat() = 0;
    // Null when the frame could not be made; the callback adds its own
    // reference to keep it. The frame's colour is premultiplied by the
    // timeline's alpha, which it keeps.
    virtual void onVideoFrameGrabbed(IEkVideoFrame* frame, int64_t streamTime) = 0;
};
