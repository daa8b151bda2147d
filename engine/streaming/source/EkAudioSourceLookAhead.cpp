/*
 * Asks for the web slice that an upcoming playlist clip will start with, before that clip is due.
 * The state remembers the last time checked and the start of the section already handled, so
 * repeated calls cost little.
 */
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/streaming/source/EkStreamingAudioSource.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <algorithm>

void CEkStreamingAudioSource::lookAhead(SEkAudioTimelineState& state,
                                        const CEkStreamingTimeline* timeline, int64_t time,
                                        const std::vector<CEkStreamingClip*>& inForce)
{
    if (time == state.lastLookAheadTime)
        return;
    state.lastLookAheadTime = time;
    // INT64_MIN means no section is waiting. Otherwise nothing is searched until its start is
    // reached.
    if (state.nextLookAheadTime != INT64_MIN) {
        if (time < state.nextLookAheadTime)
            return;
        state.nextLookAheadTime = INT64_MIN;
    }
    std::vector<CEkStreamingClip*> clips;
    const int64_t start = timeline->getNextAudioSection(time, &clips);
    if (start - time > kLookAheadWindow || clips.empty())
        return;
    state.nextLookAheadTime = start;
    CEkWebReaderManager* web = m_engine->webReaderManager();
    for (const CEkStreamingClip* clip : clips) {
        // Clips already in force are skipped, as are local files.
        if (!EkIsPlaylistPath(clip->filePath) ||
            std::find(inForce.begin(), inForce.end(), clip) != inForce.end())
            continue;
        CEkCountedRef<CEkSliceFilesWebReader> reader = web->getSliceFilesReader(clip->filePath);
        if (!reader)
            continue;
        // When effectiveIn differs from sequenceIn the position is computed, and a result before
        // the file's start is raised to 0.
        const int64_t position =
            clip->effectiveIn == clip->sequenceIn
                ? clip->trimIn
                : std::max<int64_t>(0, clip->getAudioFilePosition(clip->effectiveIn));
        const int32_t index = reader->sliceIndexAt(position);
        if (index >= 0 && !reader->isSliceReady(index))
            reader->requestSlice(index, true);
    }
}
