/*
 * Builds the engine's description of a timeline: video and audio tracks whose clips are keyed by
 * start time, and transitions that link neighbouring clips. The add methods fill in a clip and
 * hand it to addClip, which checks it and gives it to the track; both kinds of transition go
 * through addTransition. Tracks must be appended first, then clips, then transitions, since each
 * step looks up what the one before it made. A refused add returns false and leaves the track
 * unchanged. Clips of a track never overlap, and the lookups rely on this when they examine only
 * the nearest neighbours.
 */
#include "engine/streaming/timeline/EkEngineTimeline.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"

#include <iterator>
#include <utility>

namespace {

using ClipMap = std::map<int64_t, std::unique_ptr<SEkEngineClipDesc>>;

// The pointer leads into the vector, so it must not be kept across an appended track, which may
// move the elements.
SEkEngineTrackDesc* trackAt(std::vector<SEkEngineTrackDesc>& tracks, uint32_t index)
{
    return index < tracks.size() ? &tracks[index] : nullptr;
}

// Whether [sequenceIn, sequenceOut) would overlap a clip of the track;
// touching ranges do not.
bool overlapsAClip(const ClipMap& clips, int64_t sequenceIn, int64_t sequenceOut)
{
    // Only the two neighbours need a look. With clips [0,100) and [200,300), the range [100,200)
    // is free: the previous clip ends at 100 and the next starts at 200. [50,150) is refused
    // because the previous clip ends after 50. A range starting at 0 is refused too, as
    // upper_bound steps past the clip at 0 and makes it the previous one.
    const auto next = clips.upper_bound(sequenceIn);
    if (next != clips.begin() && std::prev(next)->second->sequenceOut > sequenceIn)
        return true;
    return next != clips.end() && next->second->sequenceIn < sequenceOut;
}

// A nested timeline has no file path to print, so its message leaves the path out. If addClip has
// swapped the trims, they are logged in their swapped order.
void logRefusedClip(const SEkEngineClipDesc& clip)
{
    CEkDebug message = ekCritical();
    if (clip.kind == EkEngineClipTimeline)
        message << "Could not add timeline clip ";
    else
        message << "Could not add clip " << clip.filePath << ", ";
    message << "seqIn=" << (long long)clip.sequenceIn << ", seqOut=" << (long long)clip.sequenceOut
            << ", trimIn=" << (long long)clip.trimIn << ", trimout=" << (long long)clip.trimOut;
}

// The checks and the insertion every clip add shares. Video and nested
// timeline clips with their trims the wrong way round play reversed.
bool addClip(std::vector<SEkEngineTrackDesc>& tracks, uint32_t trackIndex, SEkEngineClipDesc clip)
{
    // The clip was taken by value, so the changes below touch only this copy.
    SEkEngineTrackDesc* track = trackAt(tracks, trackIndex);
    if (!track)
        return false;
    const bool mayReverse =
        clip.kind == EkEngineClipTimeline || clip.mediaType == EkEngineMediaVideo;
    // Trims of 8000000 and 3000000 become 3000000 to 8000000 with reversed set. Equal trims are
    // not swapped and fail the next check, as do swapped trims on image or plain audio clips.
    if (mayReverse && clip.trimIn > clip.trimOut) {
        std::swap(clip.trimIn, clip.trimOut);
        clip.reversed = 1;
    }
    // Both ranges must be non-empty and start at 0 or later. This refusal is silent; only an
    // overlap is logged.
    if (clip.sequenceIn >= clip.sequenceOut || clip.trimIn >= clip.trimOut || clip.sequenceIn < 0 ||
        clip.trimIn < 0)
        return false;
    if (overlapsAClip(track->clips, clip.sequenceIn, clip.sequenceOut)) {
        logRefusedClip(clip);
        return false;
    }
    // Read before the clip is moved from. The key cannot be in the map yet, since a clip with the
    // same start would have counted as an overlap.
    const int64_t key = clip.sequenceIn;
    // Each clip is a heap object of its own, so the raw pointers that transitions keep to it stay
    // valid as more clips are added or the track itself is moved.
    track->clips.emplace(key, std::make_unique<SEkEngineClipDesc>(std::move(clip)));
    return true;
}

// Why a transition cannot be placed, as the suffix of its refusal message;
// null when it can.
const char* transitionRefusal(const SEkEngineClipDesc& source, const SEkEngineClipDesc& destination,
                              int64_t effectIn, int64_t effectOut)
{
    // The clips must meet exactly; even a gap of one unit refuses the transition.
    if (source.sequenceOut != destination.sequenceIn)
        return ", source clip and destination clip are not adjacent!";
    // Testing the source is enough: addTransition sets the source's outgoing and the destination's
    // incoming link together, and only between direct neighbours.
    if (source.outgoingTransition)
        return ", Transition already existed!";
    // The effect must begin inside the source, and not before the transition into the source has
    // ended. For a source [0,100) whose incoming transition ends at 30, a start of 30 is accepted
    // and 29 is refused.
    if (effectIn < source.sequenceIn || effectIn > source.sequenceOut ||
        (source.incomingTransition && effectIn < source.incomingTransition->effectOut))
        return ", effect in cross border!";
    // The mirror case: the effect must end inside the destination, and no later than the start of
    // the destination's own outgoing transition.
    if (effectOut > destination.sequenceOut || effectOut < destination.sequenceIn ||
        (destination.outgoingTransition && destination.outgoingTransition->effectIn < effectOut))
        return ", effect out cross border!";
    return nullptr;
}

// Places a transition between the clip that starts exactly at sourceSequenceIn and the clip after
// it in the track. Both must have been added before.
bool addTransition(std::vector<SEkEngineTrackDesc>& tracks, uint32_t trackIndex,
                   int64_t sourceSequenceIn, int64_t effectIn, int64_t effectOut,
                   const CEkByteArray& effectName, SEkTransitionCallback* callback,
                   const std::vector<CEkByteArray>& subEffectNames)
{
    SEkEngineTrackDesc* track = trackAt(tracks, trackIndex);
    // Bad arguments are refused without a log entry, unlike the placement errors below.
    if (!track || effectIn >= effectOut || effectName.isEmpty() || !callback)
        return false;
    const auto source = track->clips.find(sourceSequenceIn);
    // std::next must not be applied to the end iterator, so a source that was not found stands for
    // a missing destination as well.
    const auto destination = source == track->clips.end() ? source : std::next(source);
    // Non-null from the start, so a missing source or following clip is refused. Only
    // transitionRefusal can turn it into null, which means accepted.
    const char* refusal = "";
    if (destination != track->clips.end())
        refusal = transitionRefusal(*source->second, *destination->second, effectIn, effectOut);
    if (refusal) {
        ekCritical() << "Could not add transition " << effectName
                     << ", effectIn=" << (long long)effectIn
                     << ", effectOut=" << (long long)effectOut << refusal;
        return false;
    }
    auto transition = std::make_unique<SEkEngineTransitionDesc>();
    transition->sourceClip = source->second.get();
    transition->destinationClip = destination->second.get();
    transition->effectIn = effectIn;
    transition->effectOut = effectOut;
    transition->effectName = effectName;
    transition->subEffectNames = subEffectNames;
    transition->callback = callback;
    // The clips hold plain pointers while the track owns the transition. Moving the unique_ptr
    // into the list does not change the object's address, so the links stay good.
    transition->sourceClip->outgoingTransition = transition.get();
    transition->destinationClip->incomingTransition = transition.get();
    track->transitions.push_back(std::move(transition));
    return true;
}

// Fills only what all clips have in common. The callers set the remaining fields, such as repeat
// mode or stream index, before they pass the clip to addClip.
SEkEngineClipDesc fileClip(uint32_t mediaType, const CEkString& path, int64_t sequenceIn,
                           int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                           SEkClipCallback* callback)
{
    SEkEngineClipDesc clip;
    clip.mediaType = mediaType;
    clip.filePath = path;
    clip.sequenceIn = sequenceIn;
    clip.sequenceOut = sequenceOut;
    clip.trimIn = trimIn;
    clip.trimOut = trimOut;
    clip.callback = callback;
    return clip;
}

SEkEngineClipDesc timelineClip(int32_t engineTimelineId, int64_t sequenceIn, int64_t sequenceOut,
                               int64_t trimIn, int64_t trimOut, bool keepAudioPitch,
                               SEkClipCallback* callback)
{
    // The path stays empty because the content is found through nestedTimelineId. kind is what
    // lets addClip reverse such a clip, even on an audio track.
    SEkEngineClipDesc clip = fileClip(EkEngineMediaTimeline, CEkString(), sequenceIn, sequenceOut,
                                      trimIn, trimOut, callback);
    clip.kind = EkEngineClipTimeline;
    clip.nestedTimelineId = engineTimelineId;
    clip.keepAudioPitch = keepAudioPitch;
    return clip;
}

} // namespace

CEkEngineTimeline::CEkEngineTimeline(const SEkVideoResolution& video, const SEkRational& frameRate,
                                     uint32_t aspectRatioFlag, uint32_t sampleRate,
                                     uint32_t channelCount, SEkTimelineCallback* timelineCallback)
    : m_videoResolution(video), m_frameRate(frameRate), m_aspectRatioFlag(aspectRatioFlag),
      m_sampleRate(sampleRate), m_channelCount(channelCount), m_timelineCallback(timelineCallback)
{
}

CEkEngineTimeline::~CEkEngineTimeline() = default;

// Returns the index that the add methods expect. Video and audio tracks are numbered separately,
// each from 0, so an index is meaningful only together with its kind of track. The unnamed flag
// has no effect here.
uint32_t CEkEngineTimeline::appendVideoTrack(SEkTrackCallback* callback, bool)
{
    SEkEngineTrackDesc track;
    track.index = uint32_t(m_videoTracks.size());
    track.callback = callback;
    m_videoTracks.push_back(std::move(track));
    return m_videoTracks.back().index;
}

uint32_t CEkEngineTimeline::appendAudioTrack()
{
    SEkEngineTrackDesc track;
    track.index = uint32_t(m_audioTracks.size());
    m_audioTracks.push_back(std::move(track));
    return m_audioTracks.back().index;
}

bool CEkEngineTimeline::addVideoClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                                     int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                                     bool keepAudioPitch, SEkClipCallback* callback,
                                     int32_t repeatMode)
{
    SEkEngineClipDesc clip =
        fileClip(EkEngineMediaVideo, path, sequenceIn, sequenceOut, trimIn, trimOut, callback);
    clip.keepAudioPitch = keepAudioPitch;
    clip.repeatMode = repeatMode;
    return addClip(m_videoTracks, track, std::move(clip));
}

// The trims repeat the sequence range, so they pass addClip's checks whenever the sequence range
// does.
bool CEkEngineTimeline::addImageClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                                     int64_t sequenceOut, SEkClipCallback* callback)
{
    return addClip(m_videoTracks, track,
                   fileClip(EkEngineMediaImage, path, sequenceIn, sequenceOut, sequenceIn,
                            sequenceOut, callback));
}

// Trims given the wrong way round are refused here; audio from a file is not played reversed.
bool CEkEngineTimeline::addAudioClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                                     int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                                     int32_t audioStreamIndex, bool keepAudioPitch, bool loopAudio,
                                     SEkClipCallback* callback)
{
    SEkEngineClipDesc clip =
        fileClip(EkEngineMediaAudio, path, sequenceIn, sequenceOut, trimIn, trimOut, callback);
    clip.audioStreamIndex = audioStreamIndex;
    clip.keepAudioPitch = keepAudioPitch;
    clip.loopAudio = loopAudio;
    return addClip(m_audioTracks, track, std::move(clip));
}

bool CEkEngineTimeline::addTimelineClipToVideoTrack(uint32_t track, int32_t engineTimelineId,
                                                    int64_t sequenceIn, int64_t sequenceOut,
                                                    int64_t trimIn, int64_t trimOut,
                                                    bool keepAudioPitch, SEkClipCallback* callback,
                                                    int32_t repeatMode)
{
    SEkEngineClipDesc clip = timelineClip(engineTimelineId, sequenceIn, sequenceOut, trimIn,
                                          trimOut, keepAudioPitch, callback);
    clip.repeatMode = repeatMode;
    return addClip(m_videoTracks, track, std::move(clip));
}

// Unlike a file's audio, a nested timeline may have its trims swapped and is then marked as
// reversed.
bool CEkEngineTimeline::addTimelineClipToAudioTrack(uint32_t track, int32_t engineTimelineId,
                                                    int64_t sequenceIn, int64_t sequenceOut,
                                                    int64_t trimIn, int64_t trimOut,
                                                    int32_t audioStreamIndex, bool keepAudioPitch,
                                                    bool loopAudio, SEkClipCallback* callback)
{
    SEkEngineClipDesc clip = timelineClip(engineTimelineId, sequenceIn, sequenceOut, trimIn,
                                          trimOut, keepAudioPitch, callback);
    clip.audioStreamIndex = audioStreamIndex;
    clip.loopAudio = loopAudio;
    return addClip(m_audioTracks, track, std::move(clip));
}

bool CEkEngineTimeline::addVideoTransition(uint32_t track, int64_t sourceSequenceIn,
                                           int64_t effectIn, int64_t effectOut,
                                           const CEkByteArray& effectName,
                                           SEkTransitionCallback* callback,
                                           const std::vector<CEkByteArray>& subEffectNames)
{
    return addTransition(m_videoTracks, track, sourceSequenceIn, effectIn, effectOut, effectName,
                         callback, subEffectNames);
}

// Audio transitions take no sub-effects, so an empty list is passed on.
bool CEkEngineTimeline::addAudioTransition(uint32_t track, int64_t sourceSequenceIn,
                                           int64_t effectIn, int64_t effectOut,
                                           const CEkByteArray& effectName,
                                           SEkTransitionCallback* callback)
{
    return addTransition(m_audioTracks, track, sourceSequenceIn, effectIn, effectOut, effectName,
                         callback, {});
}

// Whether a clip of this length could start here. An unknown track, a negative start or a duration
// of 0 or less counts as not free.
bool CEkEngineTimeline::isAudioTrackRangeFree(uint32_t trackIndex, int64_t start,
                                              int64_t duration) const
{
    if (trackIndex >= m_audioTracks.size() || start < 0 || duration <= 0)
        return false;
    const ClipMap& clips = m_audioTracks[trackIndex].clips;
    if (clips.empty())
        return true;
    // With clips [0,100) and [200,300), start 100 finds the clip at 200 and leaves a distance of
    // 100, so a duration of 100 fits and 101 does not. A start of 200 finds that clip itself, and
    // the distance of 0 is too short for any duration.
    const auto next = clips.lower_bound(start);
    // No clip starts at or after this time, so only the last clip can reach into the range, and
    // whatever follows its end is free for any duration.
    if (next == clips.end())
        return start >= clips.rbegin()->second->sequenceOut;
    // The clip before may still be running at the requested start; one that ends exactly there
    // does not count.
    if (next != clips.begin() && std::prev(next)->second->sequenceOut > start)
        return false;
    // Compared as a distance so that a huge duration cannot overflow.
    return next->second->sequenceIn - start >= duration;
}
