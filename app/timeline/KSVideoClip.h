#pragma once

#include "app/timeline/KSClip.h"

#include <QPointF>

class CEkProjVideoClip;

// The model of a video or image clip on a video track. Besides the clip's
// cache it keeps what only the application knows: what the clip carries and
// the crop the crop dialog chose.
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

    CKSVideoClip(const QString& path, CKSTrack* track);

    // Takes a reference to the clip, drops the old one and fills the cache
    // from a new clip.
    void setEngineClip(CEkProjClip* clip);

    // Image motion: applied to the engine clip and cached, only while one is
    // attached.
    void setImageMotionAnimationEnabled(bool enabled);
    void setImageMotionMode(int32_t mode);
    bool getImageMotionAnimationEnabled() const;
    int32_t getImageMotionMode() const;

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

    bool m_motionAnimationEnabled = false;
    int32_t m_motionMode = 2;
    QPointF m_cropTranslation{0, 0};
    float m_cropScale = 1.0f;
};
