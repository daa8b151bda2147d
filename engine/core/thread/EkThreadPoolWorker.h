#pragma once

#include "engine/core/thread/EkThread.h"

class CEkThreadPool;

// One thread of a pool: takes units from the front of the pool's queue.
class CEkThreadPoolWorker : public CEkThread {
public:
    CEkThreadPoolWorker(CEkThreadPool* pool, int index) : m_pool(pool), m_index(index) {}

    int index() const { return m_index; }
    // Called with the pool's mutex held.
    void requestStop() { m_stop = true; }

protected:
    void run() override;

private:
    CEkThreadPool* m_pool;
    int m_index;
    bool m_stop = false; // guarded by the pool's mutex
};
