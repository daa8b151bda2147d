// Clip files that run out of pictures before the end their header declares
// (cut off, or with a length field that lies): the clip ends where its
// pictures do, the application is warned, and an export ends where the
// timeline's remaining content does instead of encoding empty frames up to a
// length no file delivers.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineComponent.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"

#include <algorithm>

namespace {

// One picture's duration in the file, at 25 per second when the stream
// states no rate.
int64_t pictureInterval(const SEkVideoStreamInfo& info)
{
    const SEkRational rate =
        info.frameRate.num > 0 && info.frameRate.den > 0 ? info.frameRate : SEkRational{25, 1};
    return std::max<int64_t>(1, int64_t(rate.den) * 1000000 / rate.num);
}

// Where the timeline's content ends: the end of its last clip on a video or
// audio track, with the clips cut short, and the sound of the same file
// over the same time, ending where they were cut. Files of effects and
// filters follow the clips they belong to and add nothing.
int64_t contentEnd(const CEkStreamingTimeline& timeline, const std::vector<SEkCutClip>& cutClips)
{
    int64_t end = 0;
    for (const CEkStreamingTimeline::TrackArray* tracks :
         {&timeline.videoTracks(), &timeline.audioTracks()})
        for (const auto& track : *tracks) {
            if (track->auxiliary)
                continue;
            for (const auto& entry : track->clips) {
                const CEkStreamingClip& clip = *entry.second;
                const auto cut =
                    std::find_if(cutClips.begin(), cutClips.end(), [&](const SEkCutClip& c) {
                        return c.sequenceIn == clip.sequenceIn && c.path == clip.filePath;
                    });
                end = std::max(end, cut != cutClips.end() ? cut->end : clip.effectiveOut);
            }
        }
    return end;
}

} // namespace

void CEkStreamingVideoSource::notePicturesEnd(SEkVideoTrackReaderState& state, int64_t target,
                                              bool failed)
{
    if (state.picturesEnd != kEkNoTimestamp)
        return;
    const int64_t interval = pictureInterval(state.streamInfo);
    const int64_t reached = state.currentFrame ? state.currentTimestamp + interval : target;
    // Within two pictures of its declared length the video ended as it
    // should (lengths are rounded to each stream's time base): its last
    // picture stays on while the clip's sound runs on.
    if (!failed && state.streamInfo.duration - reached <= 2 * interval)
        return;
    // The pictures were cut off, or could not be read.
    state.picturesEnd = reached;
    if (!state.currentFrame && !failed)
        m_engine->notifyStreamingError(kEkStreamingErrorRead, state.clip->filePath);
}

void CEkStreamingVideoSource::reportShortfalls(CEkStreamingTimeline* timeline,
                                               SEkVideoSourceTimelineState& tracks)
{
    for (SEkVideoTrackReaderState& state : tracks.tracks) {
        if (state.clipEndsAt == kEkNoTimestamp || state.shortfallReported || !state.clip)
            continue;
        state.shortfallReported = 1;
        const CEkString& path = state.clip->filePath;
        ekWarning("Video file %s has content up to %lld us only, short of the clip's %lld us",
                  path.toUtf8().constData(), static_cast<long long>(state.picturesEnd),
                  static_cast<long long>(state.clip->trimOut));
        reportStatus(EkStatusSourceShortfall, state.picturesEnd, path);
        if (timeline != m_timeline || m_engine->state() != EkStreamingEngineCompiling)
            continue;
        m_cutClips.push_back({path, state.clip->sequenceIn, state.clipEndsAt});
        const int64_t end = contentEnd(*timeline, m_cutClips);
        if (end >= m_endTime)
            continue;
        m_endTime = end;
        if (IEkStreamingFileWriterComponent* writer = m_engine->components().fileWriter)
            writer->notifyInputEnd(end);
    }
}
