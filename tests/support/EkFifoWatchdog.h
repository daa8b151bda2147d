#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Lets go of code that blocks on opening or reading one of the FIFOs, so that
// a test of code that must not wait fails instead of hanging: while done()
// has not been called, every 30 s the FIFOs' writing ends are opened and
// closed, which gives a blocked reader the end of its input, and blocked()
// then says so. The destructor calls done().
class EkFifoWatchdog {
public:
    explicit EkFifoWatchdog(std::vector<std::string> fifos) : m_fifos(std::move(fifos))
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_done) {
                if (m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; }))
                    break;
                m_blocked = true;
                for (const std::string& fifo : m_fifos)
                    ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            }
        });
    }
    ~EkFifoWatchdog() { done(); }

    void done()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool blocked()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocked;
    }

private:
    std::vector<std::string> m_fifos;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_blocked = false;
    std::thread m_thread;
};
