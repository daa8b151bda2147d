#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/media/frames/EkVideoFrameRef.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CEkBufferCaptureDevice;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrameAllocator;

// The buffer capture device's half on the thread that made it: on each
// posted event it takes the pending host frame, uploads it, turns and
// mirrors it as configured and delivers it with its time since the first
// frame.
class CEkBufferCaptureDeviceWorker : public CEkObject {
public:
    static constexpr uint16_t kSendFrameEvent = 1001;

    CEkBufferCaptureDeviceWorker(CEkBufferCaptureDevice* device,
                                 IEkVideoEffectResourceManager* manager,
                                 IEkVideoFrameAllocator* gpuAllocator);
    ~CEkBufferCaptureDeviceWorker() override;

    // Any thread: replaces the pending frame; the caller posts the event.
    void setPending(IEkVideoFrame* frame, int64_t timestamp);
    bool hasSeenFirstFrame() const { return m_firstFrameSeen; }
    int64_t lastRelativeTimestamp() const { return m_lastRelativeTimestamp; }

protected:
    void customEvent(CEkEvent* event) override;

private:
    void sendVideoFrame();
    // The uploaded frame turned and mirrored into the preview size; the
    // uploaded frame itself when nothing is to change.
    CEkVideoFrameRef orient(IEkVideoFrame* uploaded);

    CEkBufferCaptureDevice* m_device;
    IEkVideoEffectResourceManager* m_manager;
    IEkVideoFrameAllocator* m_gpuAllocator;
    std::mutex m_mutex;
    CEkVideoFrameRef m_pending;
    int64_t m_pendingTimestamp = 0;
    // Read by the audio side as well.
    std::atomic<bool> m_firstFrameSeen{false};
    int64_t m_timeBase = 0;
    std::atomic<int64_t> m_lastRelativeTimestamp{0};
};
