#pragma once

#include "app/timeline/KSClip.h"
#include "engine/core/geometry/EkRect.h"

#include <QPointF>
#include <QSharedPointer>
#include <QVector>

class CEkProjVideoClip;
class CEkProjVideoFx;
class CKSVideoClipFilter;

// The model of a video or image clip on a video track. Besides the clip's
// cache it keeps the models of the clip's effects (the effect list and the
// raw list, parallel to the engine clip's, and the positioner) and what only
// the application knows: what the clip carries and the crop the crop dialog
// chose. Setters that the engine must accept change nothing without an
// engine clip; the extra rotation, the raw switch and the motion regions are
// cached in any case.
class CKSVideoClip : public CKSClip {
public:
    // What a clip carries.
    enum CarrierType : int32_t {
        CarriesNothing = 0,
        CarriesSticker = 1,
        CarriesCaption = 2,
        CarriesSpeechCaption = 3,
        CarriesRendererCaption = 4,
        CarriesCompoundCaption = 5,
    };
    using FilterList = QVector<QSharedPointer<CKSVideoClipFilter>>;

    CKSVideoClip(const QString& path, CKSTrack* track);
    ~CKSVideoClip() override;

    // Takes a reference to the clip, drops the old one and fills the cache
    // from a new clip. The effect models, the carrier type and the crop stay.
    void setEngineClip(CEkProjClip* clip);
    // Gives every effect of the engine clip a model, in the engine's order:
    // the previous model's one where it wraps the same engine effect, else a
    // new one. The positioner model is taken over the same way.
    void wrapEngineVideoFx(const CKSVideoClip* previous);

    // Appends an effect by built-in name or installed package id to the
    // effect list or the raw list; the new effect's model, or null without
    // an engine clip or when the engine refuses (the lists stay as they were).
    CKSVideoClipFilter* appendBuiltinFx(const QString& name);
    CKSVideoClipFilter* appendPackagedFx(const QString& packageId);
    CKSVideoClipFilter* appendBuiltinRawFx(const QString& name);
    CKSVideoClipFilter* appendPackagedRawFx(const QString& packageId);
    // Appends a model to the effect list or the raw list as it is; a track
    // snapshot wraps the engine clip's effects this way.
    void appendFxModel(const QSharedPointer<CKSVideoClipFilter>& filter, bool raw);
    // The engine clip's counts while one is attached, else the lists' sizes.
    int64_t fxCount() const;
    int64_t rawFxCount() const;
    // The model of the engine clip's effect at the index; null without an
    // engine clip, out of range, or when no model wraps that effect.
    CKSVideoClipFilter* getFxByIndex(int index) const;
    CKSVideoClipFilter* getRawFxByIndex(int index) const;
    // Removes the effect at the index from the engine clip, then its model.
    bool removeFx(int index);
    // The positioner's model, made on the first call with an engine clip and
    // kept from then on; null until then.
    CKSVideoClipFilter* getPositionerFx();

    void setPositionerEnabled(bool enabled);
    bool isPositionerEnabled() const;
    void setClipFreezeFrameEnabled(bool enabled);
    bool isClipFreezeFrameEnabled() const;
    // A position in the file, in microseconds.
    void setFreezeFramePosition(int64_t position);
    int64_t getFreezeFramePosition() const;
    // The file position of the frame the clip shows at the timeline
    // position: a freeze clip's frame wherever its trim lies, otherwise the
    // position under its curve or constant speed.
    int64_t shownFilePosition(int64_t timelinePosition) const;
    // An index 0 to 18 into the blending modes.
    void setBlendingMode(int32_t mode);
    int32_t getBlendingMode() const;
    void setRawVideoFxEnabled(bool enabled);
    bool isRawVideoFxEnabled() const;
    // Quarter turns, 0 to 3.
    void setExtraRotation(int32_t quarterTurns);
    int32_t getExtraRotation() const;
    // Image motion: 0 zoom in, 1 zoom out, 2 region of interest.
    void setImageMotionAnimationEnabled(bool enabled);
    void setImageMotionMode(int32_t mode);
    bool getImageMotionAnimationEnabled() const;
    int32_t getImageMotionMode() const;
    void setImageMotionROI(const SEkRect& start, const SEkRect& end);
    void getImageMotionROI(SEkRect* start, SEkRect* end) const;

    // The crop the crop dialog chose; kept in the model only.
    QPointF getCropTranslation() const { return m_cropTranslation; }
    float getCropScale() const { return m_cropScale; }
    void setCropTransform(const QPointF& translation, float scale);

    // Keeps the fields only the model knows (paths, carrier type, crop, the
    // project file's flags) from the clip this one replaces.
    void takeModelFieldsFrom(const CKSVideoClip& other);

    // Set by the timeline widgets and the project reader.
    int32_t carrierType = CarriesNothing;
    // Recorded in the project file; nothing in the model sets them.
    bool blankClip = false;
    bool splitAudio = false;

private:
    CEkProjVideoClip* engineVideoClip() const;
    // Appends the engine's new effect (adopting its reference) to the list.
    CKSVideoClipFilter* keepAppendedFx(bool appended, CEkProjVideoFx* fx, const QString& name,
                                       FilterList& list);

    int32_t m_extraRotation = 0;
    bool m_motionAnimationEnabled = false;
    int32_t m_motionMode = 2;
    SEkRect m_startRegion;
    SEkRect m_endRegion;
    int32_t m_blendingMode = 0;
    bool m_rawFxEnabled = false;
    bool m_positionerEnabled = false;
    bool m_freezeFrameEnabled = false;
    int64_t m_freezeFramePosition = 0;
    FilterList m_fx;
    FilterList m_rawFx;
    QSharedPointer<CKSVideoClipFilter> m_positionerFx;
    QPointF m_cropTranslation{0, 0};
    float m_cropScale = 1.0f;
};
