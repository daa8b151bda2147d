#pragma once

#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class CEkProjClip;
class CKSTrack;

// The application's model of one clip on a track: it wraps one engine clip,
// knows its track without owning it and keeps a copy of the clip's times and
// audio settings for when no engine clip is attached. Getters ask the engine
// clip while one is attached. GUI thread only; times in microseconds.
class CKSClip : public QObject {
public:
    enum Kind : int32_t { VideoKind = 0, AudioKind = 1 };

    ~CKSClip() override;

    int32_t kind() const { return m_kind; }
    // The track, or null once it is gone.
    CKSTrack* getTrack() const;
    // The engine clip with one added reference for the caller; the
    // out-parameter stays as it was without an engine clip.
    void getEngineClip(CEkProjClip** clip) const;
    // The engine clip without a reference; null when none is attached.
    CEkProjClip* engineClip() const { return m_engineClip.get(); }

    int64_t getTrimIn() const;
    int64_t getTrimOut() const;
    int64_t getInPoint() const;
    int64_t getOutPoint() const;
    // The clip's index on its engine track; 0 without an engine clip.
    int64_t getIndex() const;

    // Media paths: the file the clip plays, its reversed copy and the file
    // before reversing. Read and written directly by the reverse conversion.
    CEkString currentPath;
    CEkString reversedPath;
    CEkString originalPath;

    // Keeps what only the model knows (the three paths) from the clip this
    // one replaces over the same engine clip.
    void takeModelFieldsFrom(const CKSClip& other);

protected:
    CKSClip(int32_t kind, const QString& path, CKSTrack* track);

    // Takes a reference to the clip, drops the old one, and fills the cache
    // from the new clip when there is one.
    void attachEngineClip(CEkProjClip* clip);

private:
    int32_t m_kind;
    EkCountedPtr<CEkProjClip> m_engineClip;
    QPointer<CKSTrack> m_track;

    int64_t m_trimIn = 0;
    int64_t m_trimOut = 0;
    int64_t m_inPoint = 0;
    int64_t m_outPoint = 0;
    float m_volume = 1.0f;
    float m_speed = 1.0f;
    CEkString m_speedCurve;
    bool m_keepAudioPitch = false;
    int64_t m_fadeInDuration = 0;
    int64_t m_fadeOutDuration = 0;
};
