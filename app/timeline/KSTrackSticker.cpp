/*
 * Wraps an engine sticker and mirrors its values, so that the model can still answer after the
 * engine object is gone. setEngineSticker comes first in practice: it takes the reference and
 * copies the engine's current values, and until then the setters, apart from the volume's, do
 * nothing. Edits go to the engine first and to the cached member after it, while getters prefer
 * the engine, so a change made directly on the engine sticker shows at once. In and out points are
 * left to m_times, which is handed the engine pointer with each call.
 */
#include "app/timeline/KSTrackSticker.h"

#include "engine/core/geometry/EkPointF.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

// Starts with no engine sticker: the times and the package id come from the arguments, the rest
// from the member defaults in the header.
CKSTrackSticker::CKSTrackSticker(int64_t inPoint, int64_t duration, const QString& packageId)
    : m_times(inPoint, duration), m_packageId(CEkString::fromQString(packageId))
{
}

CKSTrackSticker::~CKSTrackSticker() = default;

void CKSTrackSticker::setEngineSticker(CEkProjTrackAnimatedSticker* sticker)
{
    // The new reference is taken before the assignment lets go of the old one, so attaching the
    // same sticker again cannot drop its last reference in between.
    m_sticker = EkRetainCounted(sticker);
    // Null detaches: the cached values stay as they were, and the getters answer from them from
    // now on.
    if (!sticker)
        return;
    m_times.refresh(*sticker);
    m_scale = sticker->getScale();
    m_rotation = sticker->getRotationZ();
    const CEkPointF translation = sticker->getTranslation();
    m_translation = QPointF(translation.x, translation.y);
    // The cache holds whole numbers, so the fraction is cut off: 2.7 is kept as 2.
    m_zValue = int32_t(sticker->getZValue());
    m_horizontalFlip = sticker->getHorizontalFlip();
    m_verticalFlip = sticker->getVerticalFlip();
    // The qualified call picks the CEkProjTrackFilter version of getInstance. Without an instance
    // the path becomes empty, which also clears the path of a sticker attached before.
    m_customImagePath = sticker->CEkProjTrackFilter::getInstance()
                            ? sticker->CEkProjTrackFilter::getInstance()->getStringVal(
                                  EkStickerParam::ExtImage1)
                            : CEkString();
    // The engine reports two gains, but the model keeps one: the left goes into m_volume and the
    // right is dropped.
    float right = 0.0f;
    sticker->getVolumeGain(&m_volume, &right);
    m_opacity = sticker->getOpacity();
    m_clipAffinity = sticker->isClipAffinityEnabled();
}

void CKSTrackSticker::getEngineSticker(CEkProjTrackAnimatedSticker** sticker) const
{
    if (!sticker || !m_sticker)
        return;
    // The added reference belongs to the caller, who has to release it. It is taken before the
    // pointer is handed out.
    m_sticker->addRef();
    *sticker = m_sticker.get();
}

int64_t CKSTrackSticker::getInPoint() const
{
    // The pointer is null while no engine sticker is attached, so m_times has to cope with both
    // cases here and in the calls below.
    return m_times.inPoint(m_sticker.get());
}

int64_t CKSTrackSticker::getDuration() const
{
    return m_times.duration(m_sticker.get());
}

int64_t CKSTrackSticker::changeInPoint(int64_t inPoint)
{
    return m_times.changeInPoint(m_sticker.get(), inPoint);
}

int64_t CKSTrackSticker::changeOutPoint(int64_t outPoint)
{
    return m_times.changeOutPoint(m_sticker.get(), outPoint);
}

void CKSTrackSticker::movePosition(int64_t offset)
{
    m_times.movePosition(m_sticker.get(), offset);
}

float CKSTrackSticker::getScale() const
{
    return m_sticker ? m_sticker->getScale() : m_scale;
}

void CKSTrackSticker::setScale(float scale)
{
    if (!m_sticker)
        return;
    m_sticker->setScale(scale);
    m_scale = scale;
}

float CKSTrackSticker::getRotationZ() const
{
    return m_sticker ? m_sticker->getRotationZ() : m_rotation;
}

void CKSTrackSticker::setRotationZ(float degrees)
{
    if (!m_sticker)
        return;
    m_sticker->setRotationZ(degrees);
    m_rotation = degrees;
}

QPointF CKSTrackSticker::getTranslation() const
{
    if (!m_sticker)
        return m_translation;
    const CEkPointF translation = m_sticker->getTranslation();
    return QPointF(translation.x, translation.y);
}

void CKSTrackSticker::setTranslation(const QPointF& translation)
{
    if (!m_sticker)
        return;
    m_sticker->setTranslation(float(translation.x()), float(translation.y()));
    // The cache takes the engine's read-back instead of the argument, which was narrowed from
    // double to float on the way in.
    m_translation = getTranslation();
}

void CKSTrackSticker::translateAnimatedSticker(const QPointF& offset)
{
    if (!m_sticker)
        return;
    m_sticker->translateAnimatedSticker(float(offset.x()), float(offset.y()));
    // The argument is only an offset, so the resulting position has to be read back from the
    // engine.
    m_translation = getTranslation();
}

void CKSTrackSticker::setZValue(float z)
{
    if (!m_sticker)
        return;
    m_sticker->setZValue(z);
    m_zValue = int32_t(z);
}

bool CKSTrackSticker::getHorizontalFlip() const
{
    return m_sticker ? m_sticker->getHorizontalFlip() : m_horizontalFlip;
}

void CKSTrackSticker::setHorizontalFlip(bool flip)
{
    if (!m_sticker)
        return;
    m_sticker->setHorizontalFlip(flip);
    m_horizontalFlip = flip;
}

void CKSTrackSticker::setVerticalFlip(bool flip)
{
    if (!m_sticker)
        return;
    m_sticker->setVerticalFlip(flip);
    m_verticalFlip = flip;
}

void CKSTrackSticker::setOpacity(float opacity)
{
    if (!m_sticker)
        return;
    m_sticker->setOpacity(opacity);
    m_opacity = opacity;
}

float CKSTrackSticker::getVolumeGain() const
{
    if (!m_sticker)
        return m_volume;
    float left = 0.0f;
    float right = 0.0f;
    m_sticker->getVolumeGain(&left, &right);
    // setVolumeGain writes one gain to both channels, so for a volume set through this class the
    // left channel speaks for both.
    return left;
}

void CKSTrackSticker::setVolumeGain(float gain)
{
    if (m_sticker)
        m_sticker->setVolumeGain(gain, gain);
    // A gain set before an engine sticker is attached is not carried over to it: setEngineSticker
    // replaces m_volume with the engine's own left gain.
    m_volume = gain;
}

void CKSTrackSticker::setClipAffinityEnabled(bool enabled)
{
    if (!m_sticker)
        return;
    m_sticker->setClipAffinityEnabled(enabled);
    m_clipAffinity = enabled;
}

bool CKSTrackSticker::hasAudio() const
{
    // Looks at the audio source named in the sticker's info, not at the volume, so a sticker
    // turned down to 0 still counts as having audio.
    return m_sticker && !m_sticker->getStickerInfo().audioSource.isEmpty();
}

void CKSTrackSticker::getBoundingVertices(std::vector<QPointF>& vertices) const
{
    if (!m_sticker)
        return;
    std::vector<CEkPointF> corners;
    m_sticker->getBoundingVertices(&corners);
    // Old contents are dropped, so the caller may use one vector for several stickers.
    vertices.clear();
    for (const CEkPointF& corner : corners)
        vertices.emplace_back(corner.x, corner.y);
}

int32_t CKSTrackSticker::getAnimatedStickerAnimationPeriod() const
{
    return m_sticker ? m_sticker->getAnimationPeriod() : m_animationPeriod;
}

void CKSTrackSticker::setAnimatedStickerAnimationPeriod(int32_t milliseconds)
{
    if (!m_sticker)
        return;
    m_sticker->setAnimationPeriod(milliseconds);
    m_animationPeriod = milliseconds;
}

int32_t CKSTrackSticker::getAnimatedStickerInAnimationDuration() const
{
    return m_sticker ? m_sticker->getInAnimationDuration() : m_inAnimationDuration;
}

void CKSTrackSticker::setAnimatedStickerInAnimationDuration(int32_t milliseconds)
{
    if (!m_sticker)
        return;
    m_sticker->setInAnimationDuration(milliseconds);
    m_inAnimationDuration = milliseconds;
}

int32_t CKSTrackSticker::getAnimatedStickerOutAnimationDuration() const
{
    return m_sticker ? m_sticker->getOutAnimationDuration() : m_outAnimationDuration;
}

void CKSTrackSticker::setAnimatedStickerOutAnimationDuration(int32_t milliseconds)
{
    if (!m_sticker)
        return;
    m_sticker->setOutAnimationDuration(milliseconds);
    m_outAnimationDuration = milliseconds;
}

bool CKSTrackSticker::applyAnimatedStickerAnimation(const QString& packageId)
{
    const CEkString id = CEkString::fromQString(packageId);
    // The engine is asked only when a sticker is attached, and the id is cached only after it
    // accepted the package. A refused package thus leaves the id of the previous animation in
    // place.
    if (!m_sticker || !m_sticker->applyPeriodAnimation(id))
        return false;
    m_loopAnimationId = id;
    return true;
}

bool CKSTrackSticker::applyAnimatedStickerInAnimation(const QString& packageId)
{
    const CEkString id = CEkString::fromQString(packageId);
    if (!m_sticker || !m_sticker->applyInAnimation(id))
        return false;
    m_inAnimationId = id;
    return true;
}

bool CKSTrackSticker::applyAnimatedStickerOutAnimation(const QString& packageId)
{
    const CEkString id = CEkString::fromQString(packageId);
    if (!m_sticker || !m_sticker->applyOutAnimation(id))
        return false;
    m_outAnimationId = id;
    return true;
}

QString CKSTrackSticker::getAnimatedStickerAnimationPackageId() const
{
    return (m_sticker ? m_sticker->getPeriodAnimationId() : m_loopAnimationId).toQString();
}

QString CKSTrackSticker::getAnimatedStickerInAnimationPackageId() const
{
    return (m_sticker ? m_sticker->getInAnimationId() : m_inAnimationId).toQString();
}

QString CKSTrackSticker::getAnimatedStickerOutAnimationPackageId() const
{
    return (m_sticker ? m_sticker->getOutAnimationId() : m_outAnimationId).toQString();
}
