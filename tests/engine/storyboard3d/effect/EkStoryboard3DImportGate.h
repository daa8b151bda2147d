/*
 * Blocks the threads that call hook() inside pass() until open() raises the flag, while the test
 * thread watches them through the locked getters. One mutex guards the flag, the lists and the
 * counter, and one condition variable works both ways: an arrival wakes waitForArrivals(), and
 * opening wakes the held threads. The door stays open once opened, so reset() has to close it
 * before the next round.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Holds model imports at the door until it opens, recording who came (the
// file names and the importing threads' names). Installed as the model
// import hook; one per process.
class CEkStoryboard3DImportGate {
public:
    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        m_arrived.clear();
        m_threads.clear();
        m_left = 0;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Opens the door from another thread after a while.
    std::thread openLater()
    {
        // The caller must join or detach the returned thread, since destroying a joinable
        // std::thread ends the process.
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            open();
        });
    }
    void waitForArrivals(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_arrived.size() >= count; });
    }
    std::vector<std::string> arrived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived;
    }
    std::vector<std::string> threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    int left()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_left;
    }

    static void hook(const CEkString& path) { instance().pass(path); }
    static CEkStoryboard3DImportGate& instance()
    {
        static CEkStoryboard3DImportGate gate;
        return gate;
    }

private:
    void pass(const CEkString& path)
    {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock<std::mutex> lock(m_mutex);
        const std::string file = path.toUtf8().constData();
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is kept;
        // "a/b.cge" gives "b.cge".
        m_arrived.push_back(file.substr(file.rfind('/') + 1));
        m_threads.push_back(name);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        // Counted after the wait, so left() excludes threads still held at the door.
        ++m_left;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    std::vector<std::string> m_arrived;
    std::vector<std::string> m_threads;
    int m_left = 0;
};
