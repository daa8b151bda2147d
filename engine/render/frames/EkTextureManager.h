#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/render/api/XraTextureFormat.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

class CXraTexture;

// Carries a texture released on another thread home to its texture manager.
class CEkReleaseTextureEvent : public CEkEvent {
public:
    static constexpr uint16_t kType = 1001;

    // Takes one reference of its own on `texture`.
    explicit CEkReleaseTextureEvent(CXraTexture* texture);
    // Releases the texture unless it was taken.
    ~CEkReleaseTextureEvent() override;

    // The texture with the event's reference, which passes to the caller.
    CXraTexture* takeTexture();

private:
    CXraTexture* m_texture;
};

// Counts of the pool's structures, for diagnostics and tests.
struct SEkTextureManagerStats {
    uint64_t bytesInUse = 0;
    int32_t textureCount = 0;
    int32_t freeCount = 0;
    int32_t groupCount = 0;
};

// The per-thread pool of render textures behind GPU frames. Textures are
// created on the render context current on the manager's thread, handed out
// by format and size, and come back when their frames die; free ones are
// reused oldest first and evicted least recently released first, so that
// free and used textures together stay within the byte limit.
//
// All state is touched on the manager's thread only. With the thread check,
// other threads are refused, except releaseTexture, which posts the texture
// home and wakes an allocation waiting for memory.
class CEkTextureManager : public CEkObject {
public:
    // `reserved` is kept and not used.
    CEkTextureManager(uint64_t memoryLimit, bool reserved, bool threadCheck);
    ~CEkTextureManager() override;

    // A texture with one reference for the caller, or null: for a zero size,
    // a foreign thread, after shutdown, without a current render context,
    // when the context cannot make it, or when the limit leaves no room for
    // 400 milliseconds.
    CXraTexture* allocateTexture(EXraTextureFormat format, uint32_t width, uint32_t height);
    // Consumes the caller's reference; null is ignored.
    void releaseTexture(CXraTexture* texture);
    // Destroys every free texture.
    void cleanup();
    // Destroys every free texture and refuses further work.
    void shutdown();
    void printDebugInfo();

    bool isShutdown() const { return m_shutdown; }
    bool threadCheck() const { return m_threadCheck; }
    bool reservedFlag() const { return m_reserved; }
    // Manager's thread only.
    SEkTextureManagerStats stats() const;
    // Whether the map, the groups, the free count, the recency list and the
    // bytes in use agree; manager's thread only.
    bool isConsistent() const;

    // Bytes the pool counts for a texture: rows padded to 8 bytes.
    static uint64_t textureBytes(EXraTextureFormat format, uint32_t width, uint32_t height);

protected:
    void customEvent(CEkEvent* event) override;

private:
    struct SRecord;
    struct SGroupKey {
        int32_t format;
        uint32_t width;
        uint32_t height;
        bool operator==(const SGroupKey& other) const
        {
            return format == other.format && width == other.width && height == other.height;
        }
    };
    struct SGroupKeyHash {
        size_t operator()(const SGroupKey& key) const;
    };
    using FreeQueue = std::deque<SRecord*>;

    bool isOwnThread() const;
    // False, with `message` at critical level, on a foreign thread under the
    // thread check.
    bool checkThread(const char* message) const;
    void deliverReleaseEvents();
    bool hasRoomFor(uint64_t bytes) const { return m_bytesInUse + bytes <= m_memoryLimit; }
    // A free texture of the key, or null when a new one should be made.
    CXraTexture* reuse(const SGroupKey& key, uint64_t bytes);
    // Waits up to 400 ms for releases that make room; a reused texture
    // through `reused`. False when memory stays exhausted.
    bool waitForRoom(const SGroupKey& key, uint64_t bytes, CXraTexture** reused);
    CXraTexture* create(const SGroupKey& key, uint64_t bytes);
    CXraTexture* takeFree(SRecord* record, FreeQueue& queue, FreeQueue::iterator position);
    void returnToPool(CXraTexture* texture);
    // Destroys free textures, least recently released first, until `room`
    // more bytes fit under the limit.
    void evict(uint64_t room);
    void destroyFree(SRecord* record);
    void removeFromGroup(SRecord* record);

    bool m_shutdown = false;
    const bool m_threadCheck;
    const bool m_reserved;
    const uint64_t m_memoryLimit;
    std::unordered_map<CXraTexture*, std::unique_ptr<SRecord>> m_textures;
    std::unordered_map<SGroupKey, FreeQueue, SGroupKeyHash> m_freeGroups;
    int32_t m_freeCount = 0;
    // Sentinel of the recency list: next is the least recently released.
    std::unique_ptr<SRecord> m_recency;
    uint64_t m_bytesInUse = 0;
    CEkSyncEvent m_wakeUp;
};
