#pragma once

// A worker thread holding an engine GL context (optionally in the share group
// of another worker's) made current, with a render context over it, for as
// long as the worker lives. Tests hand it work and wait for the result, so
// that every step runs on the thread the test means.
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

class EkGlWorker {
public:
    // Without `withContext` the thread has no GL context at all.
    explicit EkGlWorker(EkGlWorker* shareWith = nullptr, bool withContext = true)
    {
        CEkOpenGLContext* share = shareWith ? &shareWith->context().glContext() : nullptr;
        m_thread = std::thread([this, share, withContext] {
            if (withContext)
                m_context =
                    std::make_unique<XraOglTestContext>(EkOpenGLCoreProfile, nullptr, share);
            loop();
            m_context.reset();
        });
        run([] {});
    }
    ~EkGlWorker()
    {
        post(nullptr);
        m_thread.join();
    }
    EkGlWorker(const EkGlWorker&) = delete;
    EkGlWorker& operator=(const EkGlWorker&) = delete;

    // Runs `work` on the worker and gives its result.
    template <typename Work>
    auto run(Work work) -> decltype(work())
    {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        post([&task] { task(); });
        return result.get();
    }

    // The worker's render context; use it on the worker only.
    XraOglTestContext& context() { return *m_context; }
    bool hasContext() const { return m_context && *m_context; }

private:
    // A null task ends the loop.
    void post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push(std::move(task));
        m_ready.notify_one();
    }
    void loop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop();
            }
            if (!task)
                return;
            task();
        }
    }

    std::unique_ptr<XraOglTestContext> m_context;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::queue<std::function<void()>> m_tasks;
    std::thread m_thread;
};
