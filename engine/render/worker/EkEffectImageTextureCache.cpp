/*
 * Keeps still pictures as GPU textures in a recency list, with a hash map from key to list
 * position for lookup. A request first goes through touch, which moves a hit to the front. A miss
 * loads or uploads the texture and passes it to insert, which hands it out and then trims from the
 * back. File paths and frame keys share the one map, so a frame key equal to a loaded path hits
 * that file's entry.
 */
#include "engine/render/worker/EkEffectImageTextureCache.h"

#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkTextureUploads.h"

namespace {

// The quarter turns that show the file upright, from its header only.
int32_t fileRotation(const CEkString& path)
{
    const CEkString prefix("file://");
    SEkImageFileInfo info;
    // An unreadable header gives 0 and not a negative value, so the entry counts as answered and
    // the file is not opened again on the next hit.
    if (!EkQueryImageFileInfo(path.startsWith(prefix) ? path.mid(prefix.size()) : path, &info))
        return 0;
    return info.rotation;
}

} // namespace

CEkEffectImageTextureCache::CEkEffectImageTextureCache(IEkVideoEffectResourceManager* manager,
                                                       uint64_t capacity)
    : m_manager(manager), m_capacity(capacity)
{
    if (m_manager)
        m_manager->AddRef();
}

CEkEffectImageTextureCache::~CEkEffectImageTextureCache()
{
    release();
}

bool CEkEffectImageTextureCache::getImageTexture(const CEkString& path, CXraTexture** texture,
                                                 int32_t* rotation)
{
    return getFileTexture(path, SXraSize(), texture, rotation);
}

bool CEkEffectImageTextureCache::getOnlyImageTexture(const CEkString& path, CXraTexture** texture)
{
    // A miss empties the cache before the load, so the cache's references to the old textures are
    // gone before the new one is made.
    if (findTexture(path, texture, nullptr, nullptr))
        return true;
    clear();
    return getImageTexture(path, texture, nullptr);
}

bool CEkEffectImageTextureCache::getScaledImageTexture(const CEkString& path,
                                                       const SXraSize& sizeHint,
                                                       CXraTexture** texture, int32_t* rotation)
{
    return getFileTexture(path, sizeHint, texture, rotation);
}

bool CEkEffectImageTextureCache::getFileTexture(const CEkString& path, const SXraSize& sizeHint,
                                                CXraTexture** texture, int32_t* rotation)
{
    if (path.isEmpty())
        return false;
    if (SEntry* hit = touch(path)) {
        // The entry may have been loaded for a caller that wanted no rotation; its -1 is replaced
        // here on the first request and reused afterwards.
        if (rotation && hit->rotation < 0)
            hit->rotation = fileRotation(path);
        handOut(*hit, texture, rotation);
        return true;
    }
    SEntry entry;
    entry.key = path;
    entry.texture =
        CXraRef<CXraTexture>::Adopt(EkLoadImageFileToTexture(path, sizeHint, m_manager));
    if (!entry.texture)
        return false;
    // Reading the header costs a file open: only for callers that need it.
    if (rotation)
        entry.rotation = fileRotation(path);
    insert(std::move(entry), texture, rotation);
    return true;
}

bool CEkEffectImageTextureCache::addVideoFrame(const CEkString& key, IEkVideoFrame* frame,
                                               CXraTexture** texture, int32_t* rotation)
{
    if (key.isEmpty() || !frame)
        return false;
    // On a hit the frame itself is not looked at: a different frame under a used key still gives
    // the texture uploaded first.
    if (SEntry* hit = touch(key)) {
        handOut(*hit, texture, rotation);
        return true;
    }
    SEntry entry;
    entry.key = key;
    entry.texture = CXraRef<CXraTexture>::Adopt(EkUploadVideoFrameToTexture(frame, m_manager));
    if (!entry.texture)
        return false;
    entry.rotation = frame->GetDisplayRotation();
    entry.subImage = frame->GetAttribute("subimage").toBool();
    insert(std::move(entry), texture, rotation);
    return true;
}

bool CEkEffectImageTextureCache::findTexture(const CEkString& key, CXraTexture** texture,
                                             int32_t* rotation, bool* subImage)
{
    if (texture)
        *texture = nullptr;
    if (rotation)
        *rotation = 0;
    if (subImage)
        *subImage = false;
    SEntry* hit = touch(key);
    if (!hit)
        return false;
    handOut(*hit, texture, rotation);
    if (subImage)
        *subImage = hit->subImage;
    return true;
}

CEkEffectImageTextureCache::SEntry* CEkEffectImageTextureCache::touch(const CEkString& key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterator stored in the map stays valid
    // and needs no update.
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    return &m_recency.front();
}

void CEkEffectImageTextureCache::insert(SEntry entry, CXraTexture** texture, int32_t* rotation)
{
    // Both callers insert only after touch has missed, so a key never has two nodes in the list.
    m_recency.push_front(std::move(entry));
    m_entries[m_recency.front().key] = m_recency.begin();
    // Handed out before the trim, which may drop the new entry itself.
    handOut(m_recency.front(), texture, rotation);
    trimToCapacity();
}

void CEkEffectImageTextureCache::handOut(const SEntry& entry, CXraTexture** texture,
                                         int32_t* rotation)
{
    // The reference added here belongs to the caller and keeps the texture alive after its entry
    // is trimmed. Entries without a texture are never inserted, so the pointer is not null.
    if (texture) {
        *texture = entry.texture.Get();
        (*texture)->addRef();
    }
    if (rotation)
        *rotation = entry.rotation;
}

void CEkEffectImageTextureCache::trimToCapacity()
{
    while (m_recency.size() > m_capacity) {
        // The map goes first because the key it is erased by lives in the list node. With capacity
        // 2 and entries C, B, A from the front, A is dropped; capacity 0 drops even the entry just
        // inserted.
        m_entries.erase(m_recency.back().key);
        m_recency.pop_back();
    }
}

void CEkEffectImageTextureCache::clear()
{
    m_entries.clear();
    m_recency.clear();
}

void CEkEffectImageTextureCache::release()
{
    // Textures are let go while the manager is still held. The pointer is nulled as it is
    // released, so the destructor's call after an explicit release does nothing more.
    clear();
    if (m_manager)
        std::exchange(m_manager, nullptr)->Release();
}
