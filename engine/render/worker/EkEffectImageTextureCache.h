#pragma once

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSize.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/worker/EkStringKeyHash.h"

#include <cstdint>
#include <list>
#include <unordered_map>

struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// The still pictures of an image-driven effect as textures on its render
// thread: image files keyed by path, uploaded frames by a caller's key. At
// most `capacity` entries stay; the least recently used go first. One
// thread only: the effect's render thread, with its render context current.
// Textures handed out carry one reference for the caller.
class CEkEffectImageTextureCache {
public:
    // Holds a reference on the manager until release.
    CEkEffectImageTextureCache(IEkVideoEffectResourceManager* manager, uint64_t capacity);
    ~CEkEffectImageTextureCache();
    CEkEffectImageTextureCache(const CEkEffectImageTextureCache&) = delete;
    CEkEffectImageTextureCache& operator=(const CEkEffectImageTextureCache&) = delete;

    // The file's texture, loaded at its own size on a miss. A non-null
    // `rotation` asks for the quarter turns of the file's orientation
    // metadata, read once per entry (0 when the header cannot be read).
    // False for an empty path or a file that does not load.
    bool getImageTexture(const CEkString& path, CXraTexture** texture, int32_t* rotation);
    // The same, a miss loading the image scaled to the hint when both its
    // sides are positive. The key is the path alone: a hit gives whatever
    // size was loaded first.
    bool getScaledImageTexture(const CEkString& path, const SXraSize& sizeHint,
                               CXraTexture** texture, int32_t* rotation);
    // The frame uploaded under `key` on a miss, with the frame's display
    // rotation and its "subimage" attribute. False for an empty key, a null
    // frame or a failed upload.
    bool addVideoFrame(const CEkString& key, IEkVideoFrame* frame, CXraTexture** texture,
                       int32_t* rotation);
    // The file's texture kept as the only entry, for an effect that shows
    // one image at a time: a hit, or the cache emptied and the file loaded.
    // False as for getImageTexture.
    bool getOnlyImageTexture(const CEkString& path, CXraTexture** texture);
    // A hit only, never a load; the outputs are cleared first.
    bool findTexture(const CEkString& key, CXraTexture** texture, int32_t* rotation,
                     bool* subImage);

    void trimToCapacity();
    void clear();
    // clear, then lets go of the manager.
    void release();

    uint64_t capacity() const { return m_capacity; }
    size_t count() const { return m_recency.size(); }

private:
    struct SEntry {
        CEkString key;
        CXraRef<CXraTexture> texture;
        // Quarter turns; -1 until asked for.
        int32_t rotation = -1;
        bool subImage = false;
    };
    using Recency = std::list<SEntry>;

    // The entry moved to the front, or null.
    SEntry* touch(const CEkString& key);
    bool getFileTexture(const CEkString& path, const SXraSize& sizeHint, CXraTexture** texture,
                        int32_t* rotation);
    // A new entry at the front, then the trim; hands out its texture.
    void insert(SEntry entry, CXraTexture** texture, int32_t* rotation);
    static void handOut(const SEntry& entry, CXraTexture** texture, int32_t* rotation);

    IEkVideoEffectResourceManager* m_manager;
    const uint64_t m_capacity;
    std::unordered_map<CEkString, Recency::iterator, SEkStringKeyHash> m_entries;
    // Most recently used first.
    Recency m_recency;
};
