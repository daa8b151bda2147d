// The clip as the streaming engine reads it, from the engine's own threads.
#include "engine/core/geometry/EkEasingCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/probing/EkAVFileExtraInfo.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <algorithm>

namespace {

constexpr int kFadeEasing = 3; // in-out quadratic

void logUnreachable()
{
    ekCritical("Shouldn't reach here!");
}

// The instance of the id in a list of project effects.
CEkProjClipFilter* findIn(const std::vector<CEkProjClipFilter*>& list, int64_t id)
{
    for (CEkProjClipFilter* fx : list) {
        // A filter can be without an instance; it then has no id to match and is passed over.
        if (fx->getInstance() && fx->getInstance()->getFilterId() == id)
            return fx;
    }
    return nullptr;
}

void appendIds(const std::vector<CEkProjClipFilter*>& list, std::vector<int64_t>* ids)
{
    for (const CEkProjClipFilter* fx : list) {
        if (fx->getInstance())
            ids->push_back(fx->getInstance()->getFilterId());
    }
}

} // namespace

void SEkClipFxInfo::reset()
{
    releaseObjects();
    reserved = 0;
    clipTrimUsed = false;
    raw = false;
}

bool CEkProjClip::getAVFileInfo(SEkAVFileInfo* info)
{
    return info && isAttached() && context()->getAVFileInfo(m_filePath, info);
}

// Returns 0 when no interval can be had, which covers audio clips, detached clips and a failed
// probe. The extra info comes with a reference, released here once the interval has been read.
int32_t CEkProjClip::getKeyframeInterval()
{
    IEkAVFileExtraInfo* extra = nullptr;
    if (!getKeyframeInfo(false, &extra) || !extra)
        return 0;
    const int32_t interval = extra->GetMaxGopSize();
    extra->Release();
    return interval;
}

bool CEkProjClip::getKeyframeInfo(bool collectKeyframeTimes, IEkAVFileExtraInfo** info)
{
    if (m_clipType != VideoClip || !isAttached())
        return false;
    return context()->detectVideoFileKeyframeInterval(m_filePath, collectKeyframeTimes, info);
}

// Finds the instance behind an id and returns it with the lock of its side still held, so that the
// caller can use the instance for as long as the FxLookup lives. The search goes through raw
// effects, the clip's own, the theme's and last the positioner. With an unknown id the instance
// stays null.
CEkProjClip::FxLookup CEkProjClip::lookupFx(int64_t id, bool video) const
{
    FxLookup found;
    if (video && m_clipType != VideoClip)
        return found;
    found.lock = lockFxSide(video);
    if (!video) {
        if (m_audioTuningFx && m_audioTuningFx->getFilterId() == id)
            found.instance = m_audioTuningFx;
        else if (CEkProjClipFilter* fx = findIn(m_audioFx, id))
            found.instance = fx->getInstance();
        return found;
    }
    CEkProjClipFilter* fx = findIn(m_rawVideoFx, id);
    found.raw = fx != nullptr;
    if (!fx)
        fx = findIn(m_videoFx, id);
    if (fx) {
        // Set only for raw and ordinary video effects. For theme, positioner and audio effects fx
        // stays null, and setupFxSettings tests for that.
        found.fx = static_cast<CEkProjVideoFx*>(fx);
        found.instance = fx->getInstance();
        return found;
    }
    for (CEkAppFxInstance* instance : m_themeFx) {
        if (instance->getFilterId() == id) {
            found.instance = instance;
            return found;
        }
    }
    if (m_positionerFx && m_positionerFx->getInstance() &&
        m_positionerFx->getInstance()->getFilterId() == id)
        found.instance = m_positionerFx->getInstance();
    return found;
}

// Appends to the caller's list without clearing it. The positioner is left out, though lookupFx
// does answer for its id.
void CEkProjClip::getFxIds(std::vector<int64_t>* ids, bool video)
{
    if (!ids || (video && m_clipType != VideoClip))
        return;
    std::unique_lock<std::mutex> lock = lockFxSide(video);
    if (video) {
        appendIds(m_rawVideoFx, ids);
        appendIds(m_videoFx, ids);
        for (const CEkAppFxInstance* instance : m_themeFx)
            ids->push_back(instance->getFilterId());
        return;
    }
    if (m_audioTuningFx)
        ids->push_back(m_audioTuningFx->getFilterId());
    appendIds(m_audioFx, ids);
}

bool CEkProjClip::getFxInfo(int64_t id, SEkClipFxInfo* info, bool video)
{
    if (!info)
        return false;
    // This local must live to the end of the method: it holds the lock while take and
    // getBooleanVal read the instance.
    const FxLookup found = lookupFx(id, video);
    CEkAppFxInstance* instance = found.instance;
    if (!instance)
        return false;
    info->reset();
    const int32_t contextFlag =
        video ? SEkEffectInfo::VideoContext : SEkEffectInfo::SettingsOrContext;
    if (!info->take(instance, contextFlag))
        return false;
    if (info->engineEffectName == CEkString("set alpha"))
        info->clipTrimUsed = instance->getBooleanVal("Clip Trim Used");
    info->raw = found.raw;
    return true;
}

bool CEkProjClip::setupFxSettings(int64_t id, IEkEffectSettings* settings, bool video)
{
    if (!settings)
        return false;
    const FxLookup found = lookupFx(id, video);
    if (!found.instance)
        return false;
    // The description file is chosen by aspect ratio before the instance fills in the settings, so
    // the choice is in place when they are written.
    if (found.fx)
        found.fx->selectCachedDescriptionFile(settings->GetAspectRatio());
    found.instance->setupEffectSettings(settings);
    return true;
}

// Returns the fade level at a timeline position, 1 where no fade applies. On a clip from 0 to 10 s
// with a fade-in of 4 s, time 1 s gives a progress of 0.25, which is then eased. With a fade-out
// of 3 s the drop starts at 7 s and reaches progress 1 at 10 s.
float CEkProjClip::fadeFactorAt(int64_t time) const
{
    const EkEasingFunction ease = EkEasingFunctionForType(kFadeEasing);
    const auto eased = [ease](double progress) {
        return std::clamp(ease(float(progress)), 0.0f, 1.0f);
    };
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    // Fades that overlap (each longer than half the clip) multiply, so that
    // the level never jumps from one to the other; a fade-out longer than
    // the clip starts from full level at its in point.
    float factor = 1.0f;
    if (m_fadeInDuration > 0) {
        const int64_t end = std::min(m_inPoint + m_fadeInDuration, m_outPoint);
        // The test also guards the division: a time can lie in this window only if end is past the
        // in point.
        if (m_inPoint <= time && time < end)
            factor = eased(double(time - m_inPoint) / double(end - m_inPoint));
    }
    if (m_fadeOutDuration > 0) {
        const int64_t start = std::max(m_outPoint - m_fadeOutDuration, m_inPoint);
        if (start < time && time <= m_outPoint)
            factor *= std::clamp(
                1.0f - ease(float(double(time - start) / double(m_outPoint - start))), 0.0f, 1.0f);
    }
    return factor;
}

void CEkProjClip::getAudioGains(float* left, float* right, int64_t time)
{
    CEkProjTimeline* timeline = getOwningTimeline();
    const float music = timeline ? timeline->getMusicVolumeAtTime(time) : 1.0f;
    // Must be called before m_propertyLock is taken below: fadeFactorAt locks the same shared
    // mutex, and one thread may not lock it twice.
    const float fade = fadeFactorAt(time);
    float trackLeft = 1.0f;
    float trackRight = 1.0f;
    if (m_track)
        m_track->getVolumeGain(&trackLeft, &trackRight);
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    float clipLeft = 1.0f;
    float clipRight = 1.0f;
    m_gain.get(&clipLeft, &clipRight);
    // The factors multiply: track 0.5, clip 0.8, music 1 and fade 0.5 give 0.2. Either side may be
    // null if the caller does not want it.
    if (left)
        *left = trackLeft * clipLeft * music * fade;
    if (right)
        *right = trackRight * clipRight * music * fade;
}

// Audio clips have no picture: the picture slots answer neutrally.
int32_t CEkProjClip::getImageMotionMode()
{
    logUnreachable();
    return 0;
}

bool CEkProjClip::isImageMotionAnimationDisabled()
{
    logUnreachable();
    return false;
}

void CEkProjClip::getImageMotionRegions(SEkRect*, SEkRect*)
{
    logUnreachable();
}

void CEkProjClip::getImageSourceRegion(SEkRect*)
{
    logUnreachable();
}

bool CEkProjClip::getPanAndScan(float*, float*)
{
    logUnreachable();
    return false;
}

int32_t CEkProjClip::getSourceBackground(SEkColor*)
{
    logUnreachable();
    return 0;
}

// Unlike the picture slots above, this one logs nothing; -1 together with false means that there
// is no positioner.
bool CEkProjClip::getPositionerFxId(int64_t* id)
{
    if (id)
        *id = -1;
    return false;
}

void CEkProjClip::getPropertyValue(CEkVariant* value, const CEkString& key)
{
    if (!value)
        return;
    *value = CEkVariant();
    // Answered for both clip types, whereas the other keys need a video clip. On an audio clip
    // they leave the value as the default variant set above.
    if (key == CEkString("enable-curves-variable-speed"))
        *value = CEkVariant(speedCurveInForce());
    else if (m_clipType == VideoClip && key == CEkString("clip-start-speed"))
        *value = CEkVariant(m_startSpeed);
    else if (m_clipType == VideoClip && key == CEkString("clip-end-speed"))
        *value = CEkVariant(m_endSpeed);
    else if (m_clipType == VideoClip)
        videoPropertyValue(value, key);
}

int64_t CEkProjClip::getFilePositionForTimelinePosition(int64_t time)
{
    return getClipPosByTimelinePosForEngine(time);
}

// Differs from the picture's position on purpose: the picture follows the curve itself, while the
// sound follows the straight ramps that the tuning effect plays.
int64_t CEkProjClip::getAudioFilePositionForTimelinePosition(int64_t time)
{
    return getClipPosByTimelinePosForTuning(time);
}
