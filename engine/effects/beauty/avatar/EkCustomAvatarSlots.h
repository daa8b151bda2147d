#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"

#include <array>
#include <cstddef>
#include <memory>

// A row of file slots of the custom avatar context: the path of each and
// the object it selects, held with one use in the registry it came from
// (kept alive by the slot, so that the effect owning the registry may go
// first).
template <typename T, size_t N>
class CEkCustomAvatarSlots {
public:
    using Registry = CEkStoryboardObjectRegistry<T>;

    CEkCustomAvatarSlots() = default;
    CEkCustomAvatarSlots(const CEkCustomAvatarSlots&) = delete;
    CEkCustomAvatarSlots& operator=(const CEkCustomAvatarSlots&) = delete;
    ~CEkCustomAvatarSlots() { releaseAll(); }

    // Takes the new paths: each slot whose path changed gives its object
    // back and, for a path, takes the registry's object of it or enters the
    // one `make(slot, path)` returns (new, with one use). False, with
    // nothing changed, when every path is the same.
    template <typename Make>
    bool update(const std::array<CEkString, N>& paths, const std::shared_ptr<Registry>& registry,
                Make&& make)
    {
        if (paths == m_paths)
            return false;
        for (size_t slot = 0; slot < N; ++slot) {
            const CEkString& path = paths[slot];
            if (path == m_paths[slot])
                continue;
            release(slot);
            if (!path.isEmpty()) {
                T* object = registry->acquire(path);
                // Another user may enter the same path meanwhile: its object is shared.
                if (!object)
                    object = registry->addOrAcquire(path, make(int32_t(slot), path));
                m_objects[slot] = object;
                m_owners[slot] = registry;
            }
            m_paths[slot] = path;
        }
        return true;
    }

    void release(size_t slot)
    {
        m_paths[slot] = CEkString();
        if (m_objects[slot])
            m_owners[slot]->put(m_objects[slot]);
        m_objects[slot] = nullptr;
        m_owners[slot].reset();
    }
    void releaseAll()
    {
        for (size_t slot = 0; slot < N; ++slot)
            release(slot);
    }

    const CEkString& path(size_t slot) const { return m_paths[slot]; }
    T* object(size_t slot) const { return m_objects[slot]; }
    const std::array<T*, N>& objects() const { return m_objects; }

private:
    std::array<CEkString, N> m_paths;
    std::array<T*, N> m_objects{};
    std::array<std::shared_ptr<Registry>, N> m_owners;
};
