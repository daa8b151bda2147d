/*
 * Keeps the video settings of an engine clip in a model that can still answer when no engine clip
 * is attached. Attaching a clip copies its settings into the member fields. After that a setter
 * passes its value to the engine clip and the field, while a getter asks the engine clip and falls
 * back to the field only when there is no video clip. A change made directly on the engine clip
 * therefore shows through the getters at once. The crop is the exception, since it lives in the
 * model alone.
 */
#include "app/timeline/KSVideoClip.h"

#include "app/timeline/KSVideoClipFilter.h"
#include "engine/project/EkProjVideoClip.h"

CKSVideoClip::CKSVideoClip(const QString& path, CKSTrack* track) : CKSClip(VideoKind, path, track)
{
    // The base part is constructed by now, so currentPath can be read; both paths start out equal.
    originalPath = currentPath;
}

CKSVideoClip::~CKSVideoClip()
{
    // Drops this clip's hold on its effect models while the base part is still whole. A model that
    // another clip took over in wrapEngineVideoFx() lives on there.
    m_positionerFx.reset();
    m_rawFx.clear();
    m_fx.clear();
}

void CKSVideoClip::setEngineClip(CEkProjClip* clip)
{
    // Attached first, because engineVideoClip() below reads the clip back from the base. With null
    // or a clip of another type the fields keep their values, so the getters go on giving the last
    // known settings.
    attachEngineClip(clip);
    CEkProjVideoClip* video = engineVideoClip();
    if (!video)
        return;
    m_extraRotation = video->getExtraRotation();
    m_motionAnimationEnabled = video->getImageMotionAnimationEnabled();
    m_motionMode = video->getImageMotionMode();
    video->getImageMotionROI(&m_startRegion, &m_endRegion);
    m_blendingMode = video->getBlendingMode();
    m_rawFxEnabled = video->isRawFilterEnabled();
    m_positionerEnabled = video->isPositionerFxEnabled();
    m_freezeFrameEnabled = video->isClipFreezeFrameEnabled();
    m_freezeFramePosition = video->getClipFreezeFrameTrimPosition();
}

CEkProjVideoClip* CKSVideoClip::engineVideoClip() const
{
    // The type is checked before the cast, so a clip of another type counts as no clip for every
    // method that goes through here.
    CEkProjClip* clip = engineClip();
    return clip && clip->clipType() == CEkProjClip::VideoClip ? static_cast<CEkProjVideoClip*>(clip)
                                                              : nullptr;
}

void CKSVideoClip::setPositionerEnabled(bool enabled)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->enablePositionerFx(enabled);
    m_positionerEnabled = enabled;
}

bool CKSVideoClip::isPositionerEnabled() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->isPositionerFxEnabled() : m_positionerEnabled;
}

void CKSVideoClip::setClipFreezeFrameEnabled(bool enabled)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setEnableClipFreezeFrame(enabled);
    m_freezeFrameEnabled = enabled;
}

bool CKSVideoClip::isClipFreezeFrameEnabled() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->isClipFreezeFrameEnabled() : m_freezeFrameEnabled;
}

void CKSVideoClip::setFreezeFramePosition(int64_t position)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setClipFreezeFrameTrimPosition(position);
    m_freezeFramePosition = position;
}

int64_t CKSVideoClip::getFreezeFramePosition() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getClipFreezeFrameTrimPosition() : m_freezeFramePosition;
}

int64_t CKSVideoClip::shownFilePosition(int64_t timelinePosition) const
{
    // A freeze clip ignores the timeline position: frozen at 2000000, it gives 2000000 for every
    // position asked.
    return isClipFreezeFrameEnabled() ? getFreezeFramePosition() : filePositionAt(timelinePosition);
}

void CKSVideoClip::setBlendingMode(int32_t mode)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setBlendingMode(mode);
    m_blendingMode = mode;
}

int32_t CKSVideoClip::getBlendingMode() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getBlendingMode() : m_blendingMode;
}

void CKSVideoClip::setRawVideoFxEnabled(bool enabled)
{
    if (CEkProjVideoClip* clip = engineVideoClip())
        clip->setRawFilterEnabled(enabled);
    // Stored even without an engine clip, unlike the blending mode. It is not pushed to a clip
    // attached later: setEngineClip() overwrites the field with that clip's own value.
    m_rawFxEnabled = enabled;
}

bool CKSVideoClip::isRawVideoFxEnabled() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->isRawFilterEnabled() : m_rawFxEnabled;
}

void CKSVideoClip::setExtraRotation(int32_t quarterTurns)
{
    if (CEkProjVideoClip* clip = engineVideoClip())
        clip->setExtraVideoRotation(quarterTurns);
    // Stored as given, without wrapping: a caller that adds a turn to 3 has to pass 0, not 4.
    m_extraRotation = quarterTurns;
}

int32_t CKSVideoClip::getExtraRotation() const
{
    CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getExtraRotation() : m_extraRotation;
}

void CKSVideoClip::setImageMotionAnimationEnabled(bool enabled)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setImageMotionAnimationEnabled(enabled);
    m_motionAnimationEnabled = enabled;
}

void CKSVideoClip::setImageMotionMode(int32_t mode)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setImageMotionMode(mode);
    m_motionMode = mode;
}

bool CKSVideoClip::getImageMotionAnimationEnabled() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getImageMotionAnimationEnabled() : m_motionAnimationEnabled;
}

int32_t CKSVideoClip::getImageMotionMode() const
{
    CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getImageMotionMode() : m_motionMode;
}

void CKSVideoClip::setImageMotionROI(const SEkRect& start, const SEkRect& end)
{
    if (CEkProjVideoClip* clip = engineVideoClip())
        clip->setImageMotionROI(start, end);
    m_startRegion = start;
    m_endRegion = end;
}

void CKSVideoClip::getImageMotionROI(SEkRect* start, SEkRect* end) const
{
    if (const CEkProjVideoClip* clip = engineVideoClip()) {
        clip->getImageMotionROI(start, end);
        return;
    }
    // From the cache, a null pointer just skips that region, so a caller can ask for one of the
    // two.
    if (start)
        *start = m_startRegion;
    if (end)
        *end = m_endRegion;
}

void CKSVideoClip::setCropTransform(const QPointF& translation, float scale)
{
    // Makes no engine call, so nothing can refuse the values; takeModelFieldsFrom() carries them
    // to a replacing model.
    m_cropTranslation = translation;
    m_cropScale = scale;
}

void CKSVideoClip::takeModelFieldsFrom(const CKSVideoClip& other)
{
    // Settings the engine clip holds are left out, because setEngineClip() reads them from the
    // clip, and effect models move through wrapEngineVideoFx(). A new field that only the model
    // knows has to be copied here, or it is lost when a clip is replaced.
    CKSClip::takeModelFieldsFrom(other);
    carrierType = other.carrierType;
    blankClip = other.blankClip;
    splitAudio = other.splitAudio;
    m_cropTranslation = other.m_cropTranslation;
    m_cropScale = other.m_cropScale;
}
