#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

// The pending and the finished requests of an engine, both in arrival order,
// under one mutex. The GUI thread queues and withdraws; the worker takes the
// first pending request and hands it back finished. Requests carry their
// task id as `taskId`.
template <class Request>
class CEkRequestQueues {
public:
    using Owned = std::unique_ptr<Request>;

    // Finds a matching pending request or else appends the new one. Answers
    // the task id of the request now queued and whether the queue was empty.
    template <class Match>
    int64_t mergeOrAppend(Owned request, Match match, bool* wasEmpty)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *wasEmpty = m_pending.empty();
        for (const Owned& queued : m_pending)
            if (match(*queued))
                return queued->taskId;
        m_pending.push_back(std::move(request));
        return m_pending.back()->taskId;
    }
    // Takes out every matching pending request (freed once the lock is gone).
    template <class Match>
    void removePending(Match match)
    {
        std::deque<Owned> removed;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_pending.begin(); it != m_pending.end();) {
                if (match(**it)) {
                    removed.push_back(std::move(*it));
                    it = m_pending.erase(it);
                }
                else {
                    ++it;
                }
            }
        }
    }
    // Takes out the first pending request. With `running`, its task id is
    // stored there before the lock is let go: a withdrawal that no longer
    // finds the request pending then always sees it running and can stop it.
    Owned takeFirstPending(std::atomic<int64_t>* running = nullptr)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending.empty())
            return nullptr;
        Owned first = std::move(m_pending.front());
        m_pending.pop_front();
        if (running)
            running->store(first->taskId);
        return first;
    }
    template <class Match>
    int countPending(Match match)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const Owned& queued : m_pending)
            count += match(*queued) ? 1 : 0;
        return count;
    }
    bool hasPending()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_pending.empty();
    }
    // Appends a finished request; true when that queue was empty before.
    bool appendFinished(Owned request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool wasEmpty = m_finished.empty();
        m_finished.push_back(std::move(request));
        return wasEmpty;
    }
    std::deque<Owned> takeFinished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_finished, {});
    }
    // Empties both queues; the requests are freed outside the lock.
    void clear()
    {
        std::deque<Owned> pending, finished;
        std::lock_guard<std::mutex> lock(m_mutex);
        pending.swap(m_pending);
        finished.swap(m_finished);
    }

private:
    std::mutex m_mutex;
    std::deque<Owned> m_pending;
    std::deque<Owned> m_finished;
};
