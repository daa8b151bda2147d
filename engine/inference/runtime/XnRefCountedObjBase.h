#pragma once

#include <atomic>
#include <cstdint>

// Base of every runtime object (tensors, sessions, pipelines, executions,
// backends). The creator holds the first reference; every other holder adds
// one and releases it when it lets go, and the last release deletes.
class CXnRefCountedObjBase {
public:
    CXnRefCountedObjBase() = default;
    CXnRefCountedObjBase(const CXnRefCountedObjBase&) = delete;
    CXnRefCountedObjBase& operator=(const CXnRefCountedObjBase&) = delete;

    // Both return the count as it was before the call.
    int32_t addRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed); }
    int32_t release()
    {
        const int32_t previous = m_refCount.fetch_sub(1, std::memory_order_acq_rel);
        if (previous == 1)
            delete this;
        return previous;
    }

protected:
    virtual ~CXnRefCountedObjBase() = default;

private:
    std::atomic<int32_t> m_refCount{1};
};
