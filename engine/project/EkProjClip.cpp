/*
 * Holds a clip's basic state: its place on the timeline, its file, constant speed, fades, gains
 * and the lifetime of its effects. Edits that can move clips are handed to the track, while the
 * clip keeps the resulting numbers and the audio tuning effect that matches them. Effect lists are
 * changed under the lock of their audio or video side, fades and gains under the property lock.
 * Detaching releases the engine's effects through the context; the destructor only drops
 * references that are still held.
 */
#include "engine/project/EkProjClip.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkSpeedCurve.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

CEkProjClip::CEkProjClip(CEkProjTrack* track, int32_t clipType, int32_t objectType,
                         IEkProjectContext* context)
    : CEkProjObject(objectType, context), m_track(track), m_clipType(clipType)
{
}

namespace {

// Detaching comes before the release, because releasing may destroy the effect. Clearing the list
// afterwards leaves no pointer that could be released twice.
void detachAll(std::vector<CEkProjClipFilter*>* list, IEkProjectContext* context)
{
    for (CEkProjClipFilter* fx : *list) {
        fx->detach(context);
        fx->release();
    }
    list->clear();
}

void releaseAll(std::vector<CEkProjClipFilter*>* list)
{
    for (CEkProjClipFilter* fx : *list)
        fx->release();
    list->clear();
}

} // namespace

// No context is at hand here, so engine-side effects are not released; that is the work of
// detach(). After a detach the lists are empty and the pointers null, so nothing is dropped twice.
CEkProjClip::~CEkProjClip()
{
    if (m_audioTuningFx)
        m_audioTuningFx->release();
    releaseAll(&m_audioFx);
    releaseAll(&m_videoFx);
    releaseAll(&m_rawVideoFx);
    for (CEkAppFxInstance* instance : m_themeFx)
        instance->release();
    if (m_positionerFx)
        m_positionerFx->release();
}

// The two sides are locked one after the other, not nested. Pointers are nulled and lists cleared
// while the lock is held, so a reader taking the same lock finds either a live effect or none.
void CEkProjClip::detach(IEkProjectContext* context)
{
    {
        std::unique_lock<std::mutex> lock = lockFxSide(false);
        if (m_audioTuningFx) {
            m_audioTuningFx->releaseEngineEffects(context);
            m_audioTuningFx->release();
            m_audioTuningFx = nullptr;
        }
        detachAll(&m_audioFx, context);
    }
    {
        std::unique_lock<std::mutex> lock = lockFxSide(true);
        detachAll(&m_videoFx, context);
        detachAll(&m_rawVideoFx, context);
        for (CEkAppFxInstance* instance : m_themeFx) {
            instance->releaseEngineEffects(context);
            instance->release();
        }
        m_themeFx.clear();
        if (m_positionerFx) {
            m_positionerFx->detach(context);
            m_positionerFx->release();
            m_positionerFx = nullptr;
        }
    }
    m_track = nullptr;
    CEkProjObject::detach(context);
}

void CEkProjClip::addThemeFx(const std::vector<CEkAppFxInstance*>& instances)
{
    std::unique_lock<std::mutex> lock = lockFxSide(true);
    for (CEkAppFxInstance* instance : instances) {
        // Theme effects draw from the same id counter as the tuning effect, so ids stay distinct
        // within the clip.
        instance->setFilterId(takeEffectId());
        m_themeFx.push_back(instance);
    }
}

void CEkProjClip::releaseThemeFx()
{
    std::vector<CEkAppFxInstance*> instances;
    {
        std::unique_lock<std::mutex> lock = lockFxSide(true);
        // The list is emptied under the lock, and the slower releases follow outside it; by then
        // the instances can no longer be found through the clip.
        instances.swap(m_themeFx);
    }
    for (CEkAppFxInstance* instance : instances) {
        instance->releaseEngineEffects(context());
        instance->release();
    }
}

bool CEkProjClip::setFilePath(const CEkString& path)
{
    m_filePath = path;
    return true;
}

CEkProjTimeline* CEkProjClip::getOwningTimeline() const
{
    return m_track ? m_track->getTimeline() : nullptr;
}

int64_t CEkProjClip::getTimelineDurationForFileDuration(int64_t fileDuration) const
{
    return m_speed == 1.0 ? fileDuration : EkRoundTime(double(fileDuration) / m_speed);
}

int64_t CEkProjClip::getTimelinePosByClipPos(int64_t filePosition) const
{
    const int64_t offset = filePosition - m_trimIn;
    // With in point 5000, trim in 1000 and speed 2, file position 3000 has offset 2000 and lands
    // at 5000 + 1000 = 6000. Speed 1 skips the floating-point step and so stays exact.
    return EkSaturatedAdd(m_inPoint, m_speed == 1.0 ? offset : EkRoundTime(offset / m_speed));
}

int64_t CEkProjClip::getClipPosByTimelinePos(int64_t timelinePosition) const
{
    const int64_t offset = timelinePosition - m_inPoint;
    // The reverse mapping: timeline position 6000 in the same clip has offset 1000, doubled to
    // 2000, giving file position 3000.
    return EkSaturatedAdd(m_trimIn, m_speed == 1.0 ? offset : EkRoundTime(offset * m_speed));
}

int64_t CEkProjClip::changeTrimInPoint(int64_t trimIn, bool ripple)
{
    // A clip without a track answers its unchanged trim point, so callers compare the result to
    // learn whether the edit took effect.
    return isAttached() && m_track ? m_track->changeClipTrimIn(this, trimIn, ripple) : m_trimIn;
}

int64_t CEkProjClip::changeTrimOutPoint(int64_t trimOut, bool ripple)
{
    return isAttached() && m_track ? m_track->changeClipTrimOut(this, trimOut, ripple) : m_trimOut;
}

bool CEkProjClip::moveTrimPoint(int64_t offset)
{
    return isAttached() && m_track && m_track->changeClipTrimPointsByOffset(this, offset);
}

void CEkProjClip::changeSpeed(double speed, bool keepPitch)
{
    // NaN must be caught before the clamp, which would let it through.
    if (!isAttached() || std::isnan(speed))
        return;
    speed = std::clamp(speed, 0.01, 100.0);
    // An equal speed returns early only when no curve is in force and the start and end speeds
    // agree; otherwise the call goes on and replaces the curve with a constant speed.
    if (std::fabs(speed - m_speed) < 1e-7 && keepPitch == m_keepPitch && !m_variableSpeed &&
        std::fabs(m_startSpeed - m_endSpeed) < 1e-7)
        return;
    // The track is asked before any field changes, so a refusal leaves the clip as it was.
    if (m_track && !m_track->canRetimeClip(this, speed)) {
        EkLogTimeOutOfRange("CEkProjClip::changeSpeed");
        return;
    }
    notifyTimelineChanged(getOwningTimeline());
    m_speed = m_startSpeed = m_endSpeed = speed;
    m_keepPitch = keepPitch;
    m_variableSpeed = false;
    if (m_track)
        m_track->updateClipAfterSpeedChange(this);
    // Must follow the track's update, because the tuning decision compares the clip's new timeline
    // length with its trimmed length.
    updateAudioTuning();
}

// Takes no lock itself: updateAudioTuning() already holds the audio side's, and that mutex cannot
// be taken twice by one thread.
void CEkProjClip::releaseAudioTuningFx()
{
    if (!m_audioTuningFx)
        return;
    m_audioTuningFx->releaseEngineEffects(context());
    m_audioTuningFx->release();
    m_audioTuningFx = nullptr;
}

void CEkProjClip::updateAudioTuning()
{
    std::unique_lock<std::mutex> lock = lockFxSide(false);
    const bool curve = speedCurveInForce();
    // Constant speed without keep pitch is resampled by the engine, and
    // speed 1 needs no tuning at all.
    if ((!m_keepPitch && !curve) || (!curve && m_outPoint - m_inPoint == m_trimOut - m_trimIn)) {
        releaseAudioTuningFx();
        return;
    }
    if (!m_audioTuningFx) {
        m_audioTuningFx = createAudioFxInstance(CEkString("Audio Basic Tuning"));
        if (!m_audioTuningFx)
            return;
        // The id is given once, at creation; later updates reuse the instance and its id.
        m_audioTuningFx->setFilterId(takeEffectId());
    }
    // An earlier curve without keep pitch may have left keyframes here, which would go on altering
    // the rate.
    m_audioTuningFx->removeAllKeyframes("Rate Delta");
    if (!curve) {
        // The parameter is a percentage away from normal speed: 1.5 gives 50 and 0.5 gives -50.
        m_audioTuningFx->setFloatVal("Tempo Delta", (float(m_speed) - 1.0f) * 100.0f);
        return;
    }
    m_audioTuningFx->removeAllKeyframes("Tempo Delta");
    // With keep pitch the curve drives the tempo; without it the curve drives the rate, so pitch
    // moves along with speed.
    m_audioTuningFx->copyKeyframesFrom(m_keepPitch ? "Tempo Delta" : "Rate Delta",
                                       buildTuningKeyframes());
}

bool CEkProjClip::changeFilePath(const CEkString& path)
{
    if (!isAttached())
        return false;
    if (path == m_filePath)
        return true;
    SEkAVFileInfo info;
    // The new file is read and its type checked before the timeline is notified, so a rejected
    // path changes nothing.
    if (!context()->getAVFileInfo(path, &info)) {
        ekCritical("failed to get av file info: %s", path.toUtf8().constData());
        return false;
    }
    const bool audioOnlyFile = info.mediaType == EkAVFileTypeAudio;
    const bool imageFile = info.mediaType == EkAVFileTypeImage;
    if ((m_clipType == AudioClip && imageFile) || (m_clipType == VideoClip && audioOnlyFile)) {
        ekCritical("clip type is mismatched");
        return false;
    }
    notifyTimelineChanged(getOwningTimeline());
    // A shorter file keeps the trimmed length but starts it at the file's start.
    if (!imageFile && info.duration < m_trimIn) {
        // Trim out is shifted before trim in is zeroed, since it needs the old value: 5000..8000
        // with a 4000 long file becomes 0..3000.
        m_trimOut -= m_trimIn;
        m_trimIn = 0;
    }
    setAVFileType(imageFile);
    setFilePath(path);
    return true;
}

int64_t CEkProjClip::getFadeInDuration() const
{
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    return m_fadeInDuration;
}

int64_t CEkProjClip::getFadeOutDuration() const
{
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    return m_fadeOutDuration;
}

void CEkProjClip::setFadeInDuration(int64_t duration)
{
    std::unique_lock<std::shared_mutex> lock(m_propertyLock);
    // Negative durations are stored as 0, meaning no fade.
    m_fadeInDuration = std::max<int64_t>(duration, 0);
}

void CEkProjClip::setFadeOutDuration(int64_t duration)
{
    std::unique_lock<std::shared_mutex> lock(m_propertyLock);
    m_fadeOutDuration = std::max<int64_t>(duration, 0);
}

void CEkProjClip::getVolumeGain(float* left, float* right) const
{
    // Both channels are read under one lock, so a concurrent setVolumeGain() cannot yield one old
    // and one new value.
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    m_gain.get(left, right);
}

void CEkProjClip::setVolumeGain(float left, float right)
{
    std::unique_lock<std::shared_mutex> lock(m_propertyLock);
    m_gain.set(left, right);
}

int CEkProjClip::getAudioStreamCount() const
{
    SEkAVFileInfo info;
    if (!isAttached() || !context()->getAVFileInfo(m_filePath, &info))
        return 0;
    return info.audioStreamCount;
}
