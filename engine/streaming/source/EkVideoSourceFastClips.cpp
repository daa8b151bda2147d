/*
 * Keeps fast clips playable by moving read positions to where the decoder can follow. isFastClip
 * compares a clip's speed with a threshold that falls for large pictures; adjustForFastPlayback
 * then seeks the reader to a reachable position or, for readers that take preload cues, lists
 * positions ahead of time through buildCueFrames. Both ways use keyframeTarget for the jump.
 * Progress is kept in the track state: cueState is the stream time listed so far, cueEnd the last
 * listed position and cuePosition the last position aimed at.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/project/EkClipCallback.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels of a 1080p frame: the decoder keeps up with this many times the
// base speed divided by how many such frames fit in the file's frame.
constexpr int64_t kPixels1080p = 1920 * 1080;
constexpr int64_t kPixels4K = 3840 * 2160;
// Stream-time steps of the first cue list of a clip, and of every later one.
constexpr int32_t kFirstCueSteps = 32;

int64_t roundToInt(double value)
{
    return int64_t(std::llround(value));
}

// Where a keyframe jump lands: from the keyframe at or before `position`
// when it lies past `last`, else from `cueFrom`, advancing only as fast as
// the decoder can sustain.
int64_t keyframeTarget(IEkAVFileExtraInfo* extraInfo, int64_t position, int64_t last,
                       int64_t cueFrom, double threshold, double rate, bool* keyframe,
                       int64_t* keyframePosition)
{
    int64_t before = -1;
    int64_t after = -1;
    if (!extraInfo->FindKeyframes(position, &before, &after)) {
        ekCritical("Find keyframe failed!");
        *keyframe = false;
        return -1;
    }
    // With no keyframe before the position, a value of -1 becomes 0, the start of the file.
    const int64_t anchor = std::max<int64_t>(0, before);
    if (anchor > last) {
        *keyframe = true;
        *keyframePosition = anchor;
        // With position 10000000, last 9800000, a keyframe at 9900000, threshold 4 and rate 8,
        // half of the 100000 past the keyframe is covered: the target is 9950000.
        return anchor + roundToInt(double(position - anchor) * threshold / rate);
    }
    *keyframe = false;
    // No keyframe helps, so the target advances from the previous cue and falls behind the wanted
    // position. With the same numbers and cueFrom 9700000 it is 9700000 + 200000 * 4 / 8 =
    // 9800000.
    return cueFrom + roundToInt(double(position - last) * threshold / rate);
}

} // namespace

// The division is whole: 2560x1440 holds one 1080p frame and keeps the full base speed, 3000x2000
// holds two and gets half of it. From 3840x2160 pixels on, anything faster than normal speed
// counts as fast.
double CEkStreamingVideoSource::fastSpeedThreshold(int64_t width, int64_t height) const
{
    const int64_t pixels = width * height;
    if (pixels >= kPixels4K)
        return 1.0;
    const int64_t fits = pixels / kPixels1080p;
    return fits > 1 ? m_fastSpeedBase / double(fits) : m_fastSpeedBase;
}

// A speed curve counts as fast whatever its values, since its speed varies along the clip.
bool CEkStreamingVideoSource::isFastClip(const CEkStreamingClip* clip, int64_t width,
                                         int64_t height) const
{
    if (clip->isCurveVariableSpeed())
        return true;
    return clip->hasSpeedChange() && clip->getSpeed() > fastSpeedThreshold(width, height);
}

int64_t CEkStreamingVideoSource::nextCueTime(int64_t time, int64_t* frameIndex) const
{
    SEkTimeRemapSegment segment;
    // With a time map the step is scaled by the segment's speed, and at least 1 so that time moves
    // on. Without one, times are computed from the frame index, so rounding does not add up over
    // many frames.
    if (m_timeMap) {
        if (m_timeMap->findSegment(time, &segment) >= 0)
            return time + std::max<int64_t>(1, int64_t(double(frameDuration()) * segment.speed));
        return time + frameDuration();
    }
    ++*frameIndex;
    return outputFrameTime(*frameIndex);
}

bool CEkStreamingVideoSource::buildCueFrames(const CEkStreamingClip* clip,
                                             IEkAVFileExtraInfo* extraInfo,
                                             const SEkVideoStreamInfo* streamInfo,
                                             int64_t* streamTime, int64_t* position, int32_t count,
                                             std::vector<int64_t>* cues) const
{
    // The outputs stay untouched on this path. A clip opened for a seek ends here, as
    // openClipReader fetches no keyframe information for it.
    if (count == 0 || !clip || !extraInfo || !streamInfo)
        return false;
    const double threshold = fastSpeedThreshold(streamInfo->width, streamInfo->height);
    int64_t time = *streamTime;
    int64_t frameIndex = outputFrameIndex(time);
    int64_t last = std::max<int64_t>(0, clip->getFilePosition(time));
    int64_t listed = *position;
    for (int32_t step = 0; step < count; ++step) {
        const int64_t next = nextCueTime(time, &frameIndex);
        if (next >= clip->effectiveOut)
            break;
        const int64_t filePosition = std::max<int64_t>(0, clip->getFilePosition(next));
        // Positions past the end of the file are not listed, but the walk goes on, because a later
        // time may map back into the file.
        if (filePosition < streamInfo->duration) {
            // File time passed per unit of stream time, thus the speed at this step: 200000 over
            // 40000 is 5.
            const double rate = double(filePosition - last) / double(next - time);
            int64_t cue = filePosition;
            if (filePosition > last && rate >= threshold) {
                bool keyframe = false;
                int64_t keyframePosition = 0;
                const int64_t jump = keyframeTarget(extraInfo, filePosition, last, listed,
                                                    threshold, rate, &keyframe, &keyframePosition);
                if (keyframe) {
                    // The list holds pairs of position and keyframe flag. The keyframe goes in
                    // before the position that is decoded from it.
                    cues->push_back(keyframePosition);
                    cues->push_back(1);
                }
                if (jump >= 0)
                    cue = jump;
            }
            cues->push_back(cue);
            cues->push_back(0);
            listed = cue;
        }
        time = next;
        last = filePosition;
    }
    *streamTime = time;
    *position = listed;
    return true;
}

// May move *target to a position the decoder can reach in time. Clips that are not fast, are
// frozen or hold one picture keep their target and return EkOk.
EkResult CEkStreamingVideoSource::adjustForFastPlayback(SEkVideoTrackReaderState& state,
                                                        int64_t time, int64_t* target)
{
    const CEkStreamingClip* clip = state.clip;
    if (!clip->callback || !state.videoReader || clip->repeatMode == 1 ||
        clip->isFreezeFrameEnabled() ||
        !isFastClip(clip, state.streamInfo.width, state.streamInfo.height))
        return EkOk;
    const int64_t requested = *target;
    bool jumped = false;
    bool keyframesOnly = false;
    // A jump needs running playback, a position past the trim-in point, no time map and keyframe
    // information; otherwise the requested position stands.
    if (m_engine->state() == EkStreamingEnginePlayback && requested > clip->trimIn && !m_timeMap &&
        state.extraInfo) {
        const int64_t last = std::max<int64_t>(0, state.lastRequestedPosition);
        const int64_t untilNext = outputFrameTime(m_frameIndex + 1) - time;
        const int32_t gop = state.extraInfo->GetMaxGopSize();
        if (requested > last) {
            // At a speed of at least the longest keyframe distance, say 32 with a distance of 30,
            // only keyframes are preloaded and the target stays as requested.
            if (!clip->isCurveVariableSpeed() && gop > 0 && clip->getSpeed() >= gop) {
                keyframesOnly = true;
            }
            else if (untilNext > 0) {
                const double rate = double(requested - last) / double(untilNext);
                const double threshold =
                    fastSpeedThreshold(state.streamInfo.width, state.streamInfo.height);
                if (rate >= threshold) {
                    bool keyframe = false;
                    int64_t keyframePosition = 0;
                    const int64_t jump =
                        keyframeTarget(state.extraInfo.get(), requested, last, state.cuePosition,
                                       threshold, rate, &keyframe, &keyframePosition);
                    if (jump >= 0) {
                        *target = jump;
                        jumped = true;
                    }
                }
            }
        }
    }
    // The clip keeps up at this step, so the cue positions follow the request and the next jump is
    // measured from here.
    if (!jumped && !keyframesOnly && !clip->isCurveVariableSpeed()) {
        state.cuePosition = state.cueEnd = requested;
        return EkOk;
    }
    if (state.videoReader->GetReaderKind() & EkReaderKindPreloadCues) {
        std::vector<int64_t> cues;
        // The first call lists up to 32 steps and each later one a single step, so the list stays
        // ahead of playback by about that much. cueState and cueEnd carry on where the last list
        // stopped.
        const bool first = state.cueState == kEkNoTimestamp;
        int64_t cueTime = first ? time : state.cueState;
        int64_t cuePosition = state.cueEnd;
        if (buildCueFrames(clip, state.extraInfo.get(), &state.streamInfo, &cueTime, &cuePosition,
                           first ? kFirstCueSteps : 1, &cues)) {
            for (size_t entry = 0; entry + 1 < cues.size(); entry += 2) {
                const bool keyframe = cues[entry + 1] != 0;
                if (keyframesOnly && !keyframe)
                    continue;
                state.videoReader->AddPreloadCue(cues[entry], keyframe, int32_t(entry));
            }
            state.cueState = cueTime;
            state.cueEnd = cuePosition;
        }
        // No seek on this path: the reader has its cues, and the caller reads at *target.
        state.cuePosition = *target;
        return EkOk;
    }
    if (!jumped)
        return EkOk;
    state.cuePosition = *target;
    const EkResult result = state.videoReader->Seek(*target, 0);
    if (EkSucceeded(result) || result == EkErrNotReady)
        return result;
    // The end of the file is returned without a message. Other failures are logged, and an
    // interruption is also kept in lastError.
    state.endOfStream = 1;
    if (result == EkErrEndOfStream)
        return result;
    const CEkByteArray path = clip->filePath.toUtf8();
    ekCritical("Failed to restart playback to video file %s! errno=0x%x", path.constData(),
               uint32_t(result));
    if (result == EkErrInterrupted) {
        ekCritical("Interrupted seek video frame to file %s, errno=0x%x", path.constData(),
                   uint32_t(result));
        state.lastError = result;
    }
    return result;
}
