#include "engine/io/resources/EkResourceRegistry.h"

#include "engine/io/resources/EkResourceRoot.h"

#include <algorithm>
#include <atomic>

namespace {

// Cleared when the registry is destroyed at process exit, so that late
// unregistrations and lookups find nothing instead of a dead object.
std::atomic<bool> g_registryAlive{false};

struct EkResourceRegistry {
    EkResourceRegistry() { g_registryAlive.store(true); }
    ~EkResourceRegistry()
    {
        g_registryAlive.store(false);
        for (CEkResourceRoot* root : roots)
            root->deref();
    }

    std::recursive_mutex lock;
    std::vector<CEkResourceRoot*> roots;
};

// Created on first use; null after its destruction at exit.
EkResourceRegistry* registry()
{
    static EkResourceRegistry instance;
    return g_registryAlive.load() ? &instance : nullptr;
}

bool knownVersion(int version)
{
    return version == 1 || version == 2;
}

const std::vector<CEkResourceRoot*> g_noRoots;

} // namespace

bool EkRegisterResourceData(int version, const unsigned char* tree, const unsigned char* names,
                            const unsigned char* data)
{
    EkResourceRegistry* r = registry();
    if (!r || !knownVersion(version))
        return false;
    std::lock_guard<std::recursive_mutex> locker(r->lock);
    for (CEkResourceRoot* root : r->roots)
        if (root->equals(version, tree, names, data))
            return true;
    auto* root = new CEkResourceRoot(version, tree, names, data);
    root->ref();
    r->roots.push_back(root);
    return true;
}

bool EkUnregisterResourceData(int version, const unsigned char* tree, const unsigned char* names,
                              const unsigned char* data)
{
    EkResourceRegistry* r = registry();
    if (!r || !knownVersion(version))
        return false;
    std::lock_guard<std::recursive_mutex> locker(r->lock);
    auto removed =
        std::stable_partition(r->roots.begin(), r->roots.end(), [&](CEkResourceRoot* root) {
            return !root->equals(version, tree, names, data);
        });
    // A root still held by a lookup record lives on until that record lets go.
    std::for_each(removed, r->roots.end(), [](CEkResourceRoot* root) { root->deref(); });
    r->roots.erase(removed, r->roots.end());
    return true;
}

CEkResourceRegistryLocker::CEkResourceRegistryLocker()
{
    EkResourceRegistry* r = registry();
    m_lock = r ? &r->lock : nullptr;
    if (m_lock)
        m_lock->lock();
}

CEkResourceRegistryLocker::~CEkResourceRegistryLocker()
{
    if (m_lock)
        m_lock->unlock();
}

const std::vector<CEkResourceRoot*>& CEkResourceRegistryLocker::roots() const
{
    EkResourceRegistry* r = registry();
    return r && m_lock ? r->roots : g_noRoots;
}
