/*
 * Binds each video track to the clip it shows and turns a timeline time into a read position, a
 * read size and a frame for the processor. The work centres on one SEkVideoTrackReaderState per
 * track: prepareTrackStates resets and rebinds it when the clip changes, opening a file through
 * openClipReader and, in playback, seeking it through startClipPlayback. refreshClipProperties
 * keeps the clip's drawing properties in that state, describeClipFrame copies them into a frame
 * description, and readSize relies on both. getClipFrame wraps readClipFrame and marks the GPU
 * frames it has handed out.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCloneGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/project/EkClipCallback.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/source/EkClipFilePositions.h"
#include "engine/streaming/source/EkClipReadSize.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/source/EkVideoSourceImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool isGpuFrame(IEkVideoFrame* frame)
{
    return frame && frame->GetMemoryLocation() == EkMemoryLocationGpu;
}

CEkByteArray pathText(const CEkString& path)
{
    return path.toUtf8();
}

// The file position whose picture a clip shows at a timeline time. Frame
// times are rounded down from the timeline's exact rate, and a file's times
// are rounded from its own units (whole milliseconds in Matroska and WebM):
// the picture that starts with an output frame may be stamped just after it,
// and would give its place to the one before. The position is read that much
// later, well below the shortest frame of any source. A nested timeline is
// asked for the time itself: its own clips add the slack.
constexpr int64_t kFrameStartSlack = 1000;

int64_t shownFilePosition(const CEkStreamingClip* clip, int64_t time)
{
    const int64_t slack = clip->kind == EkEngineClipTimeline ? 0 : kFrameStartSlack;
    return clip->getFilePosition(time) + slack;
}

} // namespace

// The readers go to their release functions while the state still holds its references;
// overwriting the state first would leave nothing to pass on. Assigning a default state then
// clears the rest in one go, cue and end-of-stream marks included.
void CEkStreamingVideoSource::resetTrackState(SEkVideoTrackReaderState& state)
{
    if (state.videoReader)
        releaseVideoReader(state.videoReader.get());
    if (state.imageReader)
        m_images->releaseImageReader(state.imageReader.get());
    state = SEkVideoTrackReaderState();
}

void CEkStreamingVideoSource::prepareTrackStates(SEkVideoSourceTimelineState& tracks,
                                                 const std::vector<CEkStreamingClip*>& clips,
                                                 int64_t time, bool seeking, bool hostFrames)
{
    // Only a seek clears the tracks that no listed clip belongs to. In playback this function
    // leaves such a track's state and reader alone until another clip is bound to it.
    if (seeking) {
        for (size_t index = 0; index < tracks.tracks.size(); ++index) {
            const bool active =
                std::any_of(clips.begin(), clips.end(), [&](const CEkStreamingClip* c) {
                    return c->ownerTrack && size_t(c->ownerTrack->index) == index;
                });
            if (!active)
                resetTrackState(tracks.tracks[index]);
        }
    }
    for (const CEkStreamingClip* clip : clips) {
        // A clip without an owner track, or with an index beyond the prepared states, is skipped,
        // so the caller has to size the track list beforehand.
        const int32_t track = clip->ownerTrack ? clip->ownerTrack->index : -1;
        if (track < 0 || size_t(track) >= tracks.tracks.size())
            continue;
        SEkVideoTrackReaderState& state = tracks.tracks[size_t(track)];
        // The binding is judged by the clip pointer: the same clip on the next output frame keeps
        // its reader and position, a different one resets the track first.
        if (state.clip == clip)
            continue;
        resetTrackState(state);
        // A clip that cannot be read stays bound without a reader, so it
        // shows no frame and is not opened again for every output frame.
        state.clip = clip;
        // Has to be set before openClipReader runs, which reads it when it asks for a reader.
        state.needsHostFrames = clipNeedsHostFrames(clip);
        if (clip->mediaType == EkEngineMediaImage) {
            m_images->prepareImageTrack(state);
            continue;
        }
        if (clip->kind == EkEngineClipTimeline) {
            // A nested timeline has no file reader. Its duration, size and pixel aspect ratio
            // serve as the stream information, so readPosition and readSize can treat it like a
            // file.
            CEkStreamingTimeline* nested =
                m_engine->findEngineTimeline(uint32_t(clip->nestedTimelineId));
            if (!nested)
                continue;
            state.streamInfo.duration = nested->duration();
            state.streamInfo.width = int32_t(nested->videoResolution().imageWidth);
            state.streamInfo.height = int32_t(nested->videoResolution().imageHeight);
            state.streamInfo.pixelAspectRatio = nested->videoResolution().imagePAR;
        }
        else if (!openClipReader(state, seeking, hostFrames)) {
            continue;
        }
        // Replaces the cueEnd of 0 left by openClipReader: cue positions start at the clip's
        // trim-in point. cueState is left alone, so the first cue list is still recognised as the
        // first.
        state.lastRequestedPosition = state.cuePosition = state.cueEnd = clip->trimIn;
        // Only a file played forwards is started here. The result is not needed, because
        // startClipPlayback records a failure in the state itself.
        if (!seeking && clip->kind != EkEngineClipTimeline && !clip->isReversed())
            startClipPlayback(state, playbackStartPosition(state, time),
                              "Interrupted start playback for file ");
    }
}

// One external-context effect, recognised by its engine name, is enough. An effect whose
// information cannot be fetched is passed over, and a clip without a callback needs no host
// frames.
bool CEkStreamingVideoSource::clipNeedsHostFrames(const CEkStreamingClip* clip) const
{
    if (!clip->callback)
        return false;
    std::vector<int64_t> ids;
    clip->callback->getFxIds(&ids, true);
    for (int64_t id : ids) {
        SEkClipFxInfo info;
        if (clip->callback->getFxInfo(id, &info, true) &&
            EkIsExternalContextEffect(info.engineEffectName.toUtf8()))
            return true;
    }
    return false;
}

// Returns true only with a usable reader and its stream information in the state; state.clip and
// state.needsHostFrames have to be set before. A file without a video stream, or whose stream
// information cannot be read, is released and the reference cleared, so a null videoReader means
// the clip cannot be read.
bool CEkStreamingVideoSource::openClipReader(SEkVideoTrackReaderState& state, bool seeking,
                                             bool hostFrames)
{
    const CEkStreamingClip* clip = state.clip;
    // adopt takes over the reference that openVideoReader returns. Host frames are asked for only
    // when the caller allows them and the clip's effects need them.
    state.videoReader = CEkUnknownRef<IEkVideoFileReader>::adopt(
        openVideoReader(clip, hostFrames && state.needsHostFrames));
    if (!state.videoReader)
        return false;
    const CEkByteArray path = pathText(clip->filePath);
    bool usable = true;
    if (state.videoReader->GetStreamCount() < 1) {
        ekCritical("File %s doesn't contain video stream!", path.constData());
        usable = false;
    }
    else if (EkFailed(state.videoReader->GetStreamInfo(0, &state.streamInfo))) {
        ekCritical("Failed to get video stream information fro file %s", path.constData());
        state.streamInfo = SEkVideoStreamInfo();
        usable = false;
    }
    if (!usable) {
        releaseVideoReader(state.videoReader.get());
        state.videoReader.reset();
        return false;
    }
    // Falling back to 25/1 keeps the divisions below away from a zero denominator or output rate.
    // A 60 fps file at speed 1 gives 2.4 on a 25 fps output and counts as fast; on a 30 fps output
    // it gives exactly 2 and does not.
    const SEkRational fileRate =
        state.streamInfo.frameRate.den != 0 ? state.streamInfo.frameRate : SEkRational{25, 1};
    const SEkRational outputRate =
        m_frameRate.num > 0 && m_frameRate.den > 0 ? m_frameRate : SEkRational{25, 1};
    const double speed = clip->hasSpeedChange() ? clip->getSpeed() : 1.0;
    state.fastSource =
        double(fileRate.num) / fileRate.den * speed / (double(outputRate.num) / outputRate.den) >
        2.0;
    // Keyframe information is fetched only in playback and for clips that isFastClip accepts.
    // Without it adjustForFastPlayback makes no jumps and buildCueFrames lists nothing.
    if (!seeking && clip->callback &&
        isFastClip(clip, state.streamInfo.width, state.streamInfo.height))
        clip->callback->getKeyframeInfo(true, state.extraInfo.receive());
    // The engine reports no high-dynamic-range support: nothing is uploaded
    // as half float.
    state.halfFloatUpload = 0;
    state.cueState = kEkNoTimestamp;
    state.cueEnd = 0;
    return true;
}

// Modes 1 and 2 start exactly where readPosition would read. The others are limited to a slightly
// earlier point than the duration - 1 used there: 9999990 instead of 9999999 for a file of ten
// seconds.
int64_t CEkStreamingVideoSource::playbackStartPosition(const SEkVideoTrackReaderState& state,
                                                       int64_t time) const
{
    const int32_t mode = state.clip->repeatMode;
    if (mode == 1 || mode == 2)
        return readPosition(state, time);
    // Ten microseconds before the end, so the reader still finds a frame.
    return EkClampFilePosition(shownFilePosition(state.clip, time), state.streamInfo.duration - 10);
}

// Seeks the reader and sorts the outcome. Success, EkErrNotReady and EkErrInvalidSlice leave the
// state untouched; everything else sets endOfStream. Reaching the end is an ordinary outcome and
// is only noted, an interruption is kept in lastError without notifying the engine, and the
// remaining errors are reported to the engine with the file path.
EkResult CEkStreamingVideoSource::startClipPlayback(SEkVideoTrackReaderState& state,
                                                    int64_t position,
                                                    const char* interruptedMessage)
{
    const EkResult result = state.videoReader->Seek(position, 0);
    if (EkSucceeded(result) || result == EkErrNotReady || result == EkErrInvalidSlice)
        return result;
    state.endOfStream = 1;
    if (result == EkErrEndOfStream) {
        notePicturesEnd(state, position, false);
        return result;
    }
    const CEkByteArray path = pathText(state.clip->filePath);
    ekCritical("Failed to start playback to video file %s! errno=0x%x", path.constData(),
               uint32_t(result));
    if (result == EkErrInterrupted) {
        ekCritical("%s%s, errno=0x%x", interruptedMessage, path.constData(), uint32_t(result));
        state.lastError = result;
    }
    else {
        m_engine->notifyStreamingError(kEkStreamingErrorRead, state.clip->filePath);
    }
    return result;
}

// A null from readClipFrame is passed on as it is. GPU frames go through the posting steps, frames
// in host memory skip them, and both are then compared with the output resolution.
CEkVideoFrameRef CEkStreamingVideoSource::getClipFrame(SEkVideoTrackReaderState& state,
                                                       const CEkStreamingClip* clip, int64_t time,
                                                       bool seeking,
                                                       CEkSourceVideoFrameDesc* description,
                                                       std::vector<NestedRequest>* nested)
{
    CEkVideoFrameRef frame = readClipFrame(state, clip, time, seeking, description, nested);
    if (!frame)
        return frame;
    if (isGpuFrame(frame.get())) {
        // A frame already handed to the processor is not handed again: the
        // processor may still be drawing from it.
        if (frame->GetAttribute("posted").toBool()) {
            CEkVideoFrameRef copy;
            if (EkSucceeded(
                    EkCloneGpuVideoFrame(frame.get(), gpu().resourceManager(), copy.receive())) &&
                copy) {
                // Carries the captured host frame over to the copy, so a lookup by this key
                // succeeds there too. The reference that GetArbitraryData hands back is released
                // once the copy has been given the frame.
                IUnknown* host = nullptr;
                if (EkSucceeded(frame->GetArbitraryData(EkCapturedHostFrameKey, &host)) && host) {
                    copy->SetArbitraryData(EkCapturedHostFrameKey, host);
                    host->Release();
                }
                frame = copy;
            }
        }
        // Runs for a copy as well as for a frame handed out the first time. The mark makes the
        // next request that gets this same frame take the copying path above.
        EkAttachSyncObjectToVideoFrame(frame.get());
        frame->SetAttribute("posted", CEkVariant(true));
    }
    SEkImagePosition size;
    SEkRational proxy{1, 1};
    frame->GetImagePosition(&size);
    frame->GetProxyScale(&proxy);
    // Proxy scales are compared by cross-multiplying, in 64 bits so that the products cannot
    // overflow: 1/2 against 2/4 gives 4 on both sides and counts as equal. A difference in width,
    // height or scale only sets a flag; the conversion itself is left to later stages.
    if (uint32_t(size.width) != m_resolution.imageWidth ||
        uint32_t(size.height) != m_resolution.imageHeight ||
        int64_t(proxy.num) * m_resolution.proxyScale.den !=
            int64_t(m_resolution.proxyScale.num) * proxy.den)
        description->flags |= EkSourceFrameNeedsConversion;
    return frame;
}

// Reads the properties into a fresh state and copies them over only when one differs. What the
// clip does not supply keeps its default in the fresh state, so a property that is taken away
// again is noticed as a change too.
void CEkStreamingVideoSource::refreshClipProperties(SEkVideoTrackReaderState& state)
{
    const CEkStreamingClip* clip = state.clip;
    SEkVideoTrackReaderState fresh;
    if (SEkClipCallback* callback = clip->callback) {
        fresh.extraRotation = callback->getExtraRotation();
        fresh.panAndScan = callback->getPanAndScan(&fresh.pan, &fresh.scan);
        SEkColor colour;
        colour.alpha = 1.0f;
        fresh.backgroundMode = callback->getSourceBackground(&colour);
        fresh.backgroundColor[0] = colour.red;
        fresh.backgroundColor[1] = colour.green;
        fresh.backgroundColor[2] = colour.blue;
        fresh.backgroundColor[3] = colour.alpha;
        int64_t positionerId = -1;
        fresh.positionerEnabled = callback->getPositionerFxId(&positionerId);
    }
    fresh.rawFirst = clip->propertyValue("videoclip-original-render").toBool() ||
                     clip->propertyValue("videoclip-has-raw-filter").toBool();
    const CEkVariant opacity = clip->propertyValue("videoclip-opacity");
    fresh.opacity = opacity.isValid() ? opacity.toFloat() : 1.0f;
    // The proxy scale travels packed: numerator in the high 32 bits.
    const unsigned long long proxy = clip->propertyValue("videoclip-proxy-scale").toULongLong();
    // A value of 0x0000000100000002 gives 1/2; a value of 0 keeps the default scale.
    if (proxy != 0)
        fresh.proxyScale = {int32_t(proxy >> 32), int32_t(uint32_t(proxy))};

    // The tolerance is relative, one part in 100000 of the smaller magnitude: 0.5 and 0.500001
    // match (0.1 against 0.5), while 0 matches nothing but 0.
    const auto close = [](float a, float b) {
        return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
    };
    bool changed = fresh.extraRotation != state.extraRotation ||
                   fresh.panAndScan != state.panAndScan || fresh.pan != state.pan ||
                   fresh.scan != state.scan || fresh.backgroundMode != state.backgroundMode ||
                   fresh.positionerEnabled != state.positionerEnabled ||
                   fresh.rawFirst != state.rawFirst ||
                   std::fabs(fresh.opacity - state.opacity) > 0.001f ||
                   fresh.proxyScale.num != state.proxyScale.num ||
                   fresh.proxyScale.den != state.proxyScale.den;
    for (int component = 0; component < 4; ++component)
        changed =
            changed || !close(fresh.backgroundColor[component], state.backgroundColor[component]);
    if (!changed)
        return;
    // Frames cached under the old properties must not be shown with the new ones. An opacity step
    // of 0.001 or less is ignored and not stored either, so a slow fade still gets here once it
    // has moved further than that from the stored value.
    state.dropCachedFrames();
    state.extraRotation = fresh.extraRotation;
    state.panAndScan = fresh.panAndScan;
    state.pan = fresh.pan;
    state.scan = fresh.scan;
    state.backgroundMode = fresh.backgroundMode;
    std::copy(fresh.backgroundColor, fresh.backgroundColor + 4, state.backgroundColor);
    state.positionerEnabled = fresh.positionerEnabled;
    state.rawFirst = fresh.rawFirst;
    state.opacity = fresh.opacity;
    state.proxyScale = fresh.proxyScale;
}

// Copies what refreshClipProperties last stored, so that has to run first for the description to
// be current. Flags are only added here, since getClipFrame sets one in the same field.
void CEkStreamingVideoSource::describeClipFrame(const SEkVideoTrackReaderState& state, int64_t time,
                                                CEkSourceVideoFrameDesc* description) const
{
    const CEkStreamingClip* clip = state.clip;
    description->backgroundMode = state.backgroundMode;
    std::copy(state.backgroundColor, state.backgroundColor + 4, description->backgroundColor);
    // A clip in effect from 2 s to 6 s is at 0.25 when the time is 3 s. A clip without length
    // stays at 0 rather than dividing by zero.
    const int64_t length = clip->effectiveOut - clip->effectiveIn;
    description->motionProgress =
        length > 0 ? float(double(time - clip->effectiveIn) / length) : 0.0f;
    if (state.panAndScan)
        description->flags |= EkSourceFramePanAndScan;
    description->pan = state.pan;
    description->scan = state.scan;
    description->extraRotation = state.extraRotation;
    description->motionMode = 2;
    if (SEkClipCallback* callback = clip->callback) {
        callback->getImageMotionRegions(&description->motionStartRegion,
                                        &description->motionEndRegion);
        if (callback->regionsFollowRotation())
            description->flags |= EkSourceFrameRegionRotation;
    }
    if (clip->propertyValue("videoclip-enable-roi").toBool())
        description->flags |= EkSourceFrameRegionOfInterest;
    description->opacity = state.opacity;
    description->rawFirst = state.rawFirst;
    description->positionerEnabled = state.positionerEnabled;
    description->proxyScale = state.proxyScale;
    description->hdrGain = 1.0f;
}

// Mode 0 follows the clip and is limited to duration - 1, the last position inside the file. Mode
// 1 stays on the picture shown at sequenceIn, whatever the time. Mode 2 wraps at the duration, so
// a clip longer than its file starts over. An unknown mode reads from 0.
int64_t CEkStreamingVideoSource::readPosition(const SEkVideoTrackReaderState& state,
                                              int64_t time) const
{
    const CEkStreamingClip* clip = state.clip;
    const int64_t duration = state.streamInfo.duration;
    switch (clip->repeatMode) {
    case 0:
        return EkClampFilePosition(shownFilePosition(clip, time), duration - 1);
    case 1:
        return EkClampFilePosition(shownFilePosition(clip, clip->sequenceIn), duration - 1);
    case 2:
        return EkWrapFilePosition(shownFilePosition(clip, time), duration);
    default:
        return 0;
    }
}

SEkVideoResolution
CEkStreamingVideoSource::readSize(const SEkVideoTrackReaderState& state,
                                  const CEkSourceVideoFrameDesc& description) const
{
    SEkVideoResolution target = m_resolution;
    // The clip's own proxy scale is applied to the timeline's resolution and not to m_resolution,
    // which already carries a proxy scale of its own.
    if (state.proxyScale.num > 0 && state.proxyScale.den > 0 && m_timeline)
        target = EkScaleVideoResolution(m_timeline->videoResolution(), state.proxyScale);
    // Frames are converted downstream; a picture that is only fitted there
    // is asked no larger than it is drawn. The raw rendering, the positioner,
    // a region of interest and effects on host frames work on its pixels.
    SEkClipDrawing drawing;
    // Reads switches and flags that describeClipFrame sets, so the description has to be filled
    // before the size is asked for.
    drawing.fittedOnly = !description.rawFirst && !description.positionerEnabled &&
                         !(description.flags & EkSourceFrameRegionOfInterest) &&
                         !state.needsHostFrames;
    if (description.flags & EkSourceFramePanAndScan)
        drawing.scan = description.scan;
    // The area limit follows from the video processor's memory budget; without an engine the
    // drawing keeps its default.
    if (m_engine)
        drawing.largestOwnArea =
            EkLargestOwnPictureArea(m_engine->componentMemoryBudget(EkFramePoolVideoProcessor));
    return EkClipReadSize(state.streamInfo, state.extraRotation, target, drawing);
}
