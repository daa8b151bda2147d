// The fence slot of a texture works as a small lock: a waiter parks kWaiting
// in it while it waits outside any mutex, so that a concurrent attach, detach,
// dispose or second wait sees the marker and reports instead of racing.
#include "engine/render/api/XraTexture.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraSyncObject.h"

void CXraTexture::AttachSyncObject(CXraSyncObject* sync)
{
    if (sync) {
        sync->addRef();
    }
    else {
        CXraContext* context = GetContext();
        sync = context ? context->CreateSyncObject() : nullptr;
        if (!sync)
            return;
    }
    uintptr_t expected = 0;
    if (!m_sync.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(sync))) {
        ekCritical("You can't attach a sync object to a texture while a sync object has already "
                   "been attached to it!");
        sync->release();
    }
}

void CXraTexture::DetachSyncObject()
{
    const uintptr_t held = m_sync.exchange(0);
    if (held == kWaiting)
        ekCritical("Detach sync object from a texture while someone is waiting on it!");
    else if (held)
        reinterpret_cast<CXraSyncObject*>(held)->release();
}

void CXraTexture::DisposeSyncObject()
{
    const uintptr_t held = m_sync.exchange(0);
    if (held == kWaiting) {
        ekCritical("Dispose a sync object while someone is waiting on it!");
    }
    else if (held) {
        auto* fence = reinterpret_cast<CXraSyncObject*>(held);
        fence->Wait(CXraSyncObject::kWaitForever);
        fence->release();
    }
}

bool CXraTexture::WaitSyncObject(int32_t timeoutMs)
{
    // Most textures hold no fence: nothing to wait for, and no marker to
    // park (an attach racing with this is simply the next fence).
    if (m_sync.load(std::memory_order_acquire) == 0)
        return true;
    const uintptr_t held = m_sync.exchange(kWaiting);
    if (held == kWaiting) {
        // The marker stays: it belongs to the thread that is waiting.
        ekCritical("Wait on a sync object while someone is waiting on it!");
        return false;
    }
    if (!held) {
        restoreAfterWait(0);
        return true;
    }
    auto* fence = reinterpret_cast<CXraSyncObject*>(held);
    if (fence->Wait(timeoutMs)) {
        restoreAfterWait(0);
        fence->release();
        return true;
    }
    // Kept for the next wait, unless a detach took the slot meanwhile.
    if (!restoreAfterWait(held))
        fence->release();
    return false;
}

bool CXraTexture::restoreAfterWait(uintptr_t value)
{
    uintptr_t expected = kWaiting;
    return m_sync.compare_exchange_strong(expected, value);
}
