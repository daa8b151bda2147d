/*
 * Keeps control-point lists by kind and variant, filled from description files or from points the
 * caller hands over. Both ways end in addLocked, which keeps a list that is already there, so
 * replacing one needs a remove or a clear first. m_lock guards the map: the methods that change it
 * take the lock themselves, addLocked expects it held, and controlPoints leaves it to the caller.
 */
#include "engine/effects/beauty/face/EkWarpEffectContext.h"

#include "engine/effects/beauty/face/EkWarpDescriptionCache.h"

#include <algorithm>

EkResult CEkWarpEffectContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (!object)
        return EkErrNullPointer;
    if (iid == EkIID_IEkWarpEffectContext)
        return EkGetInterface(static_cast<IEkWarpEffectContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

// When the file cannot be opened or gives the kind nothing, the context is left without lists and
// landmarksType keeps its old value.
void CEkWarpEffectContext::resetAndLoadWarpDescription(const CEkString& path, uint32_t kind)
{
    clearWarpDescriptions();
    loadWarpDescription(path, kind, 0);
}

void CEkWarpEffectContext::resetAndAddWarpDescription(
    const std::vector<SEkWarpControlPoint>& points, uint32_t kind)
{
    clearWarpDescriptions();
    addWarpDescription(points, kind, 0);
}

void CEkWarpEffectContext::loadWarpDescription(const CEkString& path, uint32_t kind,
                                               int32_t variant)
{
    SEkWarpDescriptionFile file;
    if (EkWarpDescriptionCache::load(path, file))
        applyDescription(EkWarpDescriptionForKind(file, kind), variant);
}

// The fresh read is not put into the cache, so a later loadWarpDescription of this path may still
// get the older cached text.
void CEkWarpEffectContext::reloadWarpDescriptionUncached(const CEkString& path, uint32_t kind)
{
    clearWarpDescriptions();
    SEkWarpDescriptionFile file;
    if (EkReadWarpDescriptionFile(path, file))
        applyDescription(EkWarpDescriptionForKind(file, kind), 0);
}

void CEkWarpEffectContext::applyDescription(const SEkWarpDescription& description, int32_t variant)
{
    // A file that gives this kind nothing leaves the context as it was, on
    // the first load as on every later one.
    if (description.controlPointList.empty())
        return;
    // One lock covers the list and landmarksType, so whoever holds lock() does not see one changed
    // without the other.
    std::lock_guard<std::mutex> guard(m_lock);
    const uint32_t kind = description.controlPointList.front().kind;
    addLocked(description.controlPointList, kind, variant);
    landmarksType = description.landmarksType;
}

void CEkWarpEffectContext::addWarpDescription(const std::vector<SEkWarpControlPoint>& points,
                                              uint32_t kind, int32_t variant)
{
    std::lock_guard<std::mutex> guard(m_lock);
    addLocked(points, kind, variant);
}

void CEkWarpEffectContext::addLocked(const std::vector<SEkWarpControlPoint>& points,
                                     uint32_t kind, int32_t variant)
{
    m_descriptions[kind].emplace(variant, points);
}

void CEkWarpEffectContext::addControlPoints(const SEkWarpControlPoint* points, int count,
                                            uint32_t kind, int32_t variant)
{
    // A negative count is taken as 0. That stores an empty list, which controlPoints returns as
    // non-null and which blocks later adds for the same pair.
    addWarpDescription(std::vector<SEkWarpControlPoint>(points, points + std::max(count, 0)), kind,
                       variant);
}

void CEkWarpEffectContext::removeWarpDescription(uint32_t kind, int32_t variant)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_descriptions.find(kind);
    if (found != m_descriptions.end())
        found->second.erase(variant);
}

void CEkWarpEffectContext::clearWarpDescriptions()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_descriptions.clear();
}

// The pointer leads into the map: it stays good while other lists are added, but removing this
// list or clearing the map ends it, so use it before letting go of the lock.
const std::vector<SEkWarpControlPoint>* CEkWarpEffectContext::controlPoints(uint32_t kind,
                                                                           int32_t variant) const
{
    const auto byKind = m_descriptions.find(kind);
    if (byKind == m_descriptions.end())
        return nullptr;
    const auto byVariant = byKind->second.find(variant);
    return byVariant == byKind->second.end() ? nullptr : &byVariant->second;
}
