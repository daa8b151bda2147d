/*
 * Turns an engine timeline description into the tracks, clips, transitions and sections that
 * playback uses. Each description track is first split into an A/B pair. Clip effects and track
 * filters then add auxiliary tracks to a separate list, timeline filters add theirs last, and that
 * list goes behind the ordinary video tracks. Sections are swept from the finished track lists, so
 * a track or clip added after its sweep would be in no section. Audio takes the same split and
 * sweep, but gets no auxiliary tracks and no pair mode. Tracks own clips and transitions, which
 * point at each other with raw pointers.
 */
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "engine/core/kernel/EkVariant.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/project/EkTransitionCallback.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkSectionSweep.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using TrackArray = CEkStreamingTimeline::TrackArray;

// Speed properties are resolved once here, so playback never asks for them.
void readSpeedProperties(CEkStreamingClip* clip)
{
    // The curve flag wins: the function returns before it looks at the start and end speeds, so it
    // never marks one clip as both curve and ramp.
    const CEkVariant curve = clip->propertyValue("enable-curves-variable-speed");
    if (curve.isValid() && curve.toBool()) {
        clip->curveVariableSpeed = 1;
        clip->speedChanged = 1;
        return;
    }
    const CEkVariant startSpeed = clip->propertyValue("clip-start-speed");
    const CEkVariant endSpeed = clip->propertyValue("clip-end-speed");
    if (!startSpeed.isValid() || !endSpeed.isValid())
        return;
    const double start = startSpeed.toDouble();
    const double end = endSpeed.toDouble();
    // Speeds that differ by 0.001 or less count as constant, and the clip keeps the average speed
    // that compileClip worked out.
    if (std::fabs(end - start) > 0.001) {
        clip->speedRamp = 1;
        clip->startSpeed = start;
        // Speed gained per unit of sequence time: going from 1.0 to 3.0 over a clip 2000000 long
        // gives 0.000001. The sequence times must therefore be set before this function runs.
        clip->speedSlope = (end - start) / double(clip->sequenceOut - clip->sequenceIn);
    }
}

// Copies a description into a clip and derives its speed. The effective times start out equal to
// the sequence times; distributeClips moves them where a transition overlaps the clip.
std::unique_ptr<CEkStreamingClip> compileClip(const SEkEngineClipDesc& desc)
{
    auto clip = std::make_unique<CEkStreamingClip>();
    clip->filePath = desc.filePath;
    clip->mediaType = desc.mediaType;
    clip->kind = desc.kind;
    clip->nestedTimelineId = desc.nestedTimelineId;
    clip->repeatMode = desc.repeatMode;
    clip->sequenceIn = desc.sequenceIn;
    clip->sequenceOut = desc.sequenceOut;
    clip->trimIn = desc.trimIn;
    clip->trimOut = desc.trimOut;
    clip->effectiveIn = desc.sequenceIn;
    clip->effectiveOut = desc.sequenceOut;
    clip->audioStreamIndex = desc.audioStreamIndex;
    clip->keepAudioPitch = desc.keepAudioPitch;
    clip->loopAudio = desc.loopAudio;
    clip->reversed = desc.reversed;
    clip->callback = desc.callback;
    const int64_t trimDuration = desc.trimOut - desc.trimIn;
    const int64_t sequenceDuration = desc.sequenceOut - desc.sequenceIn;
    clip->speedChanged = trimDuration != sequenceDuration;
    // Source length over sequence length: a trim of 4000000 played in 2000000 gives 2.0. Equal
    // lengths take 1.0 directly, which also keeps two zero lengths out of the division.
    clip->speed = clip->speedChanged ? double(trimDuration) / double(sequenceDuration) : 1.0;
    clip->startSpeed = clip->speed;
    // Done last, because the ramp needs the sequence times and replaces the start speed set just
    // above.
    if (clip->callback)
        readSpeedProperties(clip.get());
    return clip;
}

std::unique_ptr<CEkStreamingTransition> compileTransition(const SEkEngineTransitionDesc& desc,
                                                          CEkStreamingClip* source)
{
    auto transition = std::make_unique<CEkStreamingTransition>();
    transition->sourceClip = source;
    transition->effectIn = desc.effectIn;
    transition->effectOut = desc.effectOut;
    transition->effectName = desc.effectName;
    transition->subEffectNames = desc.subEffectNames;
    transition->callback = desc.callback;
    // The reference received here belongs to the transition, whose destructor releases it.
    desc.callback->getEngineEffect(&transition->engineEffect);
    // The slots are null before the calls, so one that the callback leaves alone stays null and
    // the effect walks skip it.
    transition->subEffects.resize(desc.subEffectNames.size(), nullptr);
    for (size_t i = 0; i < transition->subEffects.size(); ++i)
        desc.callback->getSubFxEngineEffect(int(i), &transition->subEffects[i]);
    return transition;
}

std::unique_ptr<CEkStreamingTrack> newTrack(int32_t index, SEkTrackCallback* callback)
{
    auto track = std::make_unique<CEkStreamingTrack>();
    track->index = index;
    track->callback = callback;
    return track;
}

// Compiles one description track into its A and B tracks: every transition
// sends the next clip to the other track, so the two clips of a transition
// overlap on different tracks. Returns the sequence out of its last clip.
int64_t distributeClips(const SEkEngineTrackDesc& desc, TrackArray* tracks)
{
    // Description track 0 becomes tracks 0 and 1, description track 1 becomes tracks 2 and 3.
    const int32_t pairIndex = int32_t(desc.index) * 2;
    tracks->push_back(newTrack(pairIndex, desc.callback));
    tracks->push_back(newTrack(pairIndex + 1, desc.callback));
    // This pointer survives later growth of the array, because the vector moves the owning
    // pointers and not the tracks themselves.
    CEkStreamingTrack* trackA = (*tracks)[tracks->size() - 2].get();
    CEkStreamingTrack* current = trackA;
    CEkStreamingTransition* lastTransition = nullptr;
    for (const auto& entry : desc.clips) {
        const SEkEngineClipDesc& clipDesc = *entry.second;
        std::unique_ptr<CEkStreamingClip> clip = compileClip(clipDesc);
        // Links the clip to the transition compiled most recently, so clips have to be visited in
        // timeline order. With clips at 0-100 and 100-200 and a transition from 90 to 110, the
        // first clip gets effective out 110 and the second effective in 90: they overlap for 20 on
        // different tracks.
        if (clipDesc.incomingTransition && lastTransition) {
            clip->effectiveIn = clipDesc.incomingTransition->effectIn;
            clip->incomingTransition = lastTransition;
            lastTransition->destinationClip = clip.get();
        }
        if (clipDesc.outgoingTransition) {
            clip->effectiveOut = clipDesc.outgoingTransition->effectOut;
            // Transitions go to the A track even when their source clip lies on B, so a walk over
            // them finds each pair's transitions in one list.
            trackA->transitions.push_back(
                compileTransition(*clipDesc.outgoingTransition, clip.get()));
            lastTransition = trackA->transitions.back().get();
            clip->outgoingTransition = lastTransition;
        }
        clip->ownerTrack = current;
        const int64_t key = clip->effectiveIn;
        current->clips.emplace(key, std::move(clip));
        // Switches only after the clip is stored, so the change applies to the next clip. Without
        // an outgoing transition the next clip stays on the same track.
        if (clipDesc.outgoingTransition)
            current = current == trackA ? (*tracks)[tracks->size() - 1].get() : trackA;
    }
    return desc.clips.empty() ? 0 : desc.clips.rbegin()->second->sequenceOut;
}

uint32_t auxiliaryMediaType(const CEkString& path)
{
    // Anything not recognised as an image is handled as video.
    return EkGetAVFileTypeFromPath(path) == EkAVFileTypeImage ? EkEngineMediaImage
                                                              : EkEngineMediaVideo;
}

// Makes the auxiliary tracks of one effect or filter, one per non-empty file,
// each holding one clip that repeats the file over the owner's time.
class CAuxiliaryTrackMaker {
public:
    // The index counts on across all calls, so one maker has to serve the whole timeline for
    // auxiliary indices to stay distinct.
    CAuxiliaryTrackMaker(TrackArray* tracks, int32_t firstIndex)
        : m_tracks(tracks), m_nextIndex(firstIndex)
    {
    }

    void forClipEffect(CEkStreamingClip* owner, int64_t effectId, const SEkClipFxInfo& info)
    {
        // Empty entries are skipped but still counted: with an empty first file and a named second
        // one, a single track is made and its auxiliary index is 1.
        for (size_t i = 0; i < info.auxiliaryFiles.size(); ++i) {
            if (info.auxiliaryFiles[i].isEmpty())
                continue;
            CEkStreamingClip* clip =
                add(effectId, i, EkAuxiliaryOwnerClipEffect, info.auxiliaryFiles[i], *owner);
            // add has just pushed the new track, so the last one is the track of this file.
            m_tracks->back()->ownerClip = owner;
            if (info.clipTrimUsed)
                followClipTiming(clip, *owner);
        }
    }

    void forFilter(int64_t filterId, const std::vector<CEkString>& files, int64_t inPoint,
                   int64_t outPoint)
    {
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i].isEmpty())
                continue;
            // A throwaway clip that only carries the filter's times into add.
            CEkStreamingClip timing;
            timing.sequenceIn = timing.effectiveIn = inPoint;
            timing.sequenceOut = timing.effectiveOut = outPoint;
            add(filterId, i, EkAuxiliaryOwnerFilter, files[i], timing);
        }
    }

private:
    // The clip takes the sequence and effective times of the given one.
    CEkStreamingClip* add(int64_t effectId, size_t fileIndex, int32_t ownerLevel,
                          const CEkString& path, const CEkStreamingClip& timing)
    {
        m_tracks->push_back(newTrack(m_nextIndex++, nullptr));
        CEkStreamingTrack* track = m_tracks->back().get();
        track->auxiliary = 1;
        track->effectId = effectId;
        track->auxiliaryIndex = int32_t(fileIndex);
        track->ownerLevel = ownerLevel;
        auto clip = std::make_unique<CEkStreamingClip>();
        clip->ownerTrack = track;
        clip->filePath = path;
        clip->mediaType = auxiliaryMediaType(path);
        clip->repeatMode = 2;
        clip->sequenceIn = timing.sequenceIn;
        clip->sequenceOut = timing.sequenceOut;
        clip->effectiveIn = timing.effectiveIn;
        clip->effectiveOut = timing.effectiveOut;
        // The trim covers the sequence length, not the effective length. followClipTiming may
        // replace it afterwards.
        clip->trimOut = timing.sequenceOut - timing.sequenceIn;
        CEkStreamingClip* added = clip.get();
        track->clips.emplace(timing.effectiveIn, std::move(clip));
        return added;
    }

    // Makes the file run in step with its owner by sharing trim, speed, ramp and callback. It must
    // run after add, whose trim end it overwrites.
    static void followClipTiming(CEkStreamingClip* clip, const CEkStreamingClip& owner)
    {
        clip->trimIn = owner.trimIn;
        clip->trimOut = owner.trimOut;
        clip->speedChanged = owner.speedChanged;
        clip->speed = owner.speed;
        clip->speedRamp = owner.speedRamp;
        clip->startSpeed = owner.startSpeed;
        clip->speedSlope = owner.speedSlope;
        clip->callback = owner.callback;
    }

    TrackArray* m_tracks;
    int32_t m_nextIndex;
};

// Only clips with a callback can have effects, and an effect whose information is refused adds no
// track.
void addClipEffectFiles(const CEkStreamingTrack& track, CAuxiliaryTrackMaker* maker)
{
    for (const auto& entry : track.clips) {
        CEkStreamingClip* clip = entry.second.get();
        if (!clip->callback)
            continue;
        std::vector<int64_t> ids;
        clip->callback->getFxIds(&ids, true);
        for (int64_t id : ids) {
            SEkClipFxInfo info;
            if (clip->callback->getFxInfo(id, &info, true))
                maker->forClipEffect(clip, id, info);
        }
    }
}

// Track and timeline callbacks list their filters alike.
template <typename Callback, typename Info>
void addFilterFiles(Callback* callback, void (Callback::*filterIds)(std::vector<int64_t>*),
                    bool (Callback::*filterInfo)(int64_t, Info*), CAuxiliaryTrackMaker* maker)
{
    std::vector<int64_t> ids;
    (callback->*filterIds)(&ids);
    for (int64_t id : ids) {
        // A fresh record for each filter, so no file list or time carries over from the one
        // before.
        Info info;
        if ((callback->*filterInfo)(id, &info))
            maker->forFilter(id, info.auxiliaryFiles, info.inPoint, info.outPoint);
    }
}

// Pair mode: every A/B pair of ordinary tracks in force at the section start
// is inside one transition, and the top pair's transition asks for it.
uint8_t pairModeFlag(int64_t start, CEkStreamingClip* const* clips, int count)
{
    // Counts the leading clips up to the first auxiliary one. This relies on auxiliary tracks
    // standing behind the ordinary ones, as build arranges.
    int ordinary = 0;
    while (ordinary < count && !clips[ordinary]->isOnAuxiliaryTrack())
        ++ordinary;
    // At least two complete pairs are needed: 4 clips form the pairs (0, 1) and (2, 3), while 2, 3
    // or 5 clips give 0.
    if (ordinary < 4 || ordinary % 2)
        return 0;
    for (int pair = ordinary / 2 - 1; pair >= 0; --pair) {
        const CEkStreamingClip* first = clips[2 * pair];
        const CEkStreamingClip* second = clips[2 * pair + 1];
        const CEkStreamingTransition* chosen = nullptr;
        const CEkStreamingTransition* partner = nullptr;
        // Either clip of a pair may be the one that is leaving. If the first is on its outgoing
        // transition, the second must be on its incoming one, and the other way round.
        if (first->outgoingTransition && first->outgoingTransition->covers(start)) {
            chosen = first->outgoingTransition;
            partner = second->incomingTransition;
        }
        else if (first->incomingTransition && first->incomingTransition->covers(start)) {
            chosen = first->incomingTransition;
            partner = second->outgoingTransition;
        }
        if (!chosen || !partner || !partner->covers(start))
            return 0;
        // Only the top pair is asked for the flag, and it is checked first; lower pairs just have
        // to be inside a transition.
        if (pair == ordinary / 2 - 1 && !(chosen->callback && chosen->callback->getEngineFlag()))
            return 0;
    }
    return 1;
}

void buildSections(const TrackArray& tracks, CEkStreamingTimeline::SectionMap* sections, bool video)
{
    EkSweepSections(
        tracks, [&](int64_t start, int64_t end, CEkStreamingClip* const* clips, int count) {
            // Sections come in ascending order: each goes at the end.
            CEkStreamingSection& section =
                sections->emplace_hint(sections->end(), start, CEkStreamingSection())->second;
            section.start = start;
            section.end = end;
            // The section copies the list of pointers, while the clips stay owned by their tracks.
            section.clips.assign(clips, clips + count);
            section.pairMode = video ? pairModeFlag(start, clips, count) : 0;
        });
}

} // namespace

// Returns a new timeline that the caller owns, or null without a description.
CEkStreamingTimeline* CEkStreamingTimeline::create(const CEkEngineTimeline* description,
                                                   const CEkAbstractAudioOutputDeviceInfo* device)
{
    if (!description)
        return nullptr;
    auto* timeline = new CEkStreamingTimeline;
    timeline->build(*description, device);
    return timeline;
}

void CEkStreamingTimeline::build(const CEkEngineTimeline& description,
                                 const CEkAbstractAudioOutputDeviceInfo* device)
{
    m_aspectRatioFlag = description.aspectRatioFlag();
    for (const SEkEngineTrackDesc& track : description.videoTracks())
        m_videoDuration = std::max(m_videoDuration, distributeClips(track, &m_videoTracks));

    // Kept apart while m_videoTracks is being iterated. Pushing into that vector would invalidate
    // the loop, and would also feed auxiliary clips that share their owner's callback back into
    // addClipEffectFiles.
    TrackArray auxiliaryTracks;
    // With two description tracks there are four video tracks, so the first auxiliary track gets
    // index 4.
    CAuxiliaryTrackMaker maker(&auxiliaryTracks, int32_t(m_videoTracks.size()));
    for (const std::unique_ptr<CEkStreamingTrack>& track : m_videoTracks) {
        addClipEffectFiles(*track, &maker);
        if (track->callback)
            addFilterFiles(track->callback, &SEkTrackCallback::buildEngineTrack,
                           &SEkTrackCallback::getTrackFilterInfo, &maker);
    }

    for (const SEkEngineTrackDesc& track : description.audioTracks())
        m_audioDuration = std::max(m_audioDuration, distributeClips(track, &m_audioTracks));
    buildSections(m_audioTracks, &m_audioSections, false);
    // Taken from the ordinary tracks only, so an auxiliary clip never lengthens the timeline.
    m_duration = std::max(m_videoDuration, m_audioDuration);
    m_videoResolution = description.videoResolution();
    m_frameRate = description.frameRate();
    m_timelineAudioResolution = {int(description.sampleRate()), EK_SAMPLE_FMT_S16,
                                 int(description.channelCount())};
    chooseAudioOutputSettings(device);

    m_timelineCallback = description.timelineCallback();
    if (m_timelineCallback)
        addFilterFiles(m_timelineCallback, &SEkTimelineCallback::getTimelineFilterIds,
                       &SEkTimelineCallback::getTimelineFilterInfo, &maker);
    // Timeline filters have added their files by now, so the video sweep below sees the complete
    // list, ordinary tracks first.
    for (std::unique_ptr<CEkStreamingTrack>& track : auxiliaryTracks)
        m_videoTracks.push_back(std::move(track));
    buildSections(m_videoTracks, &m_videoSections, true);
}
