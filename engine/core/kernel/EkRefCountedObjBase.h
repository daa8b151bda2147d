#pragma once

#include <atomic>
#include <cstdint>

// Intrusive reference count of plain engine objects. The creator holds the
// first reference; whoever drops the last one runs the destructor on its own
// thread.
class CEkRefCountedObjBase {
public:
    CEkRefCountedObjBase() = default;
    CEkRefCountedObjBase(const CEkRefCountedObjBase&) = delete;
    CEkRefCountedObjBase& operator=(const CEkRefCountedObjBase&) = delete;

    void addRef() { m_refCount.fetch_add(1); }
    void release()
    {
        if (m_refCount.fetch_sub(1) == 1)
            delete this;
    }

    int32_t refCount() const { return m_refCount.load(); }

protected:
    virtual ~CEkRefCountedObjBase() = default;

private:
    std::atomic<int32_t> m_refCount{1};
};
