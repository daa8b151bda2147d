/*
 * Shares detector clients and fake-face models between callers, with one state object per pool
 * flag. createPool has to come first, as the other operations return false or null without it. A
 * caller registers to get an id, fetches detectors by id and slot, then releases the id; fake
 * faces follow the same path with ids of their own. One mutex per pool guards both maps. Detector
 * loads and client destruction stay outside it because they can wait for a loader thread, while
 * fake-face models load under it.
 */
#include "engine/face/detector/EkHumanDetectorPool.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/detector/EkHumanDetectorPoolClient.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct FakeFaceModel {
    const char* fileName;
    const char* path;
};

// A row's position is its type number, so lip-fake-face.fbx is type 1. Reordering rows renumbers
// the types, and new rows belong at the end.
constexpr FakeFaceModel kFakeFaceModels[] = {
    {"default-fake-face.fbx", ":/ar/default-fake-face.fbx"},
    {"lip-fake-face.fbx", ":/ar/makeup/lip-fake-face.fbx"},
    {"blusher-fake-face.fbx", ":/ar/makeup/blusher-fake-face.fbx"},
    {"eyebrow-fake-face.fbx", ":/ar/makeup/eyebrow-fake-face.fbx"},
    {"eye-fake-face.fbx", ":/ar/makeup/eye-fake-face.fbx"},
    {"front-fake-face.fbx", ":/ar/makeup/front-fake-face.fbx"},
};
constexpr int kFakeFaceModelCount = sizeof kFakeFaceModels / sizeof kFakeFaceModels[0];

// The path is fixed at registration; the model stays null until getFakeFaceModel first loads it.
struct SEkFakeFaceModelEntry {
    int type = -1;
    CEkStoryboard3DModel* model = nullptr;
    CEkString path;
};

using ClientPointer = std::shared_ptr<CEkHumanDetectorPoolClient>;

} // namespace

// The state of one pool. Clients are shared with the fetchers that are
// using them, so that a client released meanwhile lives until their fetch
// returns (its destruction waits for its loader).
class CEkHumanDetectorPoolState {
public:
    explicit CEkHumanDetectorPoolState(SEkHumanDetectorPoolSetup setup) : setup(std::move(setup)) {}
    ~CEkHumanDetectorPoolState()
    {
        // Clients go first, while the setup they point into is still alive.
        clients.clear();
        for (auto& entry : fakeFaces)
            freeModel(entry.second);
    }

    void freeModel(SEkFakeFaceModelEntry& entry)
    {
        if (entry.model && setup.freeFakeFace)
            setup.freeFakeFace(entry.model);
        // Nulling the pointer keeps a second call from freeing the model twice.
        entry.model = nullptr;
    }

    // Hands out a shared copy, so the caller can go on using the client after the lock is dropped,
    // even if it is released meanwhile.
    ClientPointer find(int clientId)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = clients.find(clientId);
        return found == clients.end() ? nullptr : found->second;
    }

    const SEkHumanDetectorPoolSetup setup;
    std::mutex mutex;
    std::map<int, ClientPointer> clients;
    // Incremented before use, so ids start at 1 and an id is not handed out again after its client
    // is destroyed.
    int lastClientId = 0;
    std::unordered_map<int, SEkFakeFaceModelEntry> fakeFaces;
    int lastFakeFaceId = 0;
};

namespace {

// The two process-wide pool references, by pool flag. They are set only by
// createPool and destroyPool, which run while no pool operation does.
std::unique_ptr<CEkHumanDetectorPoolState> g_pools[2];

// The raw pointer is good only until destroyPool runs for the same flag.
CEkHumanDetectorPoolState* poolOf(bool poolFlag)
{
    return g_pools[poolFlag ? 1 : 0].get();
}

} // namespace

bool CEkHumanDetectorPool::createPool(bool poolFlag, SEkHumanDetectorPoolSetup setup)
{
    std::unique_ptr<CEkHumanDetectorPoolState>& pool = g_pools[poolFlag ? 1 : 0];
    if (pool)
        return false;
    pool = std::make_unique<CEkHumanDetectorPoolState>(std::move(setup));
    return true;
}

void CEkHumanDetectorPool::destroyPool(bool poolFlag)
{
    g_pools[poolFlag ? 1 : 0].reset();
}

bool CEkHumanDetectorPool::registerClient(bool poolFlag, int& clientId, uint32_t flags)
{
    CEkHumanDetectorPoolState* pool = poolOf(poolFlag);
    if (!pool)
        return false;
    ClientPointer client;
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        // The map is ordered by id, so the free client with the lowest id is reused, along with
        // the detectors it has already loaded.
        for (const auto& entry : pool->clients) {
            if (entry.second && !entry.second->inUse) {
                client = entry.second;
                break;
            }
        }
        if (!client) {
            client = std::make_shared<CEkHumanDetectorPoolClient>(&pool->setup);
            client->id = ++pool->lastClientId;
            pool->clients.emplace(client->id, client);
        }
        // With bit 0 set the client stays free, so the next registration can be given the same
        // one.
        if (!(flags & 0x1))
            client->inUse = true;
    }
    if (flags & 0x2) {
        // Flags 0x16 load slots 0 and 2: 0x2 asks for loading, 0x4 is slot 0 and 0x10 is slot 2.
        // Each load is waited for in turn, which is why the pool lock is already released here.
        for (int slot = 0; slot < CEkHumanDetectorPoolClient::kSlotCount; ++slot) {
            if ((flags & (0x4u << slot)) && !client->ensureSlotLoaded(slot, false))
                return false;
        }
    }
    clientId = client->id;
    return true;
}

IEkHumanDetector* CEkHumanDetectorPool::getDetector(int clientId, int slot, bool poolFlag,
                                                    bool noWait)
{
    CEkHumanDetectorPoolState* pool = poolOf(poolFlag);
    if (!pool)
        return nullptr;
    const ClientPointer client = pool->find(clientId);
    if (!client)
        return nullptr;
    // The result can be ignored: it only tells whether the detector read next is non-null.
    client->ensureSlotLoaded(slot, noWait);
    return client->detector(slot);
}

bool CEkHumanDetectorPool::releaseClient(bool poolFlag, int clientId)
{
    CEkHumanDetectorPoolState* pool = poolOf(poolFlag);
    if (!pool)
        return false;
    ClientPointer destroyed;
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        const auto found = pool->clients.find(clientId);
        // Requiring a non-null client here means the sweep below cannot erase this entry, so the
        // lookups by clientId after it find it.
        if (found == pool->clients.end() || !found->second)
            return false;
        bool freeOneExists = false;
        for (auto it = pool->clients.begin(); it != pool->clients.end();) {
            if (!it->second) {
                it = pool->clients.erase(it);
                continue;
            }
            // The client being released is counted too. With client 1 free, releasing client 2
            // destroys 2, and releasing 1 again destroys 1.
            freeOneExists = freeOneExists || !it->second->inUse;
            ++it;
        }
        // At most one free client is kept, loaded, for the next registration.
        if (freeOneExists) {
            destroyed = std::move(pool->clients[clientId]);
            pool->clients.erase(clientId);
        } else {
            pool->clients[clientId]->inUse = false;
        }
    }
    // Outside the lock: destruction waits for the client's loader.
    destroyed.reset();
    return true;
}

bool CEkHumanDetectorPool::registerFakeFaceModel(bool poolFlag, int type, int& entryId)
{
    CEkHumanDetectorPoolState* pool = poolOf(poolFlag);
    if (!pool) {
        entryId = -1;
        return false;
    }
    std::lock_guard<std::mutex> lock(pool->mutex);
    // entryId is input as well as output: a known id keeps its entry, whatever type is passed now.
    // Ids start at 1, so 0 or -1 leads to a new entry.
    if (pool->fakeFaces.count(entryId))
        return true;
    SEkFakeFaceModelEntry entry;
    entry.type = type;
    // An unknown type is not refused here; its entry simply gets an empty path.
    entry.path = CEkString(EkFakeFaceModelPath(type).c_str());
    entryId = ++pool->lastFakeFaceId;
    pool->fakeFaces.emplace(entryId, entry);
    return true;
}

CEkStoryboard3DModel* CEkHumanDetectorPool::getFakeFaceModel(int entryId, bool poolFlag,
                                                             uint32_t loadFlags)
{
    CEkHumanDetectorPoolState* pool = poolOf(poolFlag);
    if (!pool)
        return nullptr;
    std::lock_guard<std::mutex> lock(pool->mutex);
    const auto found = pool->fakeFaces.find(entryId);
    if (found == pool->fakeFaces.end())
        return nullptr;
    SEkFakeFaceModelEntry& entry = found->second;
    if (!entry.model && pool->setup.loadFakeFace) {
        // Loading under the lock keeps two callers from loading the same entry twice. The flags
        // count only for the load that succeeds, since later calls return the stored model.
        entry.model = pool->setup.loadFakeFace(entry.path, loadFlags);
        if (!entry.model)
            CEkDebugLogMessage(EkLogWarning) << "Invalid default fake face model file!";
    }
    return entry.model;
}

bool CEkHumanDetectorPool::releaseFakeFaceModel(bool poolFlag, int entryId)
{
    CEkHumanDetectorPoolState* pool = poolOf(poolFlag);
    if (!pool)
        return false;
    std::lock_guard<std::mutex> lock(pool->mutex);
    const auto found = pool->fakeFaces.find(entryId);
    if (found == pool->fakeFaces.end())
        return false;
    // The entry holds the pool's only pointer to the model, so it is freed before the erase.
    // Pointers fetched earlier must no longer be used.
    pool->freeModel(found->second);
    pool->fakeFaces.erase(found);
    return true;
}

int EkDetectorSlotForFeatures(uint64_t features)
{
    // 0x10 is tested first, so 0x50 gives slot 1.
    if (features & 0x10)
        return 1;
    return (features & 0x40) ? 2 : 0;
}

int EkFakeFaceModelType(const std::string& fileName)
{
    // Built once, on the first call; the language makes that initialisation thread-safe.
    static const std::unordered_map<std::string, int> types = [] {
        std::unordered_map<std::string, int> map;
        for (int type = 0; type < kFakeFaceModelCount; ++type)
            map.emplace(kFakeFaceModels[type].fileName, type);
        return map;
    }();
    const auto found = types.find(fileName);
    return found == types.end() ? -1 : found->second;
}

std::string EkFakeFaceModelPath(int type)
{
    return type >= 0 && type < kFakeFaceModelCount ? kFakeFaceModels[type].path : std::string();
}
