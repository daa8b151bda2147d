// The state manager's requests: their checks, how they wait for a stop and
// what running each one starts.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <cmath>

namespace {

constexpr int64_t kAudioBlockSamples = 1024;

// The start moved back to a whole audio block of the rate.
int64_t alignToAudioBlock(int64_t start, int sampleRate)
{
    // Without a usable rate there are no blocks to align to, and the division below would fail.
    if (sampleRate <= 0)
        return start;
    int64_t samples = std::llround(double(start) * sampleRate / 1000000.0);
    // At 48000 Hz a start of 1000000 is 48000 samples; 896 are cut to leave 46 blocks, or 47104
    // samples, and the result is 981333. Aligning that value again gives the same result, because
    // the conversion rounds instead of truncating.
    samples -= samples % kAudioBlockSamples;
    return std::llround(double(samples) * 1000000.0 / sampleRate);
}

// The video source's flags of an export.
uint32_t exportSourceFlags(uint32_t compileFlags)
{
    // The first match wins: flags 0x8100 give 96, 0x8000 gives 2112 and 0 gives 64.
    if (compileFlags & EkCompileSourceFlags96)
        return 96;
    if (compileFlags & EkCompileSourceFlags2112)
        return 2112;
    return 64;
}

bool refuse(const char* message)
{
    // The message is passed as an argument, not as the format, so a percent sign in it is printed
    // as it stands.
    ekCritical("%s", message);
    return false;
}

const char* const kStoppingRefusal =
    "You can't seek timeline while streaming engine is being stopped!";

} // namespace

CEkStreamingEngineStateManager::PlaybackTimelineRequest::PlaybackTimelineRequest(
    uint32_t timelineId, CEkTimeRemap* timeMap)
    : BaseRequest(Playback, timelineId), timeMap(timeMap)
{
    // The request can outlive the caller's own reference while it waits for a stop to end.
    if (timeMap)
        timeMap->addRef();
}

CEkStreamingEngineStateManager::PlaybackTimelineRequest::~PlaybackTimelineRequest()
{
    if (timeMap)
        timeMap->release();
}

CEkStreamingTimeline* CEkStreamingEngineStateManager::registeredTimeline(uint32_t timelineId) const
{
    // Runs once when a request is checked and again when it is processed. A request keeps only the
    // id, and its timeline may be gone by the time an asynchronous stop has finished.
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(timelineId);
    if (!timeline)
        CEkMessageLogger().critical() << "Invalid timeline id=" << int64_t(timelineId);
    return timeline;
}

bool CEkStreamingEngineStateManager::PrepareFileWriter(uint32_t timelineId, int64_t start,
                                                       int64_t end, const CEkString& path,
                                                       const SEkVideoResolution& resolution,
                                                       const SEkRational& frameRate,
                                                       const EkVariantMap& configuration,
                                                       uint32_t compileFlags)
{
    // Only the synchronous part of a stop refuses here. During an asynchronous stop the request is
    // accepted and waits, so true means submitted, not started.
    if (m_stopping)
        return refuse("You can't compile timeline while streaming engine is being stopped!");
    // processCompile() uses the writer without a null check, so it has to exist before any request
    // is submitted. This happens even if a check below then refuses the request.
    m_engine->ensureFileWriter();
    if (path.isEmpty())
        return refuse("Empty AV file path!");
    CEkStreamingTimeline* timeline = registeredTimeline(timelineId);
    if (!timeline)
        return false;
    // Aligned before the checks, so they and the request see the start that is really exported,
    // which may be slightly earlier than the one asked for.
    start = alignToAudioBlock(start, timeline->timelineAudioResolution().sampleRate);
    if (start < 0 || start >= timeline->duration())
        return refuse("start time out of bound!");
    if (start >= end)
        return refuse("end time is less than or equal to start time!");
    auto request = std::make_unique<CompileTimelineRequest>(timelineId);
    request->start = start;
    // The start lies before both the end and the duration, so the clamped range can't become
    // empty. With a duration of 10000000, an end of 12000000 becomes 10000000.
    request->end = std::min(end, timeline->duration());
    request->path = path;
    request->resolution = resolution;
    request->frameRate = frameRate;
    request->configuration = configuration;
    request->compileFlags = compileFlags;
    submitRequest(std::move(request));
    return true;
}

bool CEkStreamingEngineStateManager::playbackTimeline(uint32_t timelineId, int64_t start,
                                                      int64_t end, uint32_t targetId,
                                                      const SEkVideoResolution& resolution,
                                                      uint32_t preload, CEkTimeRemap* timeMap,
                                                      uint32_t playbackFlags)
{
    if (m_stopping)
        return refuse(kStoppingRefusal);
    CEkStreamingTimeline* timeline = registeredTimeline(timelineId);
    if (!timeline)
        return false;
    const int64_t duration = timeline->duration();
    if (duration <= 0)
        return refuse("Timeline is empty!");
    // The last valid start is just below the duration, unlike in seekTimeline(), which also
    // accepts the duration itself.
    if (start < 0 || start >= duration)
        return refuse("start time out of bound!");
    // Any negative end selects the whole rest of the timeline. An end of 0 counts as a real
    // position and is refused, as no valid start lies before it.
    if (end >= 0) {
        if (start >= end)
            return refuse("end time is less than or equal to start time!");
        end = std::min(end, duration);
    }
    else {
        end = duration;
    }
    auto request = std::make_unique<PlaybackTimelineRequest>(timelineId, timeMap);
    request->start = start;
    request->end = end;
    request->targetId = targetId;
    request->resolution = resolution;
    request->preload = preload;
    request->playbackFlags = playbackFlags;
    submitRequest(std::move(request));
    return true;
}

bool CEkStreamingEngineStateManager::seekTimeline(uint32_t timelineId, int64_t time,
                                                  uint32_t targetId,
                                                  const SEkVideoResolution& resolution,
                                                  uint32_t seekFlags)
{
    if (m_stopping)
        return refuse(kStoppingRefusal);
    CEkStreamingTimeline* timeline = registeredTimeline(timelineId);
    if (!timeline)
        return false;
    if (time < 0 || time > timeline->duration())
        return refuse("timestamp out of bound!");
    auto request = std::make_unique<SeekTimelineRequest>(timelineId);
    request->time = time;
    request->targetId = targetId;
    request->resolution = resolution;
    request->seekFlags = seekFlags;
    submitRequest(std::move(request));
    return true;
}

void CEkStreamingEngineStateManager::submitRequest(std::unique_ptr<BaseRequest> request)
{
    const uint32_t state = m_engine->state();
    const bool seek = request->kind == BaseRequest::Seek;
    // In the synchronous mode, a seek during seeking runs without a stop. A seek in the stopped
    // state does reach stopSync(), which returns at once because there is nothing to stop.
    if (!(m_engine->flags() & EkEngineFlagAsyncStop)) {
        if (state != (seek ? EkStreamingEngineSeeking : EkStreamingEngineStopped))
            stopSync(0, false);
        runRequest(std::move(request));
        return;
    }
    if (m_asyncStopRunning) {
        // Only the newest request survives: one that was already waiting is destroyed without
        // being run, though its own call returned true.
        m_pendingRequest = std::move(request);
        return;
    }
    // Nothing has to be stopped first. Repeated seeks stay in the seeking state and reuse the
    // running pipeline.
    if (state == EkStreamingEngineStopped || (seek && state == EkStreamingEngineSeeking)) {
        runRequest(std::move(request));
        return;
    }
    m_pendingRequest = std::move(request);
    // Leaves m_stopRequested false, so the stop between two runs reaches setState() with report
    // false. onPlaybackStopped() is still called if playback was running.
    startAsyncStop(0);
}

void CEkStreamingEngineStateManager::runRequest(std::unique_ptr<BaseRequest> request)
{
    processRequest(*request);
    // A compile is kept for lastCompileRequest(), replacing the one before, even if
    // processRequest() turned it down. Other requests are destroyed on return, which for playback
    // also gives back the time map's reference.
    if (request->kind == BaseRequest::Compile)
        m_lastCompileRequest.reset(static_cast<CompileTimelineRequest*>(request.release()));
}

void CEkStreamingEngineStateManager::processRequest(const BaseRequest& request)
{
    // The state is checked again because the request may have waited since it was submitted. A
    // seek in an unsuitable state is dropped silently, the other kinds log an error.
    const uint32_t state = m_engine->state();
    if (request.kind == BaseRequest::Seek) {
        if (state != EkStreamingEngineStopped && state != EkStreamingEngineSeeking)
            return;
    }
    else if (m_asyncStopRunning) {
        ekCritical("Process streaming request (%d) while stopping streaming components async!",
                   int(request.kind));
        return;
    }
    else if (state != EkStreamingEngineStopped) {
        ekCritical("Process streaming request (%d) while no in stopped state!", int(request.kind));
        return;
    }
    CEkStreamingTimeline* timeline = registeredTimeline(request.timelineId);
    if (!timeline)
        return;
    switch (request.kind) {
    case BaseRequest::Seek:
        processSeek(static_cast<const SeekTimelineRequest&>(request), timeline);
        break;
    case BaseRequest::Playback:
        processPlayback(static_cast<const PlaybackTimelineRequest&>(request), timeline);
        break;
    case BaseRequest::Compile:
        processCompile(static_cast<const CompileTimelineRequest&>(request), timeline);
        break;
    }
}

void CEkStreamingEngineStateManager::processSeek(const SeekTimelineRequest& request,
                                                 CEkStreamingTimeline* timeline)
{
    // The position moves to the target at once, before the frame for it has been produced.
    timeline->setCurrentStreamTime(request.time);
    const SEkStreamingEngineComponents& components = m_engine->components();
    // Only the first seek of a series sets up the pipeline and starts the processor. Later ones go
    // straight to the source, so dragging through a timeline does not rebuild anything. The
    // current ids are not set for a seek.
    if (m_engine->state() == EkStreamingEngineStopped) {
        const SEkVideoResolution& size = timeline->videoResolution();
        m_engine->setupVideoPipeline(size.imageWidth, size.imageHeight, false, false);
        m_engine->setState(EkStreamingEngineSeeking, 0, true);
        CEkObject::postEvent(components.videoProcessor->receiver(),
                             new CEkEvent(EkVideoProcessorStartEventType));
    }
    components.videoSource->seekTimeline(request.timelineId, request.time, request.targetId,
                                         request.resolution, request.seekFlags);
}

void CEkStreamingEngineStateManager::processPlayback(const PlaybackTimelineRequest& request,
                                                     CEkStreamingTimeline* timeline)
{
    timeline->setCurrentStreamTime(request.start);
    const SEkVideoResolution& size = timeline->videoResolution();
    m_engine->setupVideoPipeline(size.imageWidth, size.imageHeight, false,
                                 request.playbackFlags & EkPlaybackSingleFrame);
    // notifyVideoFramePresented() takes its target window from these ids, and finishStop() the
    // timeline it reports, so they are set before anything can be presented.
    m_engine->setCurrentIds(request.timelineId, request.targetId);
    // The state must change before any component starts: onVideoFrameProcessed() routes by it and
    // would drop frames that came in while it still said stopped.
    m_engine->setState(EkStreamingEnginePlayback, 0, true);
    SEkPlaybackStart start;
    start.timelineId = request.timelineId;
    start.start = request.start;
    start.end = request.end;
    start.targetId = request.targetId;
    start.resolution = request.resolution;
    start.timeMap = request.timeMap;
    start.flags = request.playbackFlags;
    // With preloading the engine is already in the playback state while the processor prepares, so
    // a stop in that time goes through the full stop path.
    if (request.preload) {
        // The engine starts the rest when the processor reports 2005.
        CEkObject::postEvent(m_engine->components().videoProcessor->receiver(),
                             new CEkVideoProcessorPlaybackPreloadingEvent(start));
        return;
    }
    m_engine->startPlaybackComponents(start, timeline->frameRate());
}

void CEkStreamingEngineStateManager::processCompile(const CompileTimelineRequest& request,
                                                    CEkStreamingTimeline* timeline)
{
    const SEkVideoResolution& size = timeline->videoResolution();
    m_engine->setupVideoPipeline(size.imageWidth, size.imageHeight, true,
                                 request.compileFlags & EkCompileSingleFrame);
    // An export has no live window, hence target 0.
    m_engine->setCurrentIds(request.timelineId, 0);
    m_engine->setState(EkStreamingEngineCompiling, 0, true);
    const SEkStreamingEngineComponents& components = m_engine->components();

    // The writer gets the requested picture size and frame rate, while the pipeline above is set
    // up with the timeline's own size.
    SEkFileWriterStart writerStart;
    writerStart.path = request.path;
    writerStart.start = request.start;
    writerStart.end = request.end;
    writerStart.resolution = request.resolution;
    writerStart.frameRate = request.frameRate;
    // The same audio resolution whose sample rate PrepareFileWriter() used to align the start, so
    // the export begins on a block boundary of the writer's audio.
    writerStart.audio = timeline->timelineAudioResolution();
    writerStart.configuration = request.configuration;
    writerStart.flags = request.compileFlags;
    // The start requests go out from the end of the chain to its beginning. The sources come last,
    // so no frame or sample of this export can be produced before the writer has been sent its
    // start.
    components.fileWriter->postStart(writerStart);

    CEkObject::postEvent(components.videoProcessor->receiver(),
                         new CEkEvent(EkVideoProcessorStartEventType));
    SEkPlaybackStart sourceStart;
    sourceStart.timelineId = request.timelineId;
    sourceStart.start = request.start;
    sourceStart.end = request.end;
    sourceStart.resolution = request.resolution;
    // The compile flags themselves go only to the writer; the source gets the value derived from
    // them.
    sourceStart.flags = exportSourceFlags(request.compileFlags);
    CEkObject::postEvent(components.videoSource->receiver(),
                         new CEkVideoSourceStartPlaybackEvent(sourceStart, request.frameRate));
    // Audio gets the same start and end as video, so both streams of the file cover the same
    // stretch of the timeline.
    CEkObject::postEvent(
        components.audioSource->receiver(),
        new CEkAudioSourceStartPlaybackEvent(request.timelineId, request.start, request.end));
}
