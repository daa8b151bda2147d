// How a video track describes its clips, their sound, its transitions and
// the automatic audio cross-fades to the engine.
#include "engine/core/kernel/EkPrefetch.h"
#include "engine/project/EkAudioTransitionCallbackForVideoTrack.h"
#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkEngineTransitionSpan.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <algorithm>

namespace {

// The engine's value for a video clip that plays once.
constexpr int32_t kPlayOnce = 0;
// The audio stream the engine picks when a file has one.
constexpr int32_t kDefaultAudioStream = -1;
// How far ahead of the description the clips' objects are fetched.
constexpr int kClipsFetchedAhead = 8;
// How far ahead the transitions are fetched, and their effects half as far:
// an effect is found through its transition, which is in the cache by then.
constexpr ptrdiff_t kTransitionsFetchedAhead = 16;

} // namespace

CEkProjVideoTrack::~CEkProjVideoTrack() = default;

void CEkProjVideoTrack::detach(IEkProjectContext* context)
{
    releaseEngineRecords();
    CEkProjTrack::detach(context);
    std::lock_guard<std::mutex> lock(filterLock());
    m_compoundCaptionItems.clear();
}

void CEkProjVideoTrack::releaseEngineRecords()
{
    m_engineAudioTracks.clear();
    m_engineClipSpans = {};
    m_engineTransitions = {};
    m_engineTransitionNames = {};
    m_stickerAudio.clear();
}

void CEkProjVideoTrack::resetEngineAudioTracks(size_t count)
{
    m_engineAudioTracks.resize(count);
    for (EngineAudioTrack& record : m_engineAudioTracks)
        record.clips.clear();
}

CEkAudioTransitionCallbackForVideoTrack* CEkProjVideoTrack::nextCrossFade(EngineAudioTrack* record,
                                                                          size_t position)
{
    if (position < record->crossFades.size())
        return record->crossFades[position].get();
    CEkAppFxInstance* instance = createAudioFxInstance(record->crossFadeEffect);
    if (!instance)
        return nullptr;
    record->crossFades.push_back(
        std::make_unique<CEkAudioTransitionCallbackForVideoTrack>(instance));
    return record->crossFades.back().get();
}

void CEkProjVideoTrack::addToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                            uint32_t videoTrack,
                                            bool crossFadesOnlyAtVideoTransitions,
                                            const std::vector<uint32_t>& audioTracks,
                                            const EkEngineTimelineIds& ids)
{
    m_stickerAudio.clear();
    resetEngineAudioTracks(audioTracks.size());
    m_engineClipSpans.clear();
    m_engineTransitions.clear();
    m_engineTransitionNames.clear();
    const int clips = getClipCount();
    const CEkProjTransitionTable& table = transitionsByIndex();
    auto transition = table.begin();
    CEkByteArray effect;
    for (int i = 0; i < clips; ++i) {
        // Each clip is read at a few places, under its lock, and so is the
        // transition after it; on a track too long for the cache every one
        // stalled the walk until fetched ahead.
        if (i + kClipsFetchedAhead < clips)
            EkPrefetchBytes(getClipByIndex(i + kClipsFetchedAhead), sizeof(CEkProjVideoClip));
        if (table.end() - transition > kTransitionsFetchedAhead)
            if (const CEkProjTransition* ahead = transition[kTransitionsFetchedAhead].second)
                EkPrefetchBytes(ahead, sizeof(CEkProjVideoTransition));
        addClipToEngineTimeline(engineTimeline, videoTrack, audioTracks, ids, getClipByIndex(i));
        while (transition != table.end() && transition->first < i)
            ++transition;
        if (transition != table.end() && transition->first == i && hasClipAfter(i))
            readTransitionForEngineTimeline(i, transition->second, &effect);
    }
    addTransitionsToEngineTimeline(engineTimeline, videoTrack);
    for (size_t k = 0; k < audioTracks.size(); ++k)
        addCrossFadesToEngineTimeline(engineTimeline, audioTracks[k], &m_engineAudioTracks[k],
                                      crossFadesOnlyAtVideoTransitions);
    buildStickerAudio(engineTimeline);
}

void CEkProjVideoTrack::addClipToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                                uint32_t videoTrack,
                                                const std::vector<uint32_t>& audioTracks,
                                                const EkEngineTimelineIds& ids,
                                                CEkProjClip* projectClip)
{
    auto* clip = static_cast<CEkProjVideoClip*>(projectClip);
    const int64_t in = clip->getInPoint();
    const int64_t out = clip->getOutPoint();
    const int64_t trimIn = clip->getTrimIn();
    const int64_t trimOut = clip->getTrimOut();
    const CEkProjVideoClip::PictureFlags picture = clip->getPictureFlags();
    // A reversed clip's picture runs from its trim out back; its sound does not.
    const bool reverse = picture.reverse;
    const int64_t videoTrimIn = reverse ? trimOut : trimIn;
    const int64_t videoTrimOut = reverse ? trimIn : trimOut;
    const bool keepPitch = clip->getKeepPitch();
    m_engineClipSpans.push_back({in, out});
    const auto soundTo = [&](size_t k) {
        m_engineAudioTracks[k].clips.push_back(clip->getIndex());
    };

    if (CEkProjTimeline* nested = clip->getSourceTimeline()) {
        const auto id = ids.find(nested);
        if (id == ids.end())
            return;
        engineTimeline->addTimelineClipToVideoTrack(videoTrack, id->second, in, out, videoTrimIn,
                                                    videoTrimOut, keepPitch, clip, kPlayOnce);
        for (size_t k = 0; k < audioTracks.size(); ++k) {
            const int32_t stream = audioTracks.size() == 1 ? kDefaultAudioStream : int32_t(k);
            engineTimeline->addTimelineClipToAudioTrack(audioTracks[k], id->second, in, out, trimIn,
                                                        trimOut, stream, keepPitch, false, clip);
            soundTo(k);
        }
        return;
    }
    if (picture.image) {
        engineTimeline->addImageClip(videoTrack, clip->getFilePath(), in, out, clip);
        return;
    }
    engineTimeline->addVideoClip(videoTrack, clip->getFilePath(), in, out, videoTrimIn,
                                 videoTrimOut, keepPitch, clip, kPlayOnce);
    const size_t sounds =
        std::min(size_t(std::max(clip->getAudioStreamCount(), 0)), audioTracks.size());
    for (size_t k = 0; k < sounds; ++k) {
        const int32_t stream = sounds < 2 ? kDefaultAudioStream : int32_t(k);
        engineTimeline->addAudioClip(audioTracks[k], clip->getFilePath(), in, out, trimIn, trimOut,
                                     stream, keepPitch, false, clip);
        soundTo(k);
    }
}

void CEkProjVideoTrack::readTransitionForEngineTimeline(int sourceClipIndex,
                                                        CEkProjTransition* stored,
                                                        CEkByteArray* effect)
{
    if (!stored || !isAttached())
        return;
    auto* transition = static_cast<CEkProjVideoTransition*>(stored);
    transition->getInternalFxNameUtf8(effect);
    if (m_engineTransitionNames.empty() || !effect->isSharedWith(m_engineTransitionNames.back()))
        m_engineTransitionNames.push_back(*effect);
    // Field by field: a record built whole on the stack was copied in with
    // wide loads that had to wait for its narrow stores.
    EngineTransition& read = m_engineTransitions.emplace_back();
    read.transition = transition;
    read.half = transition->getDuration() / 2;
    read.sourceClipIndex = sourceClipIndex;
    read.subFxCount = transition->getSubFxCount();
    read.name = m_engineTransitionNames.size() - 1;
}

void CEkProjVideoTrack::addTransitionsToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                                       uint32_t videoTrack)
{
    const CEkByteArray storyboard("storyboard");
    int64_t previousEnd = 0;
    for (const EngineTransition& read : m_engineTransitions) {
        const ClipSpan& source = m_engineClipSpans[size_t(read.sourceClipIndex)];
        const ClipSpan& destination = m_engineClipSpans[size_t(read.sourceClipIndex) + 1];
        const SEkEngineTransitionSpan span =
            EkEngineTransitionSpan(source.inPoint, source.outPoint, destination.inPoint,
                                   destination.outPoint, read.half, previousEnd);
        const std::vector<CEkByteArray> subEffects(size_t(read.subFxCount), storyboard);
        engineTimeline->addVideoTransition(videoTrack, source.inPoint, span.start, span.end,
                                           m_engineTransitionNames[read.name], read.transition,
                                           subEffects);
        previousEnd = span.end;
    }
}

void CEkProjVideoTrack::addCrossFadesToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                                      uint32_t audioTrack, EngineAudioTrack* record,
                                                      bool onlyAtVideoTransitions)
{
    // Cross-fades play the context's default audio transition for its default
    // duration; the previous build's are only reused for the same effect.
    const int64_t half = context()->defaultTransitionDuration() / 2;
    const CEkString effect = context()->defaultAudioTransitionName();
    if (effect != record->crossFadeEffect) {
        record->crossFades.clear();
        record->crossFadeEffect = effect;
    }
    // They all play the one effect the context has by that name: its engine
    // name is read once, not from each cross-fade.
    const CEkByteArray* engineEffectName = nullptr;
    size_t made = 0;
    int64_t previousEnd = 0;
    for (size_t i = 0; i + 1 < record->clips.size(); ++i) {
        const int32_t sourceIndex = record->clips[i];
        const ClipSpan& a = m_engineClipSpans[size_t(sourceIndex)];
        const ClipSpan& b = m_engineClipSpans[size_t(record->clips[i + 1])];
        if (b.inPoint != a.outPoint)
            continue;
        if (onlyAtVideoTransitions && !getTransitionBySourceClipIndex(sourceIndex))
            continue;
        CEkAudioTransitionCallbackForVideoTrack* crossFade = nextCrossFade(record, made);
        if (!crossFade)
            continue;
        ++made;
        if (!engineEffectName)
            engineEffectName =
                &crossFade->getInstance()->getDescriptor()->getEngineEffectNameUtf8();
        const SEkEngineTransitionSpan span =
            EkEngineTransitionSpan(a.inPoint, a.outPoint, b.inPoint, b.outPoint, half, previousEnd);
        engineTimeline->addAudioTransition(audioTrack, a.inPoint, span.start, span.end,
                                           *engineEffectName, crossFade);
        previousEnd = span.end;
    }
    // The last build's cross-fades this one did not take over go.
    record->crossFades.resize(made);
}
