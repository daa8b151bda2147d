#pragma once

#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QObject>
#include <QString>

#include <cstdint>

class CEkProjTransition;

// The application's model of the transition on one cut of a track, over one
// engine transition; the track keys it by the index of the clip before the
// cut. GUI thread only; durations in microseconds.
class CKSTransition : public QObject {
public:
    enum MediaType : int32_t { VideoMedia = 0, AudioMedia = 1 };

    CKSTransition(int32_t sourceClipIndex, const QString& nameOrPackageId, int32_t mediaType);
    ~CKSTransition() override;

    // Takes a reference to the transition and drops the old one; a new one's
    // duration and duration mode are cached.
    void setEngineTransition(CEkProjTransition* transition);
    CEkProjTransition* engineTransition() const { return m_engineTransition.get(); }

    int32_t sourceClipIndex() const { return m_sourceClipIndex; }
    int32_t mediaType() const { return m_mediaType; }
    const QString& nameOrPackageId() const { return m_nameOrPackageId; }
    // The engine transition's values while one is attached, else the cache.
    int64_t getDuration() const;
    int32_t getDurationMode() const;
    // Only with an engine transition, which raises the duration to at least
    // 250000; the cache keeps what was passed.
    void setDuration(int64_t duration, int32_t mode);

    // Set by the material browser on a transition it placed for a preview.
    bool previewFlag = false;

private:
    EkCountedPtr<CEkProjTransition> m_engineTransition;
    int32_t m_sourceClipIndex;
    int32_t m_mediaType;
    QString m_nameOrPackageId;
    int64_t m_duration = 0;
    int32_t m_durationMode = 0;
};

// The transition of an audio track: a built-in audio transition by name.
class CKSAudioTransition : public CKSTransition {
public:
    CKSAudioTransition(int32_t sourceClipIndex, const QString& name)
        : CKSTransition(sourceClipIndex, name, AudioMedia)
    {
    }
};
