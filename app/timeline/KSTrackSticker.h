#pragma once

#include "app/timeline/KSTrackFilterTimes.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"

#include <QObject>
#include <QPointF>

#include <cstdint>

class CEkProjTrackAnimatedSticker;

// The application's model of an animated sticker on a video track. Setters
// edit the engine sticker and then cache the argument or the engine's
// read-back; getters answer the engine while one is attached. The volume is
// cached even without an engine sticker. GUI thread only; animation times
// in milliseconds.
class CKSTrackSticker : public QObject {
public:
    CKSTrackSticker(int64_t inPoint, int64_t duration, const QString& packageId);
    ~CKSTrackSticker() override;

    // Takes a reference to the sticker, drops the old one and fills the
    // cache from a new one.
    void setEngineSticker(CEkProjTrackAnimatedSticker* sticker);
    // The engine sticker with one added reference for the caller; the
    // out-parameter stays as it was without one.
    void getEngineSticker(CEkProjTrackAnimatedSticker** sticker) const;
    CEkProjTrackAnimatedSticker* engineSticker() const { return m_sticker.get(); }

    const CEkString& packageId() const { return m_packageId; }
    const CEkString& customImagePath() const { return m_customImagePath; }

    int64_t getInPoint() const;
    int64_t getDuration() const;
    int64_t changeInPoint(int64_t inPoint);
    int64_t changeOutPoint(int64_t outPoint);
    void movePosition(int64_t offset);

    float getScale() const;
    void setScale(float scale);
    float getRotationZ() const;
    void setRotationZ(float degrees);
    QPointF getTranslation() const;
    void setTranslation(const QPointF& translation);
    void translateAnimatedSticker(const QPointF& offset);
    void setZValue(float z);
    bool getHorizontalFlip() const;
    void setHorizontalFlip(bool flip);
    void setVerticalFlip(bool flip);
    void setOpacity(float opacity);
    // The left gain of the sticker's own sound.
    float getVolumeGain() const;
    void setVolumeGain(float gain);
    void setClipAffinityEnabled(bool enabled);
    bool hasAudio() const;
    // The four corners in the preview; the vector is untouched without an
    // engine sticker.
    void getBoundingVertices(std::vector<QPointF>& vertices) const;

    int32_t getAnimatedStickerAnimationPeriod() const;
    void setAnimatedStickerAnimationPeriod(int32_t milliseconds);
    int32_t getAnimatedStickerInAnimationDuration() const;
    void setAnimatedStickerInAnimationDuration(int32_t milliseconds);
    int32_t getAnimatedStickerOutAnimationDuration() const;
    void setAnimatedStickerOutAnimationDuration(int32_t milliseconds);
    // False, with the cache unchanged, when the engine refuses the package.
    bool applyAnimatedStickerAnimation(const QString& packageId);
    bool applyAnimatedStickerInAnimation(const QString& packageId);
    bool applyAnimatedStickerOutAnimation(const QString& packageId);
    QString getAnimatedStickerAnimationPackageId() const;
    QString getAnimatedStickerInAnimationPackageId() const;
    QString getAnimatedStickerOutAnimationPackageId() const;

private:
    EkCountedPtr<CEkProjTrackAnimatedSticker> m_sticker;
    CKSTrackFilterTimes m_times;
    CEkString m_packageId;
    float m_scale = 1.0f;
    float m_rotation = 0.0f;
    QPointF m_translation;
    int32_t m_zValue = 0;
    bool m_horizontalFlip = false;
    bool m_verticalFlip = false;
    CEkString m_customImagePath;
    float m_volume = 1.0f;
    float m_opacity = 1.0f;
    bool m_clipAffinity = false;
    CEkString m_loopAnimationId;
    CEkString m_inAnimationId;
    CEkString m_outAnimationId;
    int32_t m_animationPeriod = 0;
    int32_t m_inAnimationDuration = 0;
    int32_t m_outAnimationDuration = 0;
};
