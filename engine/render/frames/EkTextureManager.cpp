/*
 * Lends out textures and keeps returned ones for reuse under a memory limit. m_textures owns a
 * record for each texture made here until it is destroyed; a free one also sits in the queue of
 * its format and size and in the recency list, and both must change together with m_freeCount. An
 * allocation tries a free texture, then eviction, then a bounded wait, and creates a texture once
 * there is room. With the thread check on, a release from another thread is posted as an event and
 * pooled on the manager's thread. After shutdown nothing is allocated or pooled.
 */
#include "engine/render/frames/EkTextureManager.h"

#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSyncObject.h"
#include "engine/render/api/XraTexture.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// How long an allocation waits for other threads to release memory.
constexpr int64_t kRoomWaitMs = 400;

} // namespace

CEkReleaseTextureEvent::CEkReleaseTextureEvent(CXraTexture* texture)
    : CEkEvent(kType), m_texture(texture)
{
    // The event needs a reference of its own, since the releasing thread drops its one right after
    // posting.
    m_texture->addRef();
}

// Only an event that was never delivered still has its texture here; takeTexture leaves null
// behind.
CEkReleaseTextureEvent::~CEkReleaseTextureEvent()
{
    if (m_texture)
        m_texture->release();
}

CXraTexture* CEkReleaseTextureEvent::takeTexture()
{
    return std::exchange(m_texture, nullptr);
}

// A texture the manager made; while free it sits in its group's queue and in
// the recency list (a record outside the list links to itself).
struct CEkTextureManager::SRecord {
    CXraRef<CXraTexture> texture;
    SGroupKey key;
    uint64_t bytes = 0;
    SRecord* prev = this;
    SRecord* next = this;

    bool isLinked() const { return next != this; }
    // The list is a ring through the sentinel m_recency: linking before the sentinel appends at
    // the newest end, and the sentinel's next is the oldest record.
    void linkBefore(SRecord* position)
    {
        prev = position->prev;
        next = position;
        prev->next = this;
        position->prev = this;
    }
    void unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

size_t CEkTextureManager::SGroupKeyHash::operator()(const SGroupKey& key) const
{
    const uint64_t size = (uint64_t(key.width) << 32) | key.height;
    return std::hash<uint64_t>()(size) ^ (std::hash<int32_t>()(key.format) << 1);
}

CEkTextureManager::CEkTextureManager(uint64_t memoryLimit, bool reserved, bool threadCheck)
    : m_threadCheck(threadCheck), m_reserved(reserved), m_memoryLimit(memoryLimit),
      m_recency(std::make_unique<SRecord>())
{
}

CEkTextureManager::~CEkTextureManager()
{
    if (!m_shutdown)
        ekCritical("Texture manager has not been shutdown!");
    // Events still queued go with the object base and release their textures.
    m_freeGroups.clear();
    while (m_recency->isLinked())
        m_recency->next->unlink();
    m_textures.clear();
}

// Each row is rounded up to 8 bytes: 3 RGBA8 pixels take 12 bytes and count as 16, so 3 x 2 gives
// 32.
uint64_t CEkTextureManager::textureBytes(EXraTextureFormat format, uint32_t width, uint32_t height)
{
    // 64-bit, so that the largest textures are counted in full.
    const uint64_t row = (uint64_t(width) * CXraTexture::BytesPerPixel(format) + 7) & ~uint64_t(7);
    return row * height;
}

bool CEkTextureManager::isOwnThread() const
{
    return CEkThread::currentThread() == thread();
}

bool CEkTextureManager::checkThread(const char* message) const
{
    if (!m_threadCheck || isOwnThread())
        return true;
    ekCritical("%s", message);
    return false;
}

void CEkTextureManager::deliverReleaseEvents()
{
    CEkObject::sendPostedEvents(this, CEkReleaseTextureEvent::kType);
}

CXraTexture* CEkTextureManager::allocateTexture(EXraTextureFormat format, uint32_t width,
                                                uint32_t height)
{
    if (!width || !height)
        return nullptr;
    if (!checkThread("You can only allocate texture in the texture manager's thread!"))
        return nullptr;
    if (m_shutdown)
        return nullptr;
    // Textures released on other threads become free here, before the lookup below, so they can be
    // reused at once.
    if (m_threadCheck)
        deliverReleaseEvents();

    const SGroupKey key{format, width, height};
    const uint64_t bytes = textureBytes(format, width, height);
    if (CXraTexture* reused = reuse(key, bytes))
        return reused;
    if (!hasRoomFor(bytes)) {
        evict(bytes);
        CXraTexture* reused = nullptr;
        if (!hasRoomFor(bytes) && !waitForRoom(key, bytes, &reused))
            return nullptr;
        // The wait may end with a texture in hand, already referenced for the caller; without one
        // there is room, and a new texture is created.
        if (reused)
            return reused;
    }
    return create(key, bytes);
}

CXraTexture* CEkTextureManager::reuse(const SGroupKey& key, uint64_t bytes)
{
    const auto group = m_freeGroups.find(key);
    if (group == m_freeGroups.end())
        return nullptr;
    FreeQueue& queue = group->second;
    // Oldest first, skipping textures the GPU still works on.
    for (auto position = queue.begin(); position != queue.end(); ++position)
        if ((*position)->texture->WaitSyncObject(0))
            return takeFree(*position, queue, position);
    // Creating is preferred to blocking while memory allows it; only without room does the caller
    // wait for the GPU to finish with the oldest texture.
    if (hasRoomFor(bytes))
        return nullptr;
    SRecord* oldest = queue.front();
    oldest->texture->WaitSyncObject(CXraSyncObject::kWaitForever);
    return takeFree(oldest, queue, queue.begin());
}

bool CEkTextureManager::waitForRoom(const SGroupKey& key, uint64_t bytes, CXraTexture** reused)
{
    // Reset before the queue is read: a release posted after that sets the signal again, so the
    // wait below does not miss it.
    m_wakeUp.reset();
    int64_t budget = kRoomWaitMs;
    for (;;) {
        deliverReleaseEvents();
        if ((*reused = reuse(key, bytes)))
            return true;
        evict(bytes);
        if (hasRoomFor(bytes))
            return true;
        CEkElapsedTimer timer;
        timer.start();
        const bool woken = m_wakeUp.wait(uint32_t(budget));
        const int64_t elapsed = std::max<int64_t>(timer.elapsed(), 0);
        if (!woken || elapsed >= budget)
            break;
        // The time is shared by all rounds: woken after 150 ms, the next wait gets 400 - 150 = 250
        // ms.
        budget -= elapsed;
    }
    ekWarning("Run out of pool memory!");
    return false;
}

CXraTexture* CEkTextureManager::create(const SGroupKey& key, uint64_t bytes)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return nullptr;
    uint32_t usage = XraTextureRenderTarget;
    if (context->IsFeatureSupported(XraFeatureComputeAndStorage))
        usage |= XraTextureLoadStore;
    auto texture = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
        EXraTextureFormat(key.format), {int32_t(key.width), int32_t(key.height)}, 1, usage));
    // A texture the device could not allocate is no frame's storage.
    if (!texture || !texture->IsValid())
        return nullptr;

    auto record = std::make_unique<SRecord>();
    record->texture = texture;
    record->key = key;
    record->bytes = bytes;
    m_textures.emplace(texture.Get(), std::move(record));
    m_bytesInUse += bytes;
    // The new texture is not in the recency list, so this can only drop other, free ones.
    evict(0);
    // The caller's reference, apart from the record's; the local one ends with this function.
    texture->addRef();
    return texture.Get();
}

CXraTexture* CEkTextureManager::takeFree(SRecord* record, FreeQueue& queue,
                                         FreeQueue::iterator position)
{
    queue.erase(position);
    // Once the group is erased, `queue` refers to nothing, so no later line may use it.
    if (queue.empty())
        m_freeGroups.erase(record->key);
    --m_freeCount;
    record->unlink();
    record->texture->addRef();
    return record->texture.Get();
}

void CEkTextureManager::releaseTexture(CXraTexture* texture)
{
    if (!texture)
        return;
    if (m_threadCheck && !isOwnThread()) {
        // The order matters: the event takes its reference before the caller's is dropped, and the
        // signal comes last, so a waiting allocation finds the event queued.
        CEkObject::postEvent(this, new CEkReleaseTextureEvent(texture));
        texture->release();
        m_wakeUp.set();
        return;
    }
    returnToPool(texture);
    texture->release();
}

void CEkTextureManager::customEvent(CEkEvent* event)
{
    if (event->type() != CEkReleaseTextureEvent::kType)
        return;
    CXraTexture* texture = static_cast<CEkReleaseTextureEvent*>(event)->takeTexture();
    returnToPool(texture);
    texture->release();
}

void CEkTextureManager::returnToPool(CXraTexture* texture)
{
    if (m_shutdown)
        return;
    const auto found = m_textures.find(texture);
    // Foreign textures are not pooled, and a second release changes nothing.
    if (found == m_textures.end() || found->second->isLinked())
        return;
    SRecord* record = found->second.get();
    m_freeGroups[record->key].push_back(record);
    ++m_freeCount;
    record->linkBefore(m_recency.get());
    evict(0);
}

void CEkTextureManager::evict(uint64_t room)
{
    if (m_freeCount == 0)
        return;
    // With a limit of 100, 90 in use and room for 30 wanted, free textures go, oldest first, until
    // 70 or less is left. A request at or over the limit makes the target 0 and empties the pool.
    // Textures in use are not in the list, so the total may stay above the target.
    const uint64_t target = room < m_memoryLimit ? m_memoryLimit - room : 0;
    while (m_bytesInUse > target && m_recency->isLinked()) {
        SRecord* oldest = m_recency->next;
        // Needs the record's key, so it runs before destroyFree deletes the record.
        removeFromGroup(oldest);
        oldest->unlink();
        destroyFree(oldest);
    }
}

void CEkTextureManager::removeFromGroup(SRecord* record)
{
    const auto group = m_freeGroups.find(record->key);
    FreeQueue& queue = group->second;
    queue.erase(std::find(queue.begin(), queue.end(), record));
    if (queue.empty())
        m_freeGroups.erase(group);
    --m_freeCount;
}

void CEkTextureManager::destroyFree(SRecord* record)
{
    // The map owns the record: take it out before it goes.
    const auto found = m_textures.find(record->texture.Get());
    // Held by a local pointer so that bytes and texture can still be read after the erase; the
    // record and its texture reference go when it leaves scope.
    std::unique_ptr<SRecord> owned = std::move(found->second);
    m_textures.erase(found);
    m_bytesInUse -= owned->bytes;
    // The GPU may still read the texture.
    owned->texture->DisposeSyncObject();
}

void CEkTextureManager::cleanup()
{
    if (!checkThread("You can only cleanup in texture manager's thread!"))
        return;
    if (m_shutdown || m_freeGroups.empty())
        return;
    // The queues are not updated one by one: they hold dangling pointers until the clear below, so
    // nothing in this loop may read them.
    while (m_recency->isLinked()) {
        SRecord* record = m_recency->next;
        record->unlink();
        destroyFree(record);
    }
    m_freeGroups.clear();
    m_freeCount = 0;
    if (!m_textures.empty())
        ekWarning("%d textures remain in the texture manager after clean up.",
                  int(m_textures.size()));
}

void CEkTextureManager::shutdown()
{
    if (!checkThread("You can only shutdown in texture manager's thread!"))
        return;
    if (m_shutdown)
        return;
    if (m_threadCheck)
        deliverReleaseEvents();
    // With 5 textures and 3 of them free, 2 are still lent out; that is reported but does not stop
    // the shutdown.
    if (m_textures.size() != size_t(m_freeCount))
        ekCritical("Some textures have not been released yet while shutting down its owner "
                   "texture manager!");
    // Has to precede the flag, because cleanup returns at once when m_shutdown is set.
    cleanup();
    m_shutdown = true;
}

void CEkTextureManager::printDebugInfo()
{
    if (!isOwnThread()) {
        ekCritical("You can only print debug information in texture manager's thread!");
        return;
    }
    ekDebug("Total texture num: %d; Free texture num %d; Free texture group num:%d",
            int(m_textures.size()), m_freeCount, int(m_freeGroups.size()));
}

SEkTextureManagerStats CEkTextureManager::stats() const
{
    return {m_bytesInUse, int32_t(m_textures.size()), m_freeCount, int32_t(m_freeGroups.size())};
}

bool CEkTextureManager::isConsistent() const
{
    // Recounts everything from the containers and compares it with the running totals. A free
    // record must be in its own group's queue and in the list; an empty queue counts as an error,
    // because the group goes with its last record.
    uint64_t bytes = 0;
    for (const auto& entry : m_textures)
        bytes += entry.second->bytes;
    size_t queued = 0;
    for (const auto& group : m_freeGroups) {
        if (group.second.empty())
            return false;
        for (const SRecord* record : group.second) {
            const auto found = m_textures.find(record->texture.Get());
            if (found == m_textures.end() || found->second.get() != record ||
                !(record->key == group.first) || !record->isLinked())
                return false;
        }
        queued += group.second.size();
    }
    size_t linked = 0;
    for (const SRecord* record = m_recency->next; record != m_recency.get(); record = record->next)
        ++linked;
    return bytes == m_bytesInUse && queued == size_t(m_freeCount) && linked == queued;
}
