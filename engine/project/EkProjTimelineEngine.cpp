// How a timeline describes itself to the engine when it is compiled.
#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"

#include <algorithm>

// Starts the path with this timeline, so a clip that leads back to it is skipped and it never
// lists itself.
void CEkProjTimeline::collectNestedTimelines(std::vector<CEkProjTimeline*>* timelines) const
{
    std::vector<const CEkProjTimeline*> path{this};
    collectNestedTimelines(timelines, &path);
}

// Walks depth first and lists a timeline after those it plays. If A plays B and B plays C, the
// call on A gives C, then B. The path holds only the timelines now being walked and stops cycles;
// the result list stops duplicates when two clips play the same timeline.
void CEkProjTimeline::collectNestedTimelines(std::vector<CEkProjTimeline*>* timelines,
                                             std::vector<const CEkProjTimeline*>* path) const
{
    // Only video clips play timelines.
    for (const CEkProjVideoTrack* track : m_videoTracks)
        for (int i = 0; i < track->getClipCount(); ++i) {
            auto* clip = static_cast<const CEkProjVideoClip*>(track->getClipByIndex(i));
            CEkProjTimeline* nested = clip->getSourceTimeline();
            if (!nested || std::find(path->begin(), path->end(), nested) != path->end())
                continue;
            path->push_back(nested);
            nested->collectNestedTimelines(timelines, path);
            path->pop_back();
            if (std::find(timelines->begin(), timelines->end(), nested) == timelines->end())
                timelines->push_back(nested);
        }
}

// Tracks are appended in a fixed order: each video track followed by its own
// kAudioTracksPerVideoTrack audio tracks, then the project's audio tracks, then the theme music if
// there is any.
bool CEkProjTimeline::createEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                           const EkEngineTimelineIds& ids)
{
    if (!isAttached() || !engineTimeline)
        return false;
    const bool crossFadesOnlyAtTransitions = m_flags & CrossFadesOnlyAtVideoTransitions;
    for (CEkProjVideoTrack* track : m_videoTracks) {
        const uint32_t videoTrack = engineTimeline->appendVideoTrack(track, true);
        std::vector<uint32_t> audioTracks;
        for (int i = 0; i < kAudioTracksPerVideoTrack; ++i)
            audioTracks.push_back(engineTimeline->appendAudioTrack());
        track->addToEngineTimeline(engineTimeline, videoTrack, crossFadesOnlyAtTransitions,
                                   audioTracks, ids);
    }
    for (CEkProjAudioTrack* track : m_audioTracks)
        track->addToEngineTimeline(engineTimeline, engineTimeline->appendAudioTrack());
    // Both theme steps run on every build, even without a theme, because they first drop the music
    // and ending span left by the previous build.
    buildThemeMusicTrack(engineTimeline);
    addThemeEndingSpan();
    return true;
}
