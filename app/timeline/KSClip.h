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
    float getSpeed() const;
    bool isVariableSpeed() const;
    QString getClipVariableSpeedCurvesString() const;
    bool getKeepAudioPitch() const;
    // The left gain.
    float getVolume() const;
    int64_t getFadeInDuration() const;
    int64_t getFadeOutDuration() const;
    // Timeline and file positions under the speed curve; without an engine
    // clip the position comes back unchanged.
    int64_t getClipPosByTimelinePosCurvesVariableSpeed(int64_t timelinePosition) const;
    int64_t getTimelinePosByClipPosCurvesVariableSpeed(int64_t filePosition) const;
    // The file position of the frame the clip shows at the timeline position,
    // under its curve or its constant speed.
    int64_t filePositionAt(int64_t timelinePosition) const;

    // Trim edits answer the resulting trim point, -1 without an engine clip.
    // A ripple edit moves the following clips, so the whole track follows.
    int64_t changeTrimInPoint(int64_t trimIn, bool ripple);
    int64_t changeTrimOutPoint(int64_t trimOut, bool ripple);
    bool moveTrimPoint(int64_t offset);
    // The speed and pitch are kept even without an engine clip.
    void changeSpeed(double speed, bool keepPitch);
    // An empty curve goes back to constant speed.
    bool changeCurvesVariableSpeed(const QString& curve, bool keepPitch);
    // Puts the end of a re-timed clip back at its saved out point when
    // re-timing the trims missed it by rounding only; false otherwise.
    bool restoreRetimedOutPoint(int64_t outPoint);
    // Negative values become 0.
    void setVolume(float gain);
    void setFadeInDuration(int64_t duration);
    void setFadeOutDuration(int64_t duration);
    // Plays another file. As a reversed copy it keeps the original path;
    // otherwise it becomes the original, and clearReversed forgets the copy.
    bool changeFilePath(const QString& path, bool asReversed, bool clearReversed);

    // String attachments on the engine clip; nothing is cached.
    QString getAttachment(const QString& key) const;
    void setAttachment(const QString& key, const QString& value);
    void removeAttachment(const QString& key);

    // Re-reads the clip's times from the engine.
    void syncCarriedObject();
    // Every clip of the track, in list order, follows its engine clip.
    static void notifyTrackOfChange(CKSTrack* track);

    // Media paths: the file the clip plays, its reversed copy and the file
    // before reversing. Read and written directly by the reverse conversion.
    CEkString currentPath;
    CEkString reversedPath;
    CEkString originalPath;
    // The file the clip stands for: the one it plays, or while a stand-in
    // plays for a file gone missing, the missing file.
    QString mediaFilePath() const;

    // Keeps what only the model knows (the three paths) from the clip this
    // one replaces over the same engine clip.
    void takeModelFieldsFrom(const CKSClip& other);

protected:
    CKSClip(int32_t kind, const QString& path, CKSTrack* track);

    // Takes a reference to the clip, drops the old one, and fills the cache
    // from the new clip when there is one.
    void attachEngineClip(CEkProjClip* clip);

private:
    void refreshTimes();
    void notifyOwnTrack();
    // After a change of the duration.
    void keepAnimationsAtEnd();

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
