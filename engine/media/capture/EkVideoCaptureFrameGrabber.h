#pragma once

#include <cstdint>

class CEkThread;
class CEkVideoCaptureFrameGrabberWorker;
struct IEkVideoCaptureDeviceCallback;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// What a capture device knows of each frame it hands to the grabber.
struct SEkCapturedFrameDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelFormat = 0;
    // Quarter turns, 0 to 3.
    int32_t displayRotation = 0;
    // Used only when both are above 0.
    int32_t aspectRatioNum = 0;
    int32_t aspectRatioDen = 0;
    // Microseconds.
    int64_t timestamp = 0;
    uint32_t flipHorizontally = 0;
    int32_t yuvColorMatrix = 0;
    uint8_t fullRangeYuv = 0;
    int32_t sensorRotation = 0;
};

// Hands host-memory copies of captured frames to the device callback without
// slowing the preview: the newest submitted frame waits in one slot and is
// shrunk and delivered on a thread of its own, "Capture grabber worker"; a
// frame that arrives before the previous one was taken replaces it.
class CEkVideoCaptureFrameGrabber {
public:
    CEkVideoCaptureFrameGrabber(IEkVideoFrameAllocator* hostFrameAllocator,
                                IEkVideoCaptureDeviceCallback* callback, bool keepFullSize);
    ~CEkVideoCaptureFrameGrabber();
    CEkVideoCaptureFrameGrabber(const CEkVideoCaptureFrameGrabber&) = delete;
    CEkVideoCaptureFrameGrabber& operator=(const CEkVideoCaptureFrameGrabber&) = delete;

    // Called by the capture device on its own thread for every produced frame.
    void submit(IEkVideoFrame* frame, const SEkCapturedFrameDesc& desc);

private:
    friend class CEkVideoCaptureFrameGrabberWorker;

    IEkVideoFrameAllocator* m_hostFrameAllocator;
    IEkVideoCaptureDeviceCallback* m_callback;
    CEkVideoCaptureFrameGrabberWorker* m_worker;
    CEkThread* m_thread;
    bool m_keepFullSize;
    // Takes every interval-th frame; capture takes them all.
    uint32_t m_interval = 1;
    uint32_t m_counter = 0;
};
