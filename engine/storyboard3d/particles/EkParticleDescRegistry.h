#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/particles/EkParticleSystemEffectContext.h"

#include <memory>
#include <mutex>
#include <unordered_map>

struct SEkParticleSystemDesc;

// The descriptions parsed from files, shared by the contexts of one effect
// instance and counted: the last release deletes a description.
class CEkParticleDescRegistry {
public:
    CEkParticleDescRegistry() = default;
    CEkParticleDescRegistry(const CEkParticleDescRegistry&) = delete;
    CEkParticleDescRegistry& operator=(const CEkParticleDescRegistry&) = delete;
    ~CEkParticleDescRegistry();

    // The description of path with one more use, or null.
    SEkParticleSystemDesc* acquire(const CEkString& path);
    // Registers with one use; false (logged) when the path or the
    // description is registered already, and the caller keeps it.
    bool add(const CEkString& path, std::unique_ptr<SEkParticleSystemDesc>& desc);
    void release(SEkParticleSystemDesc* desc);
    size_t size() const;

private:
    struct Entry {
        std::unique_ptr<SEkParticleSystemDesc> desc;
        int32_t count = 0;
    };

    mutable std::mutex m_mutex;
    std::unordered_map<CEkString, Entry, SEkParticleNameHash> m_byPath;
    std::unordered_map<const SEkParticleSystemDesc*, CEkString> m_pathByDesc;
};
