/*
 * Gives stickers their sound. EkBuildStickerAudio walks the sources, skips those without a usable
 * sound file, places each remaining one on an audio track it appended itself, and adds one clip or
 * a chain of repeats. Each clip carries a pointer to a callback owned by the holder, whose
 * getAudioGains multiplies the sticker's own gains by the timeline's music volume at the asked
 * time. The holder must therefore outlive the clips' use of those pointers.
 */
#include "engine/project/EkStickerAudio.h"

#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

#include <algorithm>

namespace {

void writeGains(const CEkProjAnimatedSticker& sticker, const CEkProjTimeline& timeline,
                int64_t time, float* left, float* right)
{
    // Both gains start at 1, so the result is the fade alone if the sticker writes nothing.
    float l = 1.0f;
    float r = 1.0f;
    sticker.getVolumeGain(&l, &r);
    const float fade = timeline.getMusicVolumeAtTime(time);
    // Either output may be null. Gains of 0.5 and 1.0 with a fade of 0.5 give 0.25 and 0.5.
    if (left)
        *left = l * fade;
    if (right)
        *right = r * fade;
}

// The first of the owner's tracks with room for the span, or a new one.
uint32_t chooseAudioTrack(IEkEngineTimelineBuilder* engineTimeline, int64_t start, int64_t length,
                          std::vector<uint32_t>* ownTracks)
{
    // Nothing is reserved here. The range becomes taken only when the caller adds its clips, so
    // that must happen before the next sticker asks.
    for (uint32_t track : *ownTracks) {
        if (engineTimeline->isAudioTrackRangeFree(track, start, length))
            return track;
    }
    ownTracks->push_back(engineTimeline->appendAudioTrack());
    return ownTracks->back();
}

} // namespace

void CEkAudioClipCallbackForTrackAnimatedSticker::getAudioGains(float* left, float* right,
                                                                int64_t time)
{
    // Without a track or timeline neither output is written, and the caller's values stand.
    const CEkProjTrack* track = m_sticker->getTrack();
    if (track && track->getTimeline())
        writeGains(*m_sticker, *track->getTimeline(), time, left, right);
}

IEkProjectContext* CEkAudioClipCallbackForTrackAnimatedSticker::ownerContext() const
{
    return m_sticker->context();
}

void CEkAudioClipCallbackForTimelineAnimatedSticker::getAudioGains(float* left, float* right,
                                                                   int64_t time)
{
    writeGains(*m_sticker, *m_timeline, time, left, right);
}

IEkProjectContext* CEkAudioClipCallbackForTimelineAnimatedSticker::ownerContext() const
{
    return m_timeline->context();
}

void EkBuildStickerAudio(IEkEngineTimelineBuilder* engineTimeline, IEkProjectContext* context,
                         const std::vector<SEkStickerAudioSource>& sources,
                         EkStickerAudioCallbacks* callbacks)
{
    // Cleared before the null check, so an early return also leaves the holder empty.
    callbacks->clear();
    if (!engineTimeline || !context)
        return;
    std::vector<uint32_t> ownTracks;
    for (const SEkStickerAudioSource& source : sources) {
        SEkAVFileInfo info;
        // The info is read only after the lookup succeeded. The positive duration matters below
        // too: a zero one would keep the repeat loop from advancing.
        if (source.path.isEmpty() || !context->getAVFileInfo(source.path, &info) ||
            info.audioStreamCount <= 0 || info.duration <= 0)
            continue;
        const int64_t span = source.outPoint - source.inPoint;
        // A loop claims the sticker's whole span. Other sounds claim only what they play, so a
        // 4000 long file in a 10000 long sticker takes 4000.
        const int64_t length = source.loop ? span : std::min(span, info.duration);
        if (length <= 0)
            continue;
        const uint32_t track = chooseAudioTrack(engineTimeline, source.inPoint, length, &ownTracks);
        callbacks->push_back(source.makeCallback());
        // The raw pointer stays valid while the vector grows, because only the owning pointers
        // move and not the callbacks.
        SEkClipCallback* callback = callbacks->back().get();
        if (!source.loop) {
            engineTimeline->addAudioClip(track, source.path, source.inPoint,
                                         source.inPoint + length, 0, length, -1, false, false,
                                         callback);
            continue;
        }
        // The last repeat is cut to fit. From 1000 to 11000 with a duration of 4000, the pieces
        // start at 1000, 5000 and 9000 and last 4000, 4000 and 2000, all with the same callback.
        for (int64_t start = source.inPoint; start < source.outPoint;) {
            const int64_t piece = std::min(source.outPoint - start, info.duration);
            engineTimeline->addAudioClip(track, source.path, start, start + piece, 0, piece, -1,
                                         false, false, callback);
            start += piece;
        }
    }
}
