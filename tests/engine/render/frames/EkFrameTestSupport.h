#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

#include <atomic>

// A counted object to attach to frames; it counts its own deletion.
class CCountedObject : public CEkLightUnknown, public IUnknown {
public:
    explicit CCountedObject(std::atomic<int>* deletions) : m_deletions(deletions) {}
    EK_DECLARE_IUNKNOWN

    // The count after one more reference and its release.
    uint32_t count()
    {
        AddRef();
        return Release();
    }

private:
    ~CCountedObject() override { ++*m_deletions; }

    std::atomic<int>* m_deletions;
};

// Releases a counted interface at the end of a scope.
template <typename Interface>
class CReleaser {
public:
    explicit CReleaser(Interface* object = nullptr) : m_object(object) {}
    ~CReleaser()
    {
        if (m_object)
            m_object->Release();
    }
    CReleaser(const CReleaser&) = delete;
    CReleaser& operator=(const CReleaser&) = delete;

    Interface** out() { return &m_object; }
    Interface* get() const { return m_object; }
    Interface* operator->() const { return m_object; }

private:
    Interface* m_object;
};
