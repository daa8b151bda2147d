#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkAVFileExtraInfo.h"
#include "engine/media/probing/EkMediaStreamInfo.h"

#include <QReadWriteLock>

#include <cstdint>
#include <functional>
#include <unordered_map>

// What the context learnt about media files, per path: their probe records
// and their keyframe intervals. Project objects ask from engine threads as
// well as from the GUI thread, so each map has a read/write lock; probing
// runs outside the locks, and of two callers probing one path at once the
// first to store wins.
class CEkAVFileInfoCache {
public:
    using Prober = std::function<bool(const CEkString& path, SEkAVFileInfo* info, int32_t flags,
                                      CEkString* error)>;
    using KeyframeDetector = std::function<bool(const CEkString& path, bool collectKeyframeTimes,
                                                IEkAVFileExtraInfo** info)>;

    // The media layer's probing and keyframe detection unless given others.
    CEkAVFileInfoCache(Prober prober = {}, KeyframeDetector detector = {});
    ~CEkAVFileInfoCache();
    CEkAVFileInfoCache(const CEkAVFileInfoCache&) = delete;
    CEkAVFileInfoCache& operator=(const CEkAVFileInfoCache&) = delete;

    // Probe flags 0 answer from the cache when they can; any other flags
    // probe again, but a path cached already keeps its first record. A
    // failure zeroes the record and caches nothing.
    bool getAVFileInfo(const CEkString& path, SEkAVFileInfo* info, int32_t probeFlags,
                       CEkString* error);
    // The cached result, unless refresh is set and it lacks keyframe times;
    // a new detection (collecting times when refreshing) replaces it. The
    // out pointer receives one reference.
    bool detectVideoFileKeyframeInterval(const CEkString& path, bool refresh,
                                         IEkAVFileExtraInfo** info);
    // The largest keyframe distance of the file, 0 on failure.
    int32_t getVideoFileKeyframeInterval(const CEkString& path);

private:
    struct PathHash {
        size_t operator()(const CEkString& path) const { return EkHashString(path); }
    };

    Prober m_prober;
    KeyframeDetector m_detector;
    QReadWriteLock m_infoLock;
    std::unordered_map<CEkString, SEkAVFileInfo, PathHash> m_infos;
    QReadWriteLock m_keyframeLock;
    // Each entry holds one reference.
    std::unordered_map<CEkString, IEkAVFileExtraInfo*, PathHash> m_keyframes;
};
