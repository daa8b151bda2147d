#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/project/EkTimelineSettings.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

class CEkProjTimeline;
class CEkProjTimelineVideoFx;
class CKSAudioTrack;
class CKSClip;
class CKSTimelineFilter;
class CKSTrack;
class CKSTrackCaption;
class CKSTrackCompoundCaption;
class CKSTrackSticker;
class CKSVideoTrack;

// The application's model of one editable timeline over one engine timeline:
// one model per engine video track and audio track (element i wraps engine
// track i) and one per timeline video effect. Every edit goes to the engine
// timeline first and is mirrored in the lists. Video track 0 is the
// background track; content starts on track 1. It also keeps the state of
// an asset preview, a short temporary addition the material browser plays
// and takes away. GUI thread only; times in microseconds.
class CKSTimeline : public QObject {
public:
    CKSTimeline(const SEkVideoResolution& video, const SEkRational& frameRate,
                const SEkAudioResolution& audio, int flags);
    ~CKSTimeline() override;

    // Takes a reference to the engine timeline and drops the old one.
    void setEngineTimeline(CEkProjTimeline* timeline);
    // The engine timeline with one added reference for the caller; the
    // out-parameter stays as it was without an engine timeline.
    void getEngineTimeline(CEkProjTimeline** timeline) const;
    CEkProjTimeline* engineTimeline() const { return m_engineTimeline.get(); }

    const SEkVideoResolution& videoResolution() const { return m_videoResolution; }
    const SEkRational& frameRate() const { return m_frameRate; }
    const SEkAudioResolution& audioResolution() const { return m_audioResolution; }
    int flags() const { return m_flags; }

    CKSVideoTrack* appendVideoTrack();
    CKSAudioTrack* appendAudioTrack();
    // Before the index; an index past the end appends.
    CKSVideoTrack* insertVideoTrack(unsigned index);
    CKSAudioTrack* insertAudioTrack(unsigned index);
    bool removeVideoTrack(unsigned index);
    bool removeAudioTrack(unsigned index);
    // The engine's counts while attached, else the lists' sizes.
    int64_t videoTrackCount() const;
    int64_t audioTrackCount() const;
    CKSVideoTrack* getVideoTrackByIndex(unsigned index) const;
    CKSAudioTrack* getAudioTrackByIndex(unsigned index) const;

    // Raises the width to a multiple of 4 and the height to an even number,
    // then asks the engine; the cached size changes only when it accepts.
    bool changeVideoSize(int width, int height, int third);
    // The content's duration: the longest video track from track 1 on, audio
    // track or timeline effect; the background track never counts.
    int64_t getDuration() const;

    CKSTimelineFilter* addBuiltinTimelineVideoFx(int64_t inPoint, int64_t duration,
                                                 const QString& name);
    CKSTimelineFilter* addPackagedTimelineVideoFx(int64_t inPoint, int64_t duration,
                                                  const QString& packageId);
    // Walk the effects in the engine's (in-point) order.
    CKSTimelineFilter* getFirstTimelineVideoFx() const;
    CKSTimelineFilter* getNextTimelineVideoFx(const CKSTimelineFilter* filter) const;
    // Every model in the order the effects were added.
    void getTimelineVideoFxList(std::vector<CKSTimelineFilter*>& filters) const;
    // The model that followed the removed one in the list, or null.
    CKSTimelineFilter* removeTimelineVideoFx(CKSTimelineFilter* filter);

    // Asset preview. Ending preview mode removes what the preview added and
    // forgets its start.
    void setPreviewMode(bool on);
    bool previewMode() const { return m_previewMode; }
    void setPreviewPosition(const int64_t& end);
    int64_t previewEndPosition() const { return m_previewEndPosition; }
    // Removes a preview track, a preview transition (putting back the one
    // it replaced) and preview effects.
    void removePreviewObjects();

    // Gives the target clip the source clip's look (see KSCopyClipProperties);
    // false unless the three objects are given.
    bool copyClipProperties(const CKSClip* source, CKSTrack* sourceTrack, CKSClip* target,
                            bool isVideo);

    // Moves the sticker or caption to the target track at the position with
    // all its attributes; false, with the source kept, when the target
    // refuses it.
    bool copyStickerToTrack(CKSTrackSticker* sticker, CKSVideoTrack* source,
                            CKSVideoTrack* target, int64_t position);
    bool copyCaptionToTrack(CKSTrackCaption* caption, CKSVideoTrack* source, CKSVideoTrack* target,
                            int64_t position);
    // The same for a compound caption (of its package, with every text item).
    bool copyCompoundCaptionToTrack(CKSTrackCompoundCaption* caption, CKSVideoTrack* source,
                                    CKSVideoTrack* target, int64_t position);
    // The clip's look as copyClipProperties gives it and, for a video clip
    // that carries a sticker or caption, that object moved along to the
    // target clip's in point on the target track. False when the look cannot
    // be copied.
    bool copyClipAttachments(const CKSClip* source, CKSTrack* sourceTrack, CKSClip* target,
                             CKSTrack* targetTrack, bool isVideo);

    // Moves a clip to another video track, before the target index; a
    // source track it empties goes unless it is track 1.
    bool moveClipToTrackByIndex(CKSTrack* source, unsigned clipIndex, CKSTrack* target,
                                int targetIndex, bool keepSpace);
    // Moves a clip to another track at the in point, over what lies there;
    // with removeEmptiedTrack a source track it empties goes (video track 1
    // stays).
    bool moveClipToTrackByPosition(CKSTrack* source, unsigned clipIndex, CKSTrack* target,
                                   int64_t inPoint, bool keepSpace, bool isVideo,
                                   bool removeEmptiedTrack);

    // Written by the material browser when a preview starts.
    int64_t previewStartPosition = -1;
    // The transition that lay after the first clip of track 1 before a
    // preview transition replaced it: its name or package id, its kind
    // (built in or packaged, as the video transition model counts them) and
    // the display name the draft keeps for it.
    QString savedTransitionId;
    int32_t savedTransitionKind = 1;
    QString savedTransitionDisplayName;

private:
    template <class Model, class EngineTrack>
    Model* addTrack(QVector<QSharedPointer<Model>>& tracks, int engineIndex,
                    EngineTrack* engineTrack);
    CKSTimelineFilter* keepTimelineFilter(bool added, CEkProjTimelineVideoFx* fx, int64_t inPoint,
                                          int64_t duration, const QString& nameOrPackageId);
    CKSTimelineFilter* filterOf(const CEkProjTimelineVideoFx* fx) const;
    void restoreSavedTransition();

    EkCountedPtr<CEkProjTimeline> m_engineTimeline;
    SEkVideoResolution m_videoResolution;
    SEkRational m_frameRate;
    SEkAudioResolution m_audioResolution;
    int m_flags;
    bool m_previewMode = false;
    int64_t m_previewEndPosition = -1;
    QVector<QSharedPointer<CKSVideoTrack>> m_videoTracks;
    QVector<QSharedPointer<CKSAudioTrack>> m_audioTracks;
    QVector<QSharedPointer<CKSTimelineFilter>> m_timelineFilters;
};
