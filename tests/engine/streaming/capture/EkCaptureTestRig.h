#pragma once

// A thread with an event loop and a GPU worker context current on it, as the
// video source's thread is, on which the capture tests open their devices;
// and a device callback that records what the devices hand back.

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/media/capture/EkVideoCaptureDeviceCallback.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/worker/EkGpuWorkerContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A picture read back as packed RGBA rows.
struct SEkCapturePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::string rgba;

    const uint8_t* pixel(int32_t x, int32_t y) const
    {
        return reinterpret_cast<const uint8_t*>(rgba.data()) +
               (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// The GPU frame as packed RGBA through the manager; empty on failure.
inline SEkCapturePicture EkReadCapturePicture(IEkVideoFrame* frame,
                                              IEkVideoEffectResourceManager* manager)
{
    SEkCapturePicture picture;
    CEkVideoFrameRef host;
    SEkImagePosition size;
    SEkImagePlanes planes;
    if (EkFailed(EkConvertVideoFrame(frame, manager, EK_PIXFMT_RGBA, host.receive())) ||
        EkFailed(host->GetImagePosition(&size)) || EkFailed(host->GetHostPlanes(&planes)))
        return picture;
    picture.width = size.width;
    picture.height = size.height;
    for (int32_t row = 0; row < size.height; ++row)
        picture.rgba.append(reinterpret_cast<const char*>(planes.planes[0]) +
                                size_t(row) * size_t(planes.lineSizes[0]),
                            size_t(size.width) * 4);
    return picture;
}

// The device's frame rate is 25/1 and its audio 44100 Hz signed 16-bit with
// the channel count.
inline void EkExpectCaptureRates(IEkVideoCaptureDevice* device, int channels)
{
    SEkRational rate;
    device->getFrameRate(&rate);
    EXPECT_EQ(rate.num, 25);
    EXPECT_EQ(rate.den, 1);
    SEkAudioResolution audio;
    device->getAudioResolution(&audio);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.sampleFormat, 1);
    EXPECT_EQ(audio.channelCount, channels);
}

// Runs the tests' tasks on a thread of its own, with its event loop and a GPU
// worker context made at its start.
class EkCaptureThread : public CEkThread {
public:
    EkCaptureThread()
    {
        EkRegisterBuiltinEffectsOnce();
        m_runner.moveToThread(this);
        start();
        // The context is made by the thread: wait for it.
        run([] {});
    }
    ~EkCaptureThread() override
    {
        run([this] {
            m_worker.release();
            m_glContext.reset();
        });
        quit();
        wait();
        m_device->release();
    }

    // Runs the task on the thread and waits for it.
    void run(const std::function<void()>& task)
    {
        std::promise<void> done;
        CEkObject::postEvent(&m_runner, new STaskEvent([&] {
            task();
            done.set_value();
        }));
        done.get_future().wait();
    }

    bool ready() const { return m_ready; }
    CEkGpuWorkerContext& worker() { return m_worker; }

protected:
    void run() override
    {
        SXraOglContextInitParams params;
        params.device = m_device;
        // The GL context belongs to the thread that makes it.
        m_glContext = std::make_unique<CEkOpenGLContext>(true);
        params.glContext = m_glContext.get();
        m_ready = m_glContext->create(false, EkOpenGLCoreProfile) &&
                  m_worker.init(&params, 256u << 20, false);
        CEkThread::run();
    }

private:
    static constexpr uint16_t kTaskEvent = 1000;
    struct STaskEvent : CEkEvent {
        explicit STaskEvent(std::function<void()> body)
            : CEkEvent(kTaskEvent), task(std::move(body))
        {
        }
        std::function<void()> task;
    };
    struct SRunner : CEkObject {
        void customEvent(CEkEvent* event) override
        {
            if (event->type() == kTaskEvent)
                static_cast<STaskEvent*>(event)->task();
        }
    };

    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);
    std::unique_ptr<CEkOpenGLContext> m_glContext;
    CEkGpuWorkerContext m_worker;
    bool m_ready = false;
    SRunner m_runner;
};

// What a device handed back. Frames are read back on the device's thread
// (its render context is current there) while `keepPictures` is set.
class EkCaptureCallbackLog : public IEkVideoCaptureDeviceCallback {
public:
    struct SAudio {
        int64_t timestamp;
        int32_t samples;
        int32_t channels;
        bool silent;
    };

    explicit EkCaptureCallbackLog(IEkVideoEffectResourceManager* manager = nullptr)
        : m_manager(manager)
    {
    }

    void onVideoFrameCaptured(IEkVideoFrame* frame, int32_t deviceIndex) override
    {
        SEkCapturePicture picture;
        if (m_manager)
            picture = EkReadCapturePicture(frame, m_manager);
        SEkImagePosition size;
        frame->GetImagePosition(&size);
        IUnknown* hostCopy = nullptr;
        const bool hasHostCopy =
            EkSucceeded(frame->GetArbitraryData(EkCapturedHostFrameKey, &hostCopy)) && hostCopy;
        if (hostCopy)
            hostCopy->Release();
        std::lock_guard<std::mutex> lock(m_mutex);
        timestamps.push_back(frame->GetTimestamp());
        sizes.emplace_back(size.width, size.height);
        rotations.push_back(frame->GetDisplayRotation());
        hostCopies.push_back(hasHostCopy);
        devices.push_back(deviceIndex);
        if (m_manager)
            pictures.push_back(std::move(picture));
        m_changed.notify_all();
    }
    void onAudioSamplesCaptured(IEkAudioSamples* samples, int32_t) override
    {
        SEkAudioSampleBuffers buffers;
        samples->GetSampleBuffers(&buffers);
        const int32_t count = samples->GetActualSampleCount();
        const int32_t bytes =
            count * samples->GetChannelCount() * EkSampleFormatBytes(samples->GetSampleFormat());
        bool silent = true;
        for (int32_t i = 0; i < bytes; ++i)
            silent = silent && buffers.planes[0][i] == 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        audio.push_back({samples->GetTimestamp(), count, samples->GetChannelCount(), silent});
        m_changed.notify_all();
    }
    void onCaptureError(EkResult error, int32_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        captureErrors.push_back(error);
    }
    void onRecordingError(EkResult error, int32_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recordingErrors.push_back(error);
    }
    void onAutoFocusComplete(bool success, int32_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        autoFocus.push_back(success);
    }
    void onRecordingDuration(int32_t, int64_t, int64_t) override {}
    bool canAcceptVideoFrame() override { return acceptVideo; }
    void onVideoFrameDropped() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++droppedVideo;
    }
    bool canAcceptAudioSamples() override { return true; }
    void onAudioSamplesDropped() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++droppedAudio;
    }
    void onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp) override
    {
        SEkImagePosition size;
        frame->GetImagePosition(&size);
        std::lock_guard<std::mutex> lock(m_mutex);
        grabbed.push_back({size.width, size.height, timestamp});
        m_changed.notify_all();
    }

    // Waits until `test` holds under the lock; false after a minute (a hung
    // device, not a timing check).
    bool waitFor(const std::function<bool()>& test)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), test);
    }
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

    struct SGrab {
        int32_t width;
        int32_t height;
        int64_t timestamp;
    };

    std::atomic<bool> acceptVideo{true};
    std::vector<int64_t> timestamps;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    std::vector<int32_t> rotations;
    std::vector<bool> hostCopies;
    std::vector<int32_t> devices;
    std::vector<SEkCapturePicture> pictures;
    std::vector<SAudio> audio;
    std::vector<EkResult> captureErrors;
    std::vector<EkResult> recordingErrors;
    std::vector<bool> autoFocus;
    std::vector<SGrab> grabbed;
    int32_t droppedVideo = 0;
    int32_t droppedAudio = 0;

private:
    IEkVideoEffectResourceManager* m_manager;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
