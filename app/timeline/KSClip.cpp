/*
 * Runs clip edits through the engine clip and copies the resulting values into cached fields. The
 * cached in point has a second job: syncCarriedObject compares it with the engine's to learn how
 * far the clip moved, and shifts the sticker or caption that a carrier video clip stands for by
 * the same distance. Edits that can move neighbouring clips therefore end with notifyOwnTrack,
 * which runs this comparison over the whole track. Trim, speed and curve edits call
 * keepAnimationsAtEnd before that, so that the out-animation fits the new duration.
 */
#include "app/timeline/KSClip.h"

#include "app/shell/project/KSMissingMedia.h"
#include "app/timeline/KSAttachments.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"

#include <algorithm>

namespace {

// Shifts the object unless there is none.
template <class Object>
void moveBy(Object* object, int64_t shift)
{
    if (object)
        object->movePosition(shift);
}

// A carrier clip that moved by the shift takes what it carries along: the
// object is looked up where the clip started before the move.
void moveCarriedObject(const CKSVideoClip& clip, const CKSVideoTrack& track, int64_t oldInPoint,
                       int64_t shift)
{
    // The three plain caption carriers share one lookup, while compound captions have their own. A
    // clip with another carrier type moves nothing.
    switch (clip.carrierType) {
    case CKSVideoClip::CarriesSticker:
        moveBy(track.firstAt(oldInPoint, &CKSVideoTrack::getStickersByTimelinePosition), shift);
        break;
    case CKSVideoClip::CarriesCaption:
    case CKSVideoClip::CarriesSpeechCaption:
    case CKSVideoClip::CarriesRendererCaption:
        moveBy(track.firstAt(oldInPoint, &CKSVideoTrack::getCaptionsByTimelinePosition), shift);
        break;
    case CKSVideoClip::CarriesCompoundCaption:
        moveBy(track.firstAt(oldInPoint, &CKSVideoTrack::getCompoundCaptionsByTimelinePosition),
               shift);
        break;
    default:
        break;
    }
}

// The positioner keeps the out-animation as times from the clip's start: when
// the clip's duration changes it must move to end with the clip again, at its
// own length. Left behind, the engine would play it over the whole of a
// shortened clip, or end it before the end of a longer one.
void keepOutAnimationAtEnd(CKSVideoClip& clip)
{
    CKSVideoClipFilter* positioner = clip.getPositionerFx();
    // An empty package id means there is no animation to move, so the positioner's values stay
    // untouched.
    if (!positioner || positioner->getStringVal("Package2 Id").isEmpty())
        return;
    // The length has to be read before the two times are overwritten below, since it is known only
    // as their difference.
    const double length = positioner->getFloatVal("Package2 Effect Out") -
                          positioner->getFloatVal("Package2 Effect In");
    const double duration = double(clip.getOutPoint() - clip.getInPoint());
    positioner->setFloatVal("Package2 Effect Out", duration);
    // An animation from 2000000 to 3000000 on a clip cut to 2500000 now runs from 1500000 to
    // 2500000. On a clip cut to 600000 the start would be -400000, so it becomes 0 and the
    // animation shrinks to the clip's 600000.
    positioner->setFloatVal("Package2 Effect In", std::max(0.0, duration - length));
}

} // namespace

CKSClip::CKSClip(int32_t kind, const QString& path, CKSTrack* track)
    : currentPath(CEkString::fromQString(path)), m_kind(kind), m_track(track)
{
}

CKSClip::~CKSClip() = default;

CKSTrack* CKSClip::getTrack() const
{
    return m_track.data();
}

void CKSClip::getEngineClip(CEkProjClip** clip) const
{
    if (!clip || !m_engineClip)
        return;
    // This reference belongs to the caller, who has to release it.
    m_engineClip->addRef();
    *clip = m_engineClip.get();
}

void CKSClip::attachEngineClip(CEkProjClip* clip)
{
    // The new reference is taken before the assignment drops the old one, so the clip already
    // attached can be passed again, as KSRefreshClipCache does to reload the cache.
    m_engineClip = EkRetainCounted(clip);
    // Detaching leaves the cached values alone, so the getters go on answering with what was last
    // stored.
    if (!clip)
        return;
    m_trimIn = clip->getTrimIn();
    m_trimOut = clip->getTrimOut();
    m_inPoint = clip->getInPoint();
    m_outPoint = clip->getOutPoint();
    float right = 0.0f;
    // Only the left gain is cached, matching getVolume; the right one is read because the call
    // delivers both.
    clip->getVolumeGain(&m_volume, &right);
    m_speed = float(clip->getSpeed());
    m_speedCurve = clip->getClipVariableSpeedCurvesString();
    m_keepAudioPitch = clip->getKeepPitch();
    m_fadeInDuration = clip->getFadeInDuration();
    m_fadeOutDuration = clip->getFadeOutDuration();
}

int64_t CKSClip::getTrimIn() const
{
    return m_engineClip ? m_engineClip->getTrimIn() : m_trimIn;
}

int64_t CKSClip::getTrimOut() const
{
    return m_engineClip ? m_engineClip->getTrimOut() : m_trimOut;
}

int64_t CKSClip::getInPoint() const
{
    return m_engineClip ? m_engineClip->getInPoint() : m_inPoint;
}

int64_t CKSClip::getOutPoint() const
{
    return m_engineClip ? m_engineClip->getOutPoint() : m_outPoint;
}

// A result of 0 can also mean the first clip, so callers that must tell the two apart have to
// check engineClip first.
int64_t CKSClip::getIndex() const
{
    return m_engineClip ? m_engineClip->getIndex() : 0;
}

void CKSClip::takeModelFieldsFrom(const CKSClip& other)
{
    currentPath = other.currentPath;
    reversedPath = other.reversedPath;
    originalPath = other.originalPath;
}

float CKSClip::getSpeed() const
{
    return m_engineClip ? float(m_engineClip->getSpeed()) : m_speed;
}

bool CKSClip::isVariableSpeed() const
{
    return m_engineClip && m_engineClip->isVariableSpeed();
}

QString CKSClip::getClipVariableSpeedCurvesString() const
{
    return (m_engineClip ? m_engineClip->getClipVariableSpeedCurvesString() : m_speedCurve)
        .toQString();
}

bool CKSClip::getKeepAudioPitch() const
{
    return m_engineClip ? m_engineClip->getKeepPitch() : m_keepAudioPitch;
}

float CKSClip::getVolume() const
{
    if (!m_engineClip)
        return m_volume;
    float left = 0.0f;
    float right = 0.0f;
    m_engineClip->getVolumeGain(&left, &right);
    return left;
}

int64_t CKSClip::getFadeInDuration() const
{
    return m_engineClip ? m_engineClip->getFadeInDuration() : m_fadeInDuration;
}

int64_t CKSClip::getFadeOutDuration() const
{
    return m_engineClip ? m_engineClip->getFadeOutDuration() : m_fadeOutDuration;
}

int64_t CKSClip::getClipPosByTimelinePosCurvesVariableSpeed(int64_t timelinePosition) const
{
    return m_engineClip ? m_engineClip->getClipPosByTimelinePosCurvesVariableSpeed(timelinePosition)
                        : timelinePosition;
}

int64_t CKSClip::getTimelinePosByClipPosCurvesVariableSpeed(int64_t filePosition) const
{
    return m_engineClip ? m_engineClip->getTimelinePosByClipPosCurvesVariableSpeed(filePosition)
                        : filePosition;
}

int64_t CKSClip::filePositionAt(int64_t timelinePosition) const
{
    if (isVariableSpeed())
        return getClipPosByTimelinePosCurvesVariableSpeed(timelinePosition);
    // At constant speed 2 with trim in 1000000 and in point 5000000, timeline position 6000000
    // gives 1000000 + 2 * 1000000 = 3000000. Without an engine clip this branch is taken too, with
    // the cached values.
    return int64_t(float(getTrimIn()) + getSpeed() * float(timelinePosition - getInPoint()));
}

void CKSClip::keepAnimationsAtEnd()
{
    // The kind check is what makes the downcast valid: only video clips have a positioner.
    if (m_kind == VideoKind)
        keepOutAnimationAtEnd(static_cast<CKSVideoClip&>(*this));
}

int64_t CKSClip::changeTrimInPoint(int64_t trimIn, bool ripple)
{
    if (!m_engineClip)
        return -1;
    // The engine's answer is stored rather than the requested value, and the other three times are
    // read after the edit because it may have changed them as well.
    m_trimIn = m_engineClip->changeTrimInPoint(trimIn, ripple);
    m_trimOut = m_engineClip->getTrimOut();
    m_inPoint = m_engineClip->getInPoint();
    m_outPoint = m_engineClip->getOutPoint();
    keepAnimationsAtEnd();
    // This clip's in point is already refreshed here, so syncCarriedObject finds no shift for it.
    // The clips behind it still cache their old in points, and that difference is what moves the
    // objects they carry.
    if (ripple)
        notifyOwnTrack();
    return m_trimIn;
}

int64_t CKSClip::changeTrimOutPoint(int64_t trimOut, bool ripple)
{
    if (!m_engineClip)
        return -1;
    m_trimIn = m_engineClip->getTrimIn();
    // The edit has to come before the in and out points are read, or the cache would hold the
    // times from before it.
    m_trimOut = m_engineClip->changeTrimOutPoint(trimOut, ripple);
    m_inPoint = m_engineClip->getInPoint();
    m_outPoint = m_engineClip->getOutPoint();
    keepAnimationsAtEnd();
    if (ripple)
        notifyOwnTrack();
    return m_trimOut;
}

bool CKSClip::moveTrimPoint(int64_t offset)
{
    if (!m_engineClip || !m_engineClip->moveTrimPoint(offset))
        return false;
    // Only the trims are read again; the cached in and out points are left as they are.
    m_trimIn = m_engineClip->getTrimIn();
    m_trimOut = m_engineClip->getTrimOut();
    return true;
}

void CKSClip::changeSpeed(double speed, bool keepPitch)
{
    if (m_engineClip) {
        m_engineClip->changeSpeed(speed, keepPitch);
        m_outPoint = m_engineClip->getOutPoint();
        // A constant speed replaces any curve, so the cached curve is emptied with it.
        m_speedCurve = CEkString();
        keepAnimationsAtEnd();
    }
    m_keepAudioPitch = keepPitch;
    // With an engine clip the speed is read back, so the cache holds what the engine really uses;
    // without one the requested speed is kept as given.
    m_speed = float(m_engineClip ? m_engineClip->getSpeed() : speed);
    if (m_engineClip)
        notifyOwnTrack();
}

bool CKSClip::changeCurvesVariableSpeed(const QString& curve, bool keepPitch)
{
    // A refusal returns before any cached field is written, so the model still describes the old
    // speed.
    if (!m_engineClip
        || !m_engineClip->changeCurvesVariableSpeed(CEkString::fromQString(curve), keepPitch))
        return false;
    m_speedCurve = m_engineClip->getClipVariableSpeedCurvesString();
    m_keepAudioPitch = keepPitch;
    m_outPoint = m_engineClip->getOutPoint();
    keepAnimationsAtEnd();
    notifyOwnTrack();
    return true;
}

bool CKSClip::restoreRetimedOutPoint(int64_t outPoint)
{
    // The restore goes through the engine track, so a clip that is attached but lies on no track
    // answers false.
    CEkProjTrack* track = m_engineClip ? m_engineClip->getTrack() : nullptr;
    if (!track || !track->restoreRetimedOutPoint(m_engineClip.get(), outPoint))
        return false;
    // The track is notified only if the end really differs from the cached one; a restore that
    // changes nothing causes no pass over the clips.
    if (m_outPoint != m_engineClip->getOutPoint()) {
        m_outPoint = m_engineClip->getOutPoint();
        notifyOwnTrack();
    }
    return true;
}

void CKSClip::setVolume(float gain)
{
    if (!m_engineClip)
        return;
    // Both channels get the same gain, so a former left and right balance is lost. A gain of -0.5
    // becomes 0.
    const float clamped = gain < 0.0f ? 0.0f : gain;
    m_engineClip->setVolumeGain(clamped, clamped);
    m_volume = clamped;
}

void CKSClip::setFadeInDuration(int64_t duration)
{
    if (!m_engineClip)
        return;
    // The clamped value goes to the cache and the engine alike, so -200 is stored as 0 in both.
    m_fadeInDuration = std::max<int64_t>(duration, 0);
    m_engineClip->setFadeInDuration(m_fadeInDuration);
}

void CKSClip::setFadeOutDuration(int64_t duration)
{
    if (!m_engineClip)
        return;
    m_fadeOutDuration = std::max<int64_t>(duration, 0);
    m_engineClip->setFadeOutDuration(m_fadeOutDuration);
}

bool CKSClip::changeFilePath(const QString& path, bool asReversed, bool clearReversed)
{
    const CEkString enginePath = CEkString::fromQString(path);
    // The engine has to accept the file first; if it refuses, all three paths stay as they were.
    if (!m_engineClip || !m_engineClip->changeFilePath(enginePath))
        return false;
    currentPath = enginePath;
    // Reversing a.mp4 into b.mp4 sets the current and reversed paths to b.mp4 and leaves the
    // original at a.mp4. Going back to a.mp4 without clearReversed keeps b.mp4 as the reversed
    // path, so the copy can be found again.
    if (asReversed) {
        reversedPath = enginePath;
    } else {
        originalPath = enginePath;
        if (clearReversed)
            reversedPath = CEkString();
    }
    return true;
}

QString CKSClip::getAttachment(const QString& key) const
{
    return KSGetAttachment(m_engineClip.get(), key);
}

void CKSClip::setAttachment(const QString& key, const QString& value)
{
    KSSetAttachment(m_engineClip.get(), key, value);
}

void CKSClip::removeAttachment(const QString& key)
{
    if (m_engineClip)
        m_engineClip->removeTemplateAttachment(CEkString::fromQString(key));
}

// Needs an attached engine clip; syncCarriedObject, its caller, checks for one.
void CKSClip::refreshTimes()
{
    m_trimIn = m_engineClip->getTrimIn();
    m_trimOut = m_engineClip->getTrimOut();
    m_inPoint = m_engineClip->getInPoint();
    m_outPoint = m_engineClip->getOutPoint();
}

void CKSClip::syncCarriedObject()
{
    if (!m_engineClip)
        return;
    // With a cached in point of 4000000 and an engine in point of 6000000 the shift is 2000000,
    // and the carried object is looked up at 4000000, where it still lies.
    const int64_t shift = m_engineClip->getInPoint() - m_inPoint;
    // Only video tracks hold video clips, and only they are of the video kind.
    if (m_kind == VideoKind && shift != 0 && m_track && m_track->kind() == CKSTrack::VideoKind)
        moveCarriedObject(static_cast<const CKSVideoClip&>(*this),
                          static_cast<const CKSVideoTrack&>(*m_track), m_inPoint, shift);
    // This must come last: it overwrites the old in point that the shift and the lookup depend on.
    // Afterwards a second call finds a shift of 0 and moves nothing twice.
    refreshTimes();
}

void CKSClip::notifyTrackOfChange(CKSTrack* track)
{
    if (!track)
        return;
    for (unsigned i = 0; i < unsigned(track->clipCount()); ++i)
        if (CKSClip* clip = track->getClipByIndex(i))
            clip->syncCarriedObject();
}

void CKSClip::notifyOwnTrack()
{
    // The guarded pointer is null once the track is gone, and notifyTrackOfChange then does
    // nothing.
    notifyTrackOfChange(m_track.data());
}

QString CKSClip::mediaFilePath() const
{
    const CEkProjClip* engine = engineClip();
    return engine ? KSSavedMediaPath(engine) : currentPath.toQString();
}
