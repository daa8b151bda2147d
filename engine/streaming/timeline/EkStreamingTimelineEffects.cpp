/*
 * Walks a compiled timeline in two ways: to list its video-side effects with prepared settings,
 * and to let go of what its effects have cached. Both walks ask the clip, track and timeline
 * callbacks afresh for their effects, but take transition effects from the pointers stored when
 * the timeline was built. For the list, a collector creates the settings, has the effect's owner
 * fill them and stores an entry that holds its own references. For the release walk, effects go to
 * the caller's visitor or have their caches cleared on the spot.
 */
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/project/EkTransitionCallback.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/streaming/timeline/EkTimelineEffectInventory.h"

#include <utility>

// Takes over the references and leaves null behind, so that only one of the two entries releases
// them. The inventory's vector needs this when it grows, since entries cannot be copied.
SEkTimelineEffectEntry::SEkTimelineEffectEntry(SEkTimelineEffectEntry&& other) noexcept
    : name(std::move(other.name)), transition(other.transition),
      engineEffect(std::exchange(other.engineEffect, nullptr)),
      settings(std::exchange(other.settings, nullptr)),
      instance(std::exchange(other.instance, nullptr))
{
}

// Copes with a half-filled entry: append can give up when only the settings have been set.
SEkTimelineEffectEntry::~SEkTimelineEffectEntry()
{
    if (engineEffect)
        engineEffect->Release();
    if (settings)
        settings->Release();
    if (instance)
        instance->release();
}

namespace {

// How the owner of an effect fills its settings; false drops the entry.
using SettingsFiller = std::function<bool(IEkEffectSettings*)>;

// What append needs to make one entry. The pointers are borrowed for the length of the call;
// append takes the references that the entry keeps.
struct SEffectToList {
    CEkByteArray name;
    IEkEffectDescriptor* descriptor;
    IEkEffectContext* engineEffect;
    CEkAppFxInstance* instance;
    bool transition;
    // Timeline filters and transition sub-effects keep the default ratio.
    bool takesAspectRatio;
    int64_t start;
    int64_t end;
};

// New settings when the descriptor's effect takes them, else null.
IEkEffectSettings* createSettings(IEkEffectDescriptor* descriptor)
{
    // The caller receives the reference to the new settings. A missing descriptor, a failed query
    // or an effect without the flag all give null, which append treats as an effect without
    // settings.
    SEkEffectInfo info;
    if (!descriptor || EkFailed(descriptor->GetInfo(&info)) ||
        !(info.flags & SEkEffectInfo::SettingsOrContext))
        return nullptr;
    IEkEffectSettings* settings = nullptr;
    if (EkFailed(descriptor->CreateSettings(&settings)))
        return nullptr;
    return settings;
}

class CEffectCollector {
public:
    CEffectCollector(SEkTimelineEffectInventory* inventory, uint32_t aspectRatioFlag)
        : m_inventory(inventory), m_aspectRatioIndex(EkAspectRatioFlagToIndex(aspectRatioFlag))
    {
    }

    // Names are distinct while entries are not: one effect used on two clips gives one name and
    // two entries.
    void addName(const CEkByteArray& name)
    {
        if (!name.isEmpty())
            m_inventory->names.insert(std::string(name.constData(), size_t(name.size())));
    }

    // Fillers whose answer counts drop the entry on false.
    void append(const SEffectToList& effect, const SettingsFiller& fill, bool answerCounts)
    {
        // Being a local, the entry releases its settings by itself when the filler turns the
        // effect down.
        SEkTimelineEffectEntry entry;
        entry.settings = createSettings(effect.descriptor);
        // Without settings the filler is never called, so its answer cannot drop the entry, which
        // is listed with null settings.
        if (entry.settings) {
            if (effect.takesAspectRatio)
                entry.settings->SetAspectRatio(m_aspectRatioIndex);
            // The filler runs after the aspect ratio is set and before the times, so the times
            // given here are the ones that remain.
            if (!fill(entry.settings) && answerCounts)
                return;
            entry.settings->SetTimes(effect.start, effect.start, effect.end);
        }
        entry.name = effect.name;
        entry.transition = effect.transition;
        entry.engineEffect = effect.engineEffect;
        // Called without a null check, so callers must pass an engine effect. References are taken
        // only once the entry is certain to be kept.
        entry.engineEffect->AddRef();
        entry.instance = effect.instance;
        if (entry.instance)
            entry.instance->addRef();
        m_inventory->entries.push_back(std::move(entry));
    }

    // An effect reported by its owner's information record.
    void appendReported(const SEkEngineFxObjects& info, bool takesAspectRatio, int64_t start,
                        int64_t end, const SettingsFiller& fill)
    {
        const CEkByteArray name = info.engineEffectName.toUtf8();
        // The name is recorded even if there is no engine effect or the filler later rejects the
        // entry.
        addName(name);
        if (!info.engineEffect)
            return;
        append({name, info.descriptor, info.engineEffect, info.instance, false, takesAspectRatio,
                start, end},
               fill, true);
    }

    void appendTransition(const CEkStreamingTransition& transition)
    {
        // A transition without a main effect name is skipped as a whole, its sub-effects included.
        if (transition.effectName.isEmpty())
            return;
        addName(transition.effectName);
        SEkTransitionCallback* callback = transition.callback;
        if (transition.engineEffect && callback) {
            IEkEffectDescriptor* descriptor = nullptr;
            // The descriptor is needed only until append has created the settings, and is released
            // below even if the call reported failure after filling it in.
            if (callback->getEngineEffectDescriptor(&descriptor) && descriptor) {
                append(
                    {transition.effectName, descriptor, transition.engineEffect, nullptr, true,
                     true, transition.effectIn, transition.effectOut},
                    [&](IEkEffectSettings* settings) {
                        // The callback is given the start and the length, not the end: a
                        // transition from 90 to 110 passes 90 and 20.
                        callback->setupEffectSettings(settings, transition.effectIn,
                                                      transition.effectOut - transition.effectIn);
                        return true;
                    },
                    false);
            }
            if (descriptor)
                descriptor->Release();
        }
        for (size_t i = 0; i < transition.subEffectNames.size(); ++i) {
            const CEkByteArray& name = transition.subEffectNames[i];
            if (name.isEmpty())
                continue;
            addName(name);
            // The bound check lets the two lists differ in length; a name without an effect is
            // recorded but gets no entry.
            IEkEffectContext* subEffect =
                i < transition.subEffects.size() ? transition.subEffects[i] : nullptr;
            if (!subEffect || !callback)
                continue;
            IEkEffectDescriptor* descriptor = nullptr;
            if (callback->getSubFxEngineDescriptor(int(i), &descriptor) && descriptor)
                append(
                    {name, descriptor, subEffect, nullptr, false, false, transition.effectIn,
                     transition.effectOut},
                    [&](IEkEffectSettings* settings) {
                        // The filler runs inside append, so capturing the loop index by reference
                        // is enough.
                        callback->setupSubFxSettings(int(i), settings);
                        return true;
                    },
                    false);
            if (descriptor)
                descriptor->Release();
        }
    }

private:
    SEkTimelineEffectInventory* m_inventory;
    const int m_aspectRatioIndex;
};

// The engine effects of a clip's video or audio effects.
void visitClipEffects(const CEkStreamingClip& clip, bool video,
                      const std::function<void(IEkEffectContext*)>& visitor)
{
    // Uses the clip's callback unchecked: the caller has to skip clips without one.
    std::vector<int64_t> ids;
    clip.callback->getFxIds(&ids, video);
    for (int64_t id : ids) {
        SEkClipFxInfo info;
        if (clip.callback->getFxInfo(id, &info, video) && info.engineEffect)
            visitor(info.engineEffect);
    }
}

void visitTrackFilters(const CEkStreamingTrack& track,
                       const std::function<void(IEkEffectContext*)>& visitor)
{
    if (!track.callback)
        return;
    std::vector<int64_t> ids;
    track.callback->buildEngineTrack(&ids);
    for (int64_t id : ids) {
        SEkTrackFilterInfo info;
        if (track.callback->getTrackFilterInfo(id, &info) && info.engineEffect)
            visitor(info.engineEffect);
    }
}

void clearCaches(IEkEffectContext* effect)
{
    effect->ClearCachedResources();
}

// One track's effects: clips in ascending order (video effects only when
// asked), the track's filters, then its transitions, whose main effects
// clear their caches here and whose sub-effects go to the visitor.
void visitTrackForRelease(const CEkStreamingTrack& track, bool videoEffects,
                          const std::function<void(IEkEffectContext*)>& visitor)
{
    for (const auto& entry : track.clips) {
        const CEkStreamingClip& clip = *entry.second;
        if (!clip.callback)
            continue;
        // Clips on audio tracks are asked for audio effects only, clips on video tracks for both
        // kinds.
        if (videoEffects)
            visitClipEffects(clip, true, visitor);
        visitClipEffects(clip, false, visitor);
    }
    visitTrackFilters(track, visitor);
    for (const auto& transition : track.transitions) {
        if (transition->engineEffect)
            clearCaches(transition->engineEffect);
        for (IEkEffectContext* subEffect : transition->subEffects) {
            if (subEffect)
                visitor(subEffect);
        }
    }
}

} // namespace

// For each video track this lists the track's filters and then its clips from last to first, each
// clip's incoming transition ahead of its own effects; timeline filters come at the end. Two clips
// joined by a transition thus give the transition, the second clip's effects, then the first
// clip's.
void CEkStreamingTimeline::collectEffects(SEkTimelineEffectInventory* inventory) const
{
    CEffectCollector collector(inventory, m_aspectRatioFlag);
    for (const auto& track : m_videoTracks) {
        if (SEkTrackCallback* callback = track->callback) {
            std::vector<int64_t> ids;
            callback->buildEngineTrack(&ids);
            for (int64_t id : ids) {
                SEkTrackFilterInfo info;
                if (!callback->getTrackFilterInfo(id, &info))
                    continue;
                collector.appendReported(
                    info, true, 0, m_duration, [&](IEkEffectSettings* settings) {
                        return callback->setupTrackFilterSettings(id, settings);
                    });
            }
        }
        for (auto clip = track->clips.rbegin(); clip != track->clips.rend(); ++clip) {
            const CEkStreamingClip& current = *clip->second;
            // Transitions are reached through the clip they lead into, so one that never got a
            // destination clip is not listed.
            if (current.incomingTransition)
                collector.appendTransition(*current.incomingTransition);
            SEkClipCallback* callback = current.callback;
            if (!callback)
                continue;
            std::vector<int64_t> ids;
            callback->getFxIds(&ids, true);
            for (int64_t id : ids) {
                SEkClipFxInfo info;
                if (!callback->getFxInfo(id, &info, true))
                    continue;
                // Clip effects get the clip's sequence times, without the extra reach a transition
                // adds to the effective times. Filters span the whole timeline instead.
                collector.appendReported(info, true, current.sequenceIn, current.sequenceOut,
                                         [&](IEkEffectSettings* settings) {
                                             return callback->setupFxSettings(id, settings, true);
                                         });
            }
        }
    }
    if (SEkTimelineCallback* callback = m_timelineCallback) {
        std::vector<int64_t> ids;
        callback->getTimelineFilterIds(&ids);
        for (int64_t id : ids) {
            SEkTimelineFilterInfo info;
            if (!callback->getTimelineFilterInfo(id, &info))
                continue;
            collector.appendReported(info, false, 0, m_duration, [&](IEkEffectSettings* settings) {
                return callback->setupTimelineFilterSettings(id, settings);
            });
        }
    }
}

// Hands the visitor the timeline filters first, then the effects of the video tracks. Audio tracks
// are walked too, but their effects get their caches cleared directly and never reach the visitor.
void CEkStreamingTimeline::visitEffectsForRelease(
    const std::function<void(IEkEffectContext*)>& visitor) const
{
    if (SEkTimelineCallback* callback = m_timelineCallback) {
        std::vector<int64_t> ids;
        callback->getTimelineFilterIds(&ids);
        for (int64_t id : ids) {
            SEkTimelineFilterInfo info;
            if (callback->getTimelineFilterInfo(id, &info) && info.engineEffect)
                visitor(info.engineEffect);
        }
    }
    for (const auto& track : m_videoTracks)
        visitTrackForRelease(*track, true, visitor);
    for (const auto& track : m_audioTracks)
        visitTrackForRelease(*track, false, clearCaches);
}
