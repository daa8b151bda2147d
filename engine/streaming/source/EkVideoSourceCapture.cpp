// The video source's capture preview: a capture device's frames become the
// ":capture" clip of a pseudo timeline, rendered by the video processor like
// any timeline, with the capture description's clips over and under it.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"
#include "engine/streaming/capture/EkBufferCaptureDevice.h"
#include "engine/streaming/capture/EkEmulatedCaptureDeviceFactory.h"
#include "engine/streaming/source/EkStreamingCaptureFxDesc.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "engine/streaming/source/EkVideoSourcePreloader.h"

#include <algorithm>

namespace {

// The leading colon marks a clip without a file to open: decodeCaptureOverlayClips leaves out
// paths that start with it.
constexpr char kCaptureClipPath[] = ":capture";
// The pseudo timeline lasts 30 days from the capture's start.
constexpr int64_t kCaptureTimelineLength = 2592000000000;
// The request sequence of every capture frame.
constexpr int64_t kCaptureSequence = 1;

} // namespace

void CEkStreamingVideoSource::reportCaptureStatus(int32_t status, int32_t deviceIndex,
                                                  int64_t value)
{
    CEkPlatformEventHandler::postEvent(
        m_engine, new CEkStreamingStatusEvent(status, deviceIndex, value, CEkString()));
}

// Takes over the caller's reference to the device, without adding one, and drops the reference to
// the previous device. Null just clears it.
void CEkStreamingVideoSource::setCaptureDevice(IEkVideoCaptureDevice* device)
{
    IEkVideoCaptureDevice* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        old = std::exchange(m_captureDevice, device);
    }
    // Released after the lock is gone, because the last release can run the device's teardown, and
    // acquireCaptureDevice needs the same mutex.
    if (old)
        old->Release();
}

void CEkStreamingVideoSource::startCapture(const CEkVideoSourceStartCaptureEvent& start)
{
    stopRunning();
    // The factory is made on the first capture and kept for later ones. After a failure the
    // pointer is set back to null, so the next start tries again.
    if (!m_captureFactory &&
        EkFailed(CreateEmulatedCaptureDeviceFactory(gpu().resourceManager(), gpu().gpuAllocator(),
                                                    &m_captureFactory))) {
        m_captureFactory = nullptr;
        ekCritical("Failed to create emulated capture device!");
        reportCaptureStatus(EkStatusCaptureError, start.deviceIndex, EkErrCaptureDeviceOpen);
        return;
    }
    IEkVideoCaptureDevice* device = nullptr;
    const EkResult opened = m_captureFactory->createDevice(start.deviceIndex, this, &device);
    if (EkFailed(opened)) {
        CEkMessageLogger(true).critical("Failed to open %dth capture device! errno=%d",
                                        start.deviceIndex, opened);
        reportCaptureStatus(EkStatusCaptureError, start.deviceIndex, EkErrCaptureDeviceOpen);
        return;
    }
    // The reference from createDevice passes to the source here. Device and index are set before
    // the preview starts, since startCapturePreview works on m_captureDevice and clears both if it
    // fails.
    setCaptureDevice(device);
    m_captureIndex = start.deviceIndex;
    // A denominator of 0 means no aspect ratio was asked for, and the device then gets null.
    const SEkRational aspectRatio{start.aspectNum, start.aspectDen};
    startCapturePreview(start.deviceIndex, start.resolutionGrade, start.captureFlags,
                        start.fxDesc.desc(), start.aspectDen != 0 ? &aspectRatio : nullptr);
}

void CEkStreamingVideoSource::startBufferCapture(const CEkVideoSourceStartBufferCaptureEvent& start)
{
    stopRunning();
    IEkVideoCaptureDevice* device = nullptr;
    const EkResult created = CreateBufferCaptureDevice(
        gpu().resourceManager(), gpu().gpuAllocator(), gpu().hostAllocator(), this, &device);
    if (EkFailed(created)) {
        CEkMessageLogger(true).critical("Failed to open 0th capture device! errno=%d", created);
        reportCaptureStatus(EkStatusCaptureError, 0, EkErrCaptureDeviceOpen);
        return;
    }
    setCaptureDevice(device);
    m_captureIndex = start.deviceIndex;
    IEkBufferCaptureDevice* buffer = nullptr;
    if (EkFailed(device->QueryInterface(EkIID_IEkBufferCaptureDevice,
                                        reinterpret_cast<void**>(&buffer))) ||
        !buffer) {
        ekCritical("Failed to query buffer capture interface");
        return;
    }
    // The size and frame rate go to the device before the preview starts, because
    // startCapturePreview reads the resolution and rate back from it.
    buffer->configure(start.width, start.height, start.frameRate, start.sensorRotation,
                      start.flipHorizontally);
    // Drops just the reference from QueryInterface; m_captureDevice still holds the device.
    buffer->Release();
    startCapturePreview(start.deviceIndex, 0, start.captureFlags, nullptr, nullptr);
}

// Starts the device's preview, copies its formats into the source and switches the source to
// capture mode. On failure it posts the error itself and undoes the device, index and first-frame
// flag, so the callers need not look at the result.
bool CEkStreamingVideoSource::startCapturePreview(int32_t deviceIndex, int32_t resolutionGrade,
                                                  uint32_t captureFlags,
                                                  CEkStreamingCaptureFxDesc* desc,
                                                  const SEkRational* aspectRatio)
{
    m_firstFrameNeedsFx = (captureFlags & EkCaptureFirstFrameNeedsFx) != 0;
    const EkResult started =
        m_captureDevice->startPreview(resolutionGrade, EkVariantMap(), captureFlags, aspectRatio);
    // A device that is not initialized yet does not count as a failure: the capture goes on and is
    // marked as self-scheduled below.
    if (EkFailed(started) && started != EkErrCaptureNotInitialized) {
        reportCaptureStatus(EkStatusCaptureError, deviceIndex, EkErrCaptureDeviceOpen);
        // Closed while the pointer is still held, since setCaptureDevice(nullptr) gives up the
        // source's reference.
        m_captureDevice->close();
        setCaptureDevice(nullptr);
        m_captureIndex = -1;
        m_firstFrameNeedsFx = false;
        return false;
    }
    m_captureSelfScheduled =
        started == EkErrCaptureNotInitialized || (captureFlags & EkCaptureSelfScheduled);
    m_captureDevice->getPreviewResolution(&m_resolution);
    m_captureDevice->getFrameRate(&m_captureFrameRate);
    m_captureDevice->getAudioResolution(&m_captureAudio);
    // onVideoFrameCaptured accepts frames only in this mode and while not stopped.
    m_mode = EkVideoSourceCapture;
    m_stopped = false;
    // The lowest possible value lets the first frame carry any timestamp without being logged as
    // going back.
    m_lastCaptureTimestamp = INT64_MIN;
    // Without a description the changed flag is left alone, so a capture whose first frame needs
    // effects keeps dropping frames until changeCaptureFxDesc is called.
    if (desc)
        changeCaptureFxDesc(desc);
    CEkPlatformEventHandler::postEvent(
        m_engine, new CEkStreamingCapturePreviewResEvent(deviceIndex, m_resolution));
    postCaptureCaps(deviceIndex);
    reportCaptureStatus(EkStatusCapturePreviewStarted, deviceIndex, 0);
    return true;
}

// Stores the description for the next frame, where ensureCaptureTimeline rebuilds the timeline
// from it. Null is a change too: it leads to a timeline with the capture clip alone.
void CEkStreamingVideoSource::changeCaptureFxDesc(CEkStreamingCaptureFxDesc* desc)
{
    // The new reference is added before the old one is dropped, so passing the description already
    // held cannot destroy it.
    if (desc)
        desc->addRef();
    if (m_captureDesc)
        m_captureDesc->release();
    m_captureDesc = desc;
    m_captureDescChanged = true;
}

// Turns one device frame into a render request plus the source frame that feeds it, then decodes
// the file clips for the same moment. Paths that drop the frame call returnCredit before leaving.
void CEkStreamingVideoSource::onVideoFrameCaptured(IEkVideoFrame* frame, int32_t)
{
    if (m_mode != EkVideoSourceCapture || m_stopped || !frame) {
        returnCredit();
        return;
    }
    const int64_t timestamp = frame->GetTimestamp();
    // A step back is logged but the frame is still used, and its time becomes the new reference.
    // After 100, a frame at 80 is logged, and one at 90 after it is not.
    if (timestamp < m_lastCaptureTimestamp)
        ekCritical("Capture timestamp go back!!!");
    m_lastCaptureTimestamp = m_nextTime = timestamp;
    if (!ensureCaptureTimeline(timestamp)) {
        returnCredit();
        return;
    }
    // Tested after ensureCaptureTimeline, because that call clears the flag when it takes up a
    // changed description. Tested earlier, the first frame with effects would be dropped too.
    if (m_firstFrameNeedsFx) {
        ekWarning("drop no fx Frame, when it must be has fx on frist frame!");
        returnCredit();
        return;
    }
    // This number ties together the render request, the captured frame and the overlay frames
    // decoded below, so the three must use the same one.
    const int64_t streamingNumber = m_streamingCounter++;
    auto* operation = new SEkStreamingOperation;
    operation->setTimeline(m_captureTimeline);
    operation->topLevel = true;
    operation->streamingNumber = streamingNumber;
    operation->sequenceNumber = kCaptureSequence;
    // The pseudo timeline starts at a capture timestamp, so device times serve as timeline times
    // without conversion.
    operation->streamTime = timestamp;
    // The prepared capture frame rides on the output of a sub-state 3 recording.
    if (m_engineRecordingInSubState3)
        operation->requestFlags = EkRequestSeekCapturedContext;
    operation->targetId = int32_t(m_engine->targetId());
    operation->resolution = m_resolution;
    operation->halfFloatGain = sdrToHdrGain();
    m_engine->submitFrameRequest(operation);

    EkAttachSyncObjectToVideoFrame(frame);
    auto* description =
        new CEkSourceVideoFrameDesc(false, false, m_captureTrackIndex, kCaptureSequence);
    description->flags |= EkSourceFrameNeedsConversion;
    description->backgroundColor[0] = description->backgroundColor[1] =
        description->backgroundColor[2] = 0.0f;
    description->backgroundColor[3] = 1.0f;
    m_engine->submitSourceFrame(frame, streamingNumber, timestamp, timestamp, description);
    description->release();
    decodeCaptureOverlayClips(timestamp, streamingNumber);
    applyCaptureOrientationVariants();
}

// Makes the timeline fit the current description. A pending change rebuilds it, an existing one
// just moves to the new time, and a missing one is built without a description. False means this
// frame cannot be rendered.
bool CEkStreamingVideoSource::ensureCaptureTimeline(int64_t time)
{
    if (m_captureDescChanged) {
        // Cleared before building, so a description is tried once. If its timeline cannot be
        // built, this frame is dropped and the next one gets a timeline without the description.
        m_captureDescChanged = false;
        m_firstFrameNeedsFx = false;
        dropCaptureTimeline();
        if (m_captureDesc) {
            // The member's reference moves to the local, which releases it after the build; a
            // later changeCaptureFxDesc then finds null and does not release it again.
            CEkStreamingCaptureFxDesc* desc = std::exchange(m_captureDesc, nullptr);
            m_captureTimeline = buildCaptureTimeline(desc, time);
            desc->release();
            if (!m_captureTimeline) {
                m_captureTrackIndex = 0;
                return false;
            }
        }
    }
    else if (m_captureTimeline) {
        m_captureTimeline->setCurrentStreamTime(time);
        return true;
    }
    // Reached with no timeline either on the first frame or after a change to a null description.
    if (!m_captureTimeline)
        m_captureTimeline = buildCaptureTimeline(nullptr, time);
    const CEkStreamingClip* capture =
        m_captureTimeline ? m_captureTimeline->findClipByPath(CEkString(kCaptureClipPath), true)
                          : nullptr;
    if (!capture || !capture->ownerTrack) {
        dropCaptureTimeline();
        return false;
    }
    // The index depends on the description: underlay clips take the track before it, so the
    // capture clip is on track 1 with them and on track 0 without.
    m_captureTrackIndex = capture->ownerTrack->index;
    const size_t tracks = m_captureTimeline->videoTracks().size();
    // States past the new track count are reset before resize cuts them off. Going from 3 tracks
    // to 1, states 1 and 2 are reset and then removed.
    for (size_t index = tracks; index < m_captureTracks.tracks.size(); ++index)
        resetTrackState(m_captureTracks.tracks[index]);
    m_captureTracks.tracks.resize(tracks);
    return true;
}

// Sized by m_resolution, so startCapturePreview must have read the preview resolution before the
// first frame builds a timeline.
std::unique_ptr<CEkEngineTimeline>
CEkStreamingVideoSource::newCaptureTimelineDesc(CEkStreamingCaptureFxDesc*)
{
    return std::make_unique<CEkEngineTimeline>(
        m_resolution, SEkRational{30, 1}, EkVideoAspectRatioFlag(m_resolution), 44100, 2, nullptr);
}

namespace {

// The list's clips one after the other from `start`, the last one to `end`.
void addCaptureClipList(CEkEngineTimeline& description,
                        const std::vector<CEkStreamingCaptureFxDesc::SClip>& clips, int64_t start,
                        int64_t end)
{
    // An empty list adds no track, which keeps the track numbers of the lists and the capture clip
    // without gaps.
    if (clips.empty())
        return;
    const uint32_t track = description.appendVideoTrack(nullptr, false);
    int64_t in = start;
    for (size_t index = 0; index < clips.size(); ++index) {
        const bool last = index + 1 == clips.size();
        // The last clip ignores its own duration and fills the rest. Durations 40 and 60 from 1000
        // with end 5000 give 1000 to 1040 and 1040 to 5000. If earlier clips already run past the
        // end, the last one still gets a length of 1.
        const int64_t out = last ? std::max(end, in + 1) : in + clips[index].duration;
        description.addVideoClip(track, clips[index].path, in, out, 0, out - in, false, nullptr,
                                 last ? 2 : -1);
        in = out;
    }
}

} // namespace

// Lays out the tracks from bottom to top as underlay, capture and overlay, then creates the
// streaming timeline from that layout. The caller owns the reference returned, which
// dropCaptureTimeline releases, and must handle null.
CEkStreamingTimeline* CEkStreamingVideoSource::buildCaptureTimeline(CEkStreamingCaptureFxDesc* desc,
                                                                    int64_t time)
{
    // The length is 30 × 86,400 seconds × 1,000,000, so time is in microseconds here.
    const int64_t end = time + kCaptureTimelineLength;
    std::unique_ptr<CEkEngineTimeline> description = newCaptureTimelineDesc(desc);
    if (desc) {
        // The description is told the range its timeline covers before the timeline is created and
        // gets it as callback object.
        desc->rangeStart = time;
        desc->rangeEnd = end;
        desc->currentTime = time;
        addCaptureClipList(*description, desc->underlayClips, time, end);
    }
    const uint32_t track = description->appendVideoTrack(nullptr, false);
    description->addVideoClip(track, CEkString(kCaptureClipPath), time, end, 0,
                              kCaptureTimelineLength, false, nullptr, -1);
    if (desc)
        addCaptureClipList(*description, desc->overlayClips, time, end);
    CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(description.get());
    if (timeline && desc)
        timeline->attachCallbackObject(desc);
    return timeline;
}

void CEkStreamingVideoSource::dropCaptureTimeline()
{
    if (!m_captureTimeline)
        return;
    // Preloading is cancelled and the track states are reset while the timeline is still alive,
    // because a state refers to a clip of it.
    m_preloader->cancel();
    resetCaptureTrackStates();
    std::exchange(m_captureTimeline, nullptr)->release();
}

void CEkStreamingVideoSource::resetCaptureTrackStates()
{
    for (SEkVideoTrackReaderState& state : m_captureTracks.tracks)
        resetTrackState(state);
}

// Produces the frames of the file-based clips, both under and over the capture, for one capture
// time.
void CEkStreamingVideoSource::decodeCaptureOverlayClips(int64_t time, int64_t streamingNumber)
{
    for (SEkVideoTrackReaderState& state : m_captureTracks.tracks) {
        // The out point is exclusive: a clip ending at 1040 is still kept at 1039 and its state is
        // reset at 1040.
        if (state.clip && state.clip->effectiveOut <= time)
            resetTrackState(state);
    }
    std::vector<CEkStreamingClip*> clips;
    m_captureTimeline->getVideoSectionClips(time, &clips);
    // Clips such as ":capture" have no file to decode; the capture frame itself was submitted by
    // onVideoFrameCaptured.
    clips.erase(std::remove_if(clips.begin(), clips.end(),
                               [](const CEkStreamingClip* clip) {
                                   return clip->filePath.startsWith(CEkString(":"));
                               }),
                clips.end());
    prepareTrackStates(m_captureTracks, clips, time, false, false);
    for (const CEkStreamingClip* clip : clips) {
        // A clip without a track gets -1 and is skipped. The stop flag is read again for each
        // clip, so a stop takes effect between two decodes.
        const int32_t track = clip->ownerTrack ? clip->ownerTrack->index : -1;
        if (track < 0 || size_t(track) >= m_captureTracks.tracks.size() || stopFlag())
            continue;
        std::vector<NestedRequest> nested;
        produceClipFrame(m_captureTracks.tracks[size_t(track)], clip, track, time, streamingNumber,
                         kCaptureSequence, &nested);
        // Each nested request gathered holds a timeline reference, which is given up here.
        for (const NestedRequest& request : nested)
            request.timeline->release();
    }
}

// Ends the recording while the device is still there, then shuts the device down and clears the
// capture state. Without a device no stopped status is posted, but the rest is still cleared.
void CEkStreamingVideoSource::stopCapture()
{
    stopRecording(true, true);
    if (m_captureDevice) {
        m_captureDevice->stopPreview();
        m_captureDevice->close();
        setCaptureDevice(nullptr);
        // Must come before m_captureIndex is set to -1, since the status names the device that
        // stopped.
        reportCaptureStatus(EkStatusCaptureStopped, m_captureIndex, 0);
    }
    m_captureIndex = -1;
    changeCaptureFxDesc(nullptr);
    // changeCaptureFxDesc has just set this flag. Left set, it would make the next capture's first
    // frame look like a description change and clear m_firstFrameNeedsFx too early.
    m_captureDescChanged = false;
    m_captureAssets.clear();
    // Comes before the states are cleared, because dropping the timeline resets each of them and
    // would find none in an empty list.
    dropCaptureTimeline();
    m_captureTracks.tracks.clear();
}
