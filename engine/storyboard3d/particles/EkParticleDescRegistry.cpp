/*
 * Shares descriptions by path under a use count, with one map from path to owner and count and a
 * second from pointer back to path, so that release needs just the pointer. Both maps change
 * together under one mutex. A caller tries acquire first and, on null, builds a description and
 * hands it to add; each successful call of either needs one release.
 */
#include "engine/storyboard3d/particles/EkParticleDescRegistry.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

CEkParticleDescRegistry::~CEkParticleDescRegistry()
{
    if (!m_byPath.empty())
        CEkMessageLogger().critical()
            << int(m_byPath.size()) << " object(s) have not been destroyed yet!!!";
}

SEkParticleSystemDesc* CEkParticleDescRegistry::acquire(const CEkString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_byPath.find(path);
    if (found == m_byPath.end())
        return nullptr;
    ++found->second.count;
    return found->second.desc.get();
}

bool CEkParticleDescRegistry::add(const CEkString& path,
                                  std::unique_ptr<SEkParticleSystemDesc>& desc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_byPath.count(path)) {
        // Another thread can register the same path between a caller's failed acquire and this
        // call, so a caller has to handle false.
        ekCritical("Try to add an object whose key already existed!");
        return false;
    }
    if (m_pathByDesc.count(desc.get())) {
        ekCritical("Try to add an object which already existed!");
        return false;
    }
    // Must come before the move below, which empties desc and would leave a null key here.
    m_pathByDesc.emplace(desc.get(), path);
    m_byPath.emplace(path, Entry{std::move(desc), 1});
    return true;
}

void CEkParticleDescRegistry::release(SEkParticleSystemDesc* desc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto reverse = m_pathByDesc.find(desc);
    if (reverse == m_pathByDesc.end()) {
        ekCritical("Invalid object!!!");
        return;
    }
    const auto entry = m_byPath.find(reverse->second);
    if (entry == m_byPath.end()) {
        ekCritical("Invalid key!!!");
        return;
    }
    if (--entry->second.count > 0)
        return;
    // Deletes the description while the mutex is held, so its destructor must not call back into
    // this registry: the mutex is not recursive.
    m_byPath.erase(entry);
    m_pathByDesc.erase(reverse);
}

size_t CEkParticleDescRegistry::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_byPath.size();
}
