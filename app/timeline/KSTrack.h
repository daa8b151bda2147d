#pragma once

#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <cstdint>

class CEkProjClip;
class CEkProjTrack;
class CEkProjTransition;
class CKSClip;
class CKSTransition;

// The application's model of one track over one engine track: the models of
// its clips (element i wraps engine clip i) and of its transitions (keyed by
// the index of the clip before the cut). Every edit goes to the engine track
// first. Edits that renumber or re-time other clips (insert, move, remove,
// split) rebuild both lists afresh from the engine track, so pointers to the
// old clip and transition objects are stale afterwards. GUI thread only;
// times in microseconds.
class CKSTrack : public QObject {
public:
    enum Kind : int32_t { VideoKind = 0, AudioKind = 1 };

    ~CKSTrack() override;

    int32_t kind() const { return m_kind; }
    // Takes a reference to the track and drops the old one; a new track's
    // left gain becomes the cached volume.
    void setEngineTrack(CEkProjTrack* track);
    // The engine track with one added reference for the caller; the
    // out-parameter stays as it was without an engine track.
    void getEngineTrack(CEkProjTrack** track) const;
    CEkProjTrack* engineTrack() const { return m_engineTrack.get(); }

    // The engine track's index and duration; 0 without one.
    int getIndex() const;
    int64_t getDuration() const;
    // The engine track's clip count, else the list's size.
    int64_t clipCount() const;
    CKSClip* getClipByIndex(unsigned index) const;
    // The first clip whose [in point, out point) holds the position.
    CKSClip* getClipByTimelinePosition(int64_t position) const;
    // The clip whose end is the cut nearest the position inside a clip: the
    // clip before it when the position lies in its first half (or exactly in
    // the middle) and it is not the first; null in a gap.
    CKSClip* getClipForCutNear(int64_t position) const;
    CKSTransition* getTransitionBySourceClipIndex(int index) const;
    // The model over the engine transition, null when none. Between an edit
    // and the rebuild the models sit under the old cut indexes, some of them
    // past the last cut of a track that lost a clip.
    CKSTransition* getTransitionByEngineTransition(const CEkProjTransition* transition) const;

    // String attachments on the engine track, as on clips; saved with the
    // project. Empty, and ignored, without an engine track.
    QString getAttachment(const QString& key) const;
    void setAttachment(const QString& key, const QString& value);

    // The engine track's left gain, else the cached volume.
    float getVolume() const;
    // Sets both gains of the engine track when there is one; always cached.
    void setVolume(float gain);

    // Clips placed by the engine, without a rebuild: the new clip goes into
    // the list at the engine's index (add operations) or at the end (append
    // operations). Null when the engine refuses.
    CKSClip* addClip(const QString& path, int64_t inPoint, int64_t trimIn, int64_t trimOut);
    CKSClip* addClipAtInPoint(const QString& path, int64_t inPoint);
    CKSClip* appendClip(const QString& path);
    CKSClip* appendClipWithTrim(const QString& path, int64_t trimIn, int64_t trimOut);

    // Edits followed by a rebuild. The insertions answer the new clip as the
    // rebuilt list holds it; an insertion with trim into an empty track
    // appends.
    CKSClip* insertClip(const QString& path, unsigned index);
    CKSClip* insertClipWithTrim(const QString& path, int64_t trimIn, int64_t trimOut,
                                unsigned index);
    bool moveClip(int from, int to);
    bool changeClipInPoint(int index, int64_t inPoint, bool insert, bool keepGap);
    bool removeClip(unsigned index, bool keepSpace);
    // Splits the clip at a position strictly inside it; both parts keep the
    // clip's look, and a video clip's in- and out-animations are fitted to
    // each part.
    bool splitClip(unsigned index, int64_t position);

    // The snapshot pair of a rebuild: the track's document with its clips
    // and transitions, and the lists read back from it over the objects the
    // engine track already holds.
    void writeTrackXml(QByteArray* out) const;
    void reloadFromTrackXml(const QByteArray& data);

    // Kept for the track-list widgets and saved with the project.
    int32_t uiIndex = -1;
    // Set on a track appended for an asset preview, which ending the preview
    // removes.
    bool previewFlag = false;

protected:
    explicit CKSTrack(int32_t kind);

    // After the engine set or removed the transition on the cut, adopting
    // the reference it handed out: the cut's model is replaced by a new
    // Model(sourceClipIndex, arguments...) over the transition, or removed.
    // The new model, or null.
    template <class Model, class... Arguments>
    Model* keepTransition(bool accepted, CEkProjTransition* added, int sourceClipIndex,
                          const Arguments&... arguments)
    {
        const EkCountedPtr<CEkProjTransition> held(added);
        if (!accepted)
            return nullptr;
        m_transitions.remove(sourceClipIndex);
        if (!added)
            return nullptr;
        QSharedPointer<Model> model(new Model(sourceClipIndex, arguments...));
        model->setEngineTransition(added);
        m_transitions.insert(sourceClipIndex, model);
        return model.data();
    }

private:
    // A new model of the kind over the engine clip.
    QSharedPointer<CKSClip> wrapClip(const QString& path, CEkProjClip* clip);
    // After the engine's add (its index and the clip it handed out, whose
    // reference this adopts): wraps the clip and puts it into the list at
    // the engine's index, or at the end when appending.
    CKSClip* placeClip(const QString& path, int engineIndex, CEkProjClip* clip, bool append);
    // After the engine's insertion (adopting the clip's reference): the new
    // clip as the rebuilt list holds it.
    CKSClip* rebuildAfterInsert(int engineIndex, CEkProjClip* clip);
    // Replaces every clip and transition model by a fresh one over the
    // engine track's objects, read from a snapshot of the track, keeping
    // what only the model knows.
    void rebuild();
    void keepModelState(const QVector<QSharedPointer<CKSClip>>& previousClips,
                        const QMap<int32_t, QSharedPointer<CKSTransition>>& previousTransitions);
    // Fits the clip's in- and out-animation times to its share of the
    // duration the clip had before the split.
    void fitClipAnimationsAfterSplit(CKSClip* clip, int64_t durationBeforeSplit);

    int32_t m_kind;
    EkCountedPtr<CEkProjTrack> m_engineTrack;
    float m_volume = 1.0f;
    QVector<QSharedPointer<CKSClip>> m_clips;
    QMap<int32_t, QSharedPointer<CKSTransition>> m_transitions;
};
