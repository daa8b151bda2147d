#pragma once

// The toolkit application on the X server's EGL integration, and GPU frames
// made on an engine thread of their own whose contexts share objects with
// the toolkit's. Shared by the live window tests and benchmarks.
#include "engine/core/geometry/EkColor.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/worker/EkGpuWorkerContext.h"

#include <QApplication>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

inline QApplication& EkLiveWindowApplication()
{
    static int argc = 1;
    static char name[] = "livewindow";
    static char* argv[] = {name, nullptr};
    // The test main picks the offscreen platform; the widget needs the X
    // server's, and the engine's contexts share with the global one.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static QApplication* instance = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// An engine-like thread with a GPU worker whose GL context shares with the
// toolkit's global share context. Jobs run there one at a time; `run`
// returns when its job has.
class CEkFrameMakerThread {
public:
    CEkFrameMakerThread() : m_thread([this] { loop(); })
    {
        run([this] {
            CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
            m_glContext = new CEkOpenGLContext(true);
            m_glContext->adoptGlobalShareContext();
            m_params.device = device;
            m_params.glContext = m_glContext;
            m_ready =
                m_glContext->create(false, 0) && m_worker.init(&m_params, 256ull << 20, false);
        });
    }
    // Frames still held elsewhere must be gone before.
    ~CEkFrameMakerThread()
    {
        run([this] {
            m_worker.release();
            delete m_glContext;
            if (m_params.device)
                m_params.device->release();
        });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // False when no GL context sharing with the toolkit could be made.
    bool ready() const { return m_ready; }

    void run(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return !m_job; });
    }

    // An RGBA8 GPU frame (one reference for the caller), on this thread. With
    // rows (top first, width * 4 bytes each) the picture is uploaded; else
    // it is cleared to the colour. Fenced after the last write.
    IEkVideoFrame* makeFrame(int32_t width, int32_t height, const SEkColor& colour,
                             const std::vector<uint8_t>& rows = {}, int32_t rotation = 0)
    {
        IEkVideoFrame* frame = nullptr;
        run([&] {
            if (EkFailed(m_worker.gpuAllocator()->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                                     {width, height, 0, 0}, {1, 1},
                                                                     {1, 1}, rotation, &frame)))
                return;
            CXraContext* context = m_worker.renderContext();
            if (rows.empty())
                context->ClearTexture(frame->GetTexture(), colour, 0, 0, uint32_t(width),
                                      uint32_t(height), 0, 0);
            else
                context->UploadTexture(frame->GetTexture(), rows.data(), uint32_t(width) * 4, 0, 0,
                                       uint32_t(width), uint32_t(height), 0, 0);
            EkAttachSyncObjectToVideoFrame(frame);
        });
        return frame;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_job; });
            if (!m_job)
                return;
            m_job();
            m_job = nullptr;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_quit = false;
    bool m_ready = false;
    CEkGpuWorkerContext m_worker;
    SXraOglContextInitParams m_params;
    CEkOpenGLContext* m_glContext = nullptr;
    std::thread m_thread;
};
