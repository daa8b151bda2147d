/*
 * Answers questions about media files from two maps keyed by path, and calls the prober or the
 * detector when a map has no usable answer. Both lookups take a read lock, release it for the slow
 * work and take the write lock only to store. The maps treat a second result differently: a stored
 * probe record stays, while a new keyframe result replaces the old one.
 */
#include "engine/streaming/context/EkAVFileInfoCache.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkReadWriteLocker.h"
#include "engine/media/probing/EkMediaProbing.h"

#include <utility>

CEkAVFileInfoCache::CEkAVFileInfoCache(Prober prober, KeyframeDetector detector)
    : m_prober(std::move(prober)), m_detector(std::move(detector))
{
    // An empty function is replaced here, so the methods can call both members without a test.
    if (!m_prober) {
        m_prober = [](const CEkString& path, SEkAVFileInfo* info, int32_t flags, CEkString* error) {
            return EkGetAVFileInfo(path, info, true, flags, error);
        };
    }
    if (!m_detector)
        m_detector = DetectVideoFileKeyframeInterval;
}

CEkAVFileInfoCache::~CEkAVFileInfoCache()
{
    for (auto& entry : m_keyframes)
        entry.second->Release();
}

bool CEkAVFileInfoCache::getAVFileInfo(const CEkString& path, SEkAVFileInfo* info,
                                       int32_t probeFlags, CEkString* error)
{
    if (!info)
        return false;
    if (probeFlags == 0) {
        CEkReadLocker locker(&m_infoLock);
        const auto cached = m_infos.find(path);
        if (cached != m_infos.end()) {
            *info = cached->second;
            return true;
        }
    }
    if (!m_prober(path, info, probeFlags, error)) {
        ekCritical("EkGetAVFileInfo() failed for %s", path.toUtf8().constData());
        *info = SEkAVFileInfo();
        return false;
    }
    CEkWriteLocker locker(&m_infoLock);
    // emplace leaves an existing record alone, yet the caller still gets the one just probed.
    m_infos.emplace(path, *info);
    return true;
}

bool CEkAVFileInfoCache::detectVideoFileKeyframeInterval(const CEkString& path, bool refresh,
                                                         IEkAVFileExtraInfo** info)
{
    if (!info)
        return false;
    {
        CEkReadLocker locker(&m_keyframeLock);
        const auto cached = m_keyframes.find(path);
        // A refresh is still a hit when the cached entry has keyframe times; without them it falls
        // through to the detector.
        if (cached != m_keyframes.end() && !(refresh && !cached->second->HasKeyframeTimes())) {
            *info = cached->second;
            (*info)->AddRef();
            return true;
        }
    }
    IEkAVFileExtraInfo* detected = nullptr;
    if (!m_detector(path, refresh, &detected) || !detected) {
        ekCritical("DetectVideoFileKeyframeInterval() failed for %s", path.toUtf8().constData());
        return false;
    }
    // The reference from the detector goes to the map and this one to the caller. It is taken
    // before the store, because afterwards another thread may replace the entry and release the
    // map's reference.
    detected->AddRef();
    *info = detected;
    CEkWriteLocker locker(&m_keyframeLock);
    IEkAVFileExtraInfo*& slot = m_keyframes[path];
    if (slot)
        slot->Release();
    slot = detected;
    return true;
}

int32_t CEkAVFileInfoCache::getVideoFileKeyframeInterval(const CEkString& path)
{
    IEkAVFileExtraInfo* info = nullptr;
    // On failure info is still null, so there is nothing to release.
    if (!detectVideoFileKeyframeInterval(path, false, &info))
        return 0;
    const int32_t interval = info->GetMaxGopSize();
    info->Release();
    return interval;
}
