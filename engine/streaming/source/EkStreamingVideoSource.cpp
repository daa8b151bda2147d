/*
 * Drives the video source from its events: componentEvent turns each one into a playback, seek,
 * capture or recording call, after applying the queued timeline changes so that handlers see
 * current track states. Those states are kept by timeline id, one per video track, and hold what a
 * track is reading. Readers come from two pools, web for playlists and software for other paths,
 * through openVideoReader, and go back through releaseVideoReader. Shutdown passes through
 * stopRunning, which both stopWork and the destructor call and which does its work once per run.
 */
#include "engine/streaming/source/EkStreamingVideoSource.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThreadPool.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/media/web/EkWebVideoReader.h"
#include "engine/project/EkClipCallback.h"
#include "engine/render/api/XraContext.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/source/EkVideoSourceCaptureControlEvents.h"
#include "engine/streaming/source/EkVideoSourceImages.h"
#include "engine/streaming/source/EkVideoSourcePreloader.h"

namespace {

// Reclaim flags of event 2000 that the source reads.
constexpr uint32_t kReclaimTrimWorker = 0x1;
constexpr uint32_t kVideoSourceReclaimIdleReaders = 0x2;

// The engine's web reader count.
constexpr int32_t kWebReaderCapacity = 24;

} // namespace

CEkStreamingVideoSource::CEkStreamingVideoSource(CEkStreamingEngine* engine,
                                                 EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "video source", std::move(glParams), EkFramePoolVideoSource,
                               (engine->flags() & EkEngineFlagPlaybackDepth3) != 0),
      m_softwarePool("software", EkSoftwareVideoReaderCapacity()),
      m_webPool("web", kWebReaderCapacity), m_images(new CEkVideoSourceImages(this)),
      m_preloader(new CEkVideoSourcePreloader(this))
{
}

// Teardown runs from users to providers: the run is stopped, the states that refer to readers go,
// then the idle readers. What the pools still count as in use after that was never given back, and
// is logged without holding up the destruction.
CEkStreamingVideoSource::~CEkStreamingVideoSource()
{
    // Stopping cancels the preloader's batch: it must still be there.
    stopRunning();
    // The preloader and the image side both work through this object and its pools, so the
    // preloader goes while the pools and images are intact, and the images outlive the decode
    // threads.
    m_preloader.reset();
    m_timelineStates.clear();
    m_softwarePool.clearIdle();
    m_webPool.clearIdle();
    m_images->evictImageReaders(-1);
    for (const CEkVideoReaderPool* pool : {&m_softwarePool, &m_webPool}) {
        if (pool->inUseCount() != 0)
            ekCritical("There are still %d %s video file readers used by user!", pool->inUseCount(),
                       pool->kind());
    }
    // Counted after the eviction above, so a number other than zero means image readers that the
    // eviction could not drop.
    if (const int32_t images = m_images->cachedCount())
        ekCritical("There are still %d image file readers used by user!", images);
    m_decodePool.reset();
    if (m_captureFactory)
        m_captureFactory->Release();
    if (m_fadeEffect)
        m_fadeEffect->Release();
    m_images.reset();
}

void CEkStreamingVideoSource::initialise()
{
    // The base comes first: the image side is then set up with the engine's texture size limit and
    // web reader manager.
    CEkStreamingGpuComponent::initialise();
    m_images->initialise(m_engine->graphics().maxTextureSize, m_engine->webReaderManager());
    // Replaces the -1.0 the member starts with.
    m_fastSpeedBase = 4.0;
}

float CEkStreamingVideoSource::sdrToHdrGain() const
{
    // The engine reports no high-dynamic-range support, so nothing is
    // uploaded as half float and no gain applies.
    return 1.0f;
}

void CEkStreamingVideoSource::reportStatus(int32_t status, int64_t value, const CEkString& text)
{
    CEkPlatformEventHandler::postEvent(m_engine,
                                       new CEkStreamingStatusEvent(status, 0, value, text));
}

void CEkStreamingVideoSource::reportUnopenableSource(const CEkString& path)
{
    reportStatus(EkStatusPlaybackException, 0, path);
    m_engine->notifyStreamingError(kEkStreamingErrorOpen, path);
}

void CEkStreamingVideoSource::componentEvent(CEkEvent* event)
{
    applyTimelineChanges();
    // Taken once, before the switch. Step, next-frame and output-delay events depend on it, so one
    // that was posted before a stop and arrives after it does nothing. Start and seek test the GPU
    // instead, because they have to work on a source that is still stopped, which is also its
    // initial state.
    const bool running = gpuReady() && !m_stopped && !stopFlag();
    switch (event->type()) {
    case EkVideoSourceStartPlaybackEventType:
        if (gpuReady())
            startPlayback(*static_cast<CEkVideoSourceStartPlaybackEvent*>(event));
        else
            reportStatus(EkStatusPlaybackNotStarted, 0, CEkString());
        break;
    case EkVideoSourcePauseEventType:
        if (!gpuReady())
            reportStatus(EkStatusPlaybackNotStarted, 0, CEkString());
        else if (m_mode == EkVideoSourcePlayback)
            m_paused = true;
        // Pausing only raises the flag; the timeline, the position and the readers stay as they
        // are for the resume.
        break;
    case EkVideoSourceResumeEventType:
        if (!gpuReady()) {
            reportStatus(EkStatusPlaybackNotStarted, 0, CEkString());
        }
        else if (m_mode == EkVideoSourcePlayback && m_paused) {
            // A step is posted only on leaving a pause, so a second resume in a row adds no second
            // step event to the queue.
            m_paused = false;
            CEkObject::postEvent(this, new CEkEvent(EkVideoSourcePlaybackStepEventType));
        }
        break;
    case EkVideoSourceSeekEventType:
        // The event is just a wake-up: the request itself waits in m_seeks, where seekTimeline put
        // it. With the stop flag raised the request is left there, and stopWork deals with it.
        if (!gpuReady())
            reportStatus(EkStatusSeekBeforeReady, 0, CEkString());
        else if (!stopFlag())
            processSeek();
        break;
    case EkVideoSourcePlaybackStepEventType:
        if (running && m_mode == EkVideoSourcePlayback)
            playbackStep();
        break;
    case EkVideoSourceNextFrameEventType:
        // The same event serves both modes and the mode picks the handler; in capture mode it is
        // ignored.
        if (running && m_mode == EkVideoSourcePlayback)
            playbackStep();
        else if (running && m_mode == EkVideoSourceSeek)
            processSeek();
        break;
    case EkVideoSourceStartCaptureEventType: {
        auto* start = static_cast<CEkVideoSourceStartCaptureEvent*>(event);
        if (gpuReady())
            startCapture(*start);
        else
            reportCaptureStatus(EkStatusCaptureError, start->deviceIndex, EkErrCaptureDeviceOpen);
        break;
    }
    case EkVideoSourceStartBufferCaptureEventType:
        if (gpuReady())
            startBufferCapture(*static_cast<CEkVideoSourceStartBufferCaptureEvent*>(event));
        else
            reportCaptureStatus(EkStatusCaptureError, 0, EkErrCaptureDeviceOpen);
        break;
    case EkVideoSourceStartRecordingEventType:
        if (gpuReady())
            startRecording(*static_cast<CEkVideoSourceStartRecordingEvent*>(event));
        else
            reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
        // No break
        break;
    case EkVideoSourceStopRecordingEventType:
        // Needs no GPU check, unlike the start. The false marks a stop that was asked for, as
        // opposed to the source's own, so the event decides whether to wait for the file.
        stopRecording(false, static_cast<CEkVideoSourceStopRecordingEvent*>(event)->waitsForFile);
        break;
    case EkVideoSourceChangeCaptureFxDescEventType:
        changeCaptureFxDesc(
            static_cast<CEkVideoSourceChangeCaptureFxDescEvent*>(event)->fxDesc.desc());
        break;
    case EkVideoSourceCaptureAssetsEventType:
        m_captureAssets = static_cast<CEkVideoSourceCaptureAssetsEvent*>(event)->assets;
        break;
    case EkVideoSourceStartAutoFocusEventType:
    case EkVideoSourceCancelAutoFocusEventType:
    case EkVideoSourceSetZoomLevelEventType:
    case EkVideoSourceSetFlashModeEventType:
    case EkVideoSourceSetTorchEventType:
    case EkVideoSourceSetWhiteBalanceModeEventType:
    case EkVideoSourceSetExposureCompensationEventType:
    case EkVideoSourceSetExposurePointEventType:
    case EkVideoSourceSetOrientationEventType:
        // These events share one base class, and applyCaptureControl tells them apart; a new
        // control event has to derive from that base to be listed here.
        applyCaptureControl(*static_cast<CEkVideoSourceCaptureControlEvent*>(event));
        break;
    case EkVideoSourceOutputDelayEventType:
        if (running && m_mode == EkVideoSourcePlayback) {
            auto* delay = static_cast<CEkVideoSourceVideoOutputDelayEvent*>(event);
            skipForOutputDelay(delay->delay, delay->outputTime);
        }
        break;
    default:
        break;
    }
}

// A stop still serves the newest seek, so the last position asked for is not lost. The flags are
// not read: every stop takes the same path.
void CEkStreamingVideoSource::stopWork(uint32_t)
{
    applyTimelineChanges();
    // The queue is handled directly below, so seek events still posted would only arrive after the
    // stop.
    CEkObject::removePostedEvents(this, EkVideoSourceSeekEventType);
    {
        std::lock_guard<std::mutex> lock(m_seekMutex);
        // Older requests are dropped from the front. With seeks to 1000 and 2000 waiting, only the
        // one to 2000 remains and is processed.
        while (m_seeks.size() > 1)
            m_seeks.pop_front();
    }
    if (gpuReady() && !m_seeks.empty())
        processSeek();
    stopRunning();
}

// The two flags are independent and may come together; the render context's cached resources are
// released on each call, whatever the flags, if there is a context.
void CEkStreamingVideoSource::reclaim(uint32_t flags)
{
    if (flags & kVideoSourceReclaimIdleReaders)
        releaseIdleReaders();
    if (flags & kReclaimTrimWorker)
        mutableGpu().trimCaches();
    if (CXraContext* context = gpu().renderContext())
        context->ReleaseCachedResources();
}

void CEkStreamingVideoSource::stopRunning()
{
    // Lets stopWork and the destructor both call this: the second call finds the source stopped
    // and returns.
    if (m_stopped)
        return;
    // The preloader is cancelled before the track states are reset, so its batch is not left
    // working while the readers are taken back.
    m_preloader->cancel();
    if (m_mode == EkVideoSourceCapture)
        stopCapture();
    m_timelineId = 0;
    m_startTime = m_nextTime = m_endTime = 0;
    m_frameIndex = 0;
    {
        std::lock_guard<std::mutex> lock(m_seekMutex);
        // Seeks queued but not yet processed are discarded with the run; stopWork has processed
        // the newest one by this point if the GPU was ready.
        m_seeks.clear();
    }
    if (m_timeline)
        std::exchange(m_timeline, nullptr)->release();
    if (m_timeMap)
        std::exchange(m_timeMap, nullptr)->release();
    resetAllTrackStates();
    m_stopped = true;
    m_paused = false;
}

void CEkStreamingVideoSource::addEngineTimeline(uint32_t timelineId)
{
    m_timelineChanges.add(timelineId);
}

void CEkStreamingVideoSource::removeEngineTimeline(uint32_t timelineId)
{
    m_timelineChanges.remove(timelineId);
}

void CEkStreamingVideoSource::applyTimelineChanges()
{
    // Runs at the head of componentEvent and stopWork. Track states have to be reset through the
    // callback, since simply erasing them would not go through resetTrackState.
    m_timelineChanges.applyTo(m_timelineStates,
                              [this](SEkVideoTrackReaderState& state) { resetTrackState(state); });
}

// Creates the entry for an id not seen before and fits it to the timeline's track count. The
// resize can move the states, so pointers from trackState and references to single tracks must not
// be kept across this call.
SEkVideoSourceTimelineState&
CEkStreamingVideoSource::timelineState(uint32_t timelineId, const CEkStreamingTimeline* timeline)
{
    SEkVideoSourceTimelineState& state = m_timelineStates[timelineId];
    const size_t tracks = timeline->videoTracks().size();
    // Surplus states are reset before the resize destroys them: with three states and a timeline
    // now of two tracks, index 2 is reset and then dropped. When tracks were added the loop does
    // not run.
    for (size_t index = tracks; index < state.tracks.size(); ++index)
        resetTrackState(state.tracks[index]);
    state.tracks.resize(tracks);
    return state;
}

SEkVideoTrackReaderState* CEkStreamingVideoSource::trackState(uint32_t timelineId,
                                                              int32_t trackIndex)
{
    // Uses find, because indexing the map would create an entry for an unknown id.
    const auto found = m_timelineStates.find(timelineId);
    if (found == m_timelineStates.end() || trackIndex < 0 ||
        size_t(trackIndex) >= found->second.tracks.size())
        return nullptr;
    return &found->second.tracks[size_t(trackIndex)];
}

void CEkStreamingVideoSource::resizeTrackStates()
{
    for (auto& entry : m_timelineStates) {
        // A timeline the engine does not find keeps its states as they are; a queued removal is
        // what drops them. The ids come from the map itself, so the lookup inside timelineState
        // inserts nothing during the loop.
        if (CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(entry.first))
            timelineState(entry.first, timeline);
    }
}

void CEkStreamingVideoSource::resetAllTrackStates()
{
    for (auto& entry : m_timelineStates) {
        for (SEkVideoTrackReaderState& state : entry.second.tracks)
            resetTrackState(state);
    }
}

CEkVideoReaderPool& CEkStreamingVideoSource::poolForPath(const CEkString& path)
{
    return EkIsPlaylistPath(path) ? m_webPool : m_softwarePool;
}

bool CEkStreamingVideoSource::ensureReaderFactories()
{
    // A factory set from outside before the first use is kept.
    if (!m_factoriesTried && !m_softwarePool.factory()) {
        // Set before the attempt, so a failure is not retried: later calls skip the block and
        // answer false while the software pool has no factory.
        m_factoriesTried = true;
        CEkWebReaderManager* web = m_engine->webReaderManager();
        IEkVideoFileReaderFactory* factory = nullptr;
        if (EkFailed(CreateFFmpegVideoReaderFactory(gpu().resourceManager(), 0,
                                                    m_engine->interruption(), web, &factory)))
            ekCritical("CreateFFmpegVideoReaderFactory() failed!");
        m_softwarePool.setFactory(factory);
        // Gives up the reference the create call returned; from here on the factory is reached
        // through the pool.
        if (factory)
            factory->Release();
        // Cleared because the web call's result is judged by this pointer alone: still null means
        // failure.
        factory = nullptr;
        const bool singleThread = m_engine->flags() & EkEngineFlagSingleThreadWebDecode;
        if (!m_webPool.factory()) {
            EkCreateWebVideoReaderFactory(web, gpu().resourceManager(), singleThread, &factory);
            if (!factory)
                ekCritical("EkCreateWebVideoReaderFactory() failed!");
            m_webPool.setFactory(factory);
            if (factory)
                factory->Release();
        }
    }
    // Only the software factory decides the answer. Without the web one, other files still open,
    // and a playlist gets null from acquireVideoReader.
    return m_softwarePool.factory() != nullptr;
}

IEkVideoFileReader* CEkStreamingVideoSource::openVideoReader(const CEkStreamingClip* clip,
                                                             bool hostFrames)
{
    if (!ensureReaderFactories())
        return nullptr;
    SEkAVFileInfo info;
    // File information is taken from the clip's callback, and not for clips on an auxiliary track.
    // Without it the reader is created with null information and the clip is not tested for being
    // fast.
    const bool haveInfo =
        clip->callback && !clip->isOnAuxiliaryTrack() && clip->callback->getAVFileInfo(&info);
    return acquireVideoReader(clip, poolForPath(clip->filePath), haveInfo ? &info : nullptr,
                              hostFrames);
}

IEkVideoFileReader* CEkStreamingVideoSource::acquireVideoReader(const CEkStreamingClip* clip,
                                                                CEkVideoReaderPool& pool,
                                                                const SEkAVFileInfo* info, bool)
{
    // Every reader of this system delivers host-memory frames, so an idle
    // reader serves a clip that needs them as well.
    if (IEkVideoFileReader* idle = pool.takeIdle(clip->filePath))
        return idle;
    // A missing factory or a full pool gives null without a report, since neither says anything
    // about the file; a failed creation below is reported and can end an export.
    if (!pool.factory() || !pool.makeRoom())
        return nullptr;
    EkVariantMap options;
    options[CEkString(EkReaderOptionKeepHighBitDepth)] = CEkVariant(true);
    if (SEkClipCallback* callback = clip->callback) {
        int32_t keyInterval = 0;
        // A fast clip takes its key interval from the file's largest group of pictures, any other
        // clip from the callback's own value. If the extra information cannot be had the interval
        // stays 0 and the option is left out; a largest group of 30 sets it to 30. Idle readers
        // returned above keep the options they were created with.
        if (info && isFastClip(clip, info->videoStreamInfo.width, info->videoStreamInfo.height)) {
            CEkUnknownRef<IEkAVFileExtraInfo> extra;
            if (callback->getKeyframeInfo(true, extra.receive()) && extra)
                keyInterval = extra->GetMaxGopSize();
        }
        else {
            keyInterval = callback->getKeyframeInterval();
        }
        if (keyInterval > 0)
            options[CEkString(EkReaderOptionKeyInterval)] = CEkVariant(keyInterval);
    }
    IEkVideoFileReader* reader = nullptr;
    const EkResult result =
        pool.factory()->CreateReader(clip->filePath, options, this, info, &reader);
    // A success code with no reader counts as a failure too.
    if (EkFailed(result) || !reader) {
        // Readers answer a file they cannot open with a code of their own
        // choosing, a missing file among them: each is a source the
        // timeline cannot show.
        reportUnopenableSource(clip->filePath);
        ekCritical("Failed to create software video file reader for %s",
                   clip->filePath.toUtf8().constData());
        return nullptr;
    }
    // Registered so that releaseVideoReader can find the reader's pool and the destructor can
    // count it if it is not returned.
    pool.addInUse(clip->filePath, reader);
    return reader;
}

void CEkStreamingVideoSource::releaseVideoReader(IEkVideoFileReader* reader)
{
    // The caller need not know the pool: the software pool answers false for a reader it does not
    // hold, and the web pool is tried next. Null is ignored.
    if (reader && !m_softwarePool.release(reader))
        m_webPool.release(reader);
}

// Readers in use are left alone, so this can run during playback; a clip opened later may have to
// create its reader again.
void CEkStreamingVideoSource::releaseIdleReaders()
{
    m_softwarePool.clearIdle();
    m_webPool.clearIdle();
    m_images->evictImageReaders(-1);
}
