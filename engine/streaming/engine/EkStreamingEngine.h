#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/streaming/engine/EkEngineGLContextParams.h"
#include "engine/streaming/engine/EkStreamingEngineComponent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class CEkEngineTimeline;
class CEkInterruptionRefObject;
class CEkStreamingTimeline;
class CEkAbstractAudioOutputDeviceInfo;
class CEkStreamingEngineStateManager;
class CEkWebReaderManager;
class CEkSourceVideoFrameDesc;
class CEkStreamingVideoFrameInfo;
class CEkTimeRemap;
class IEkStreamingVideoFrameGrabberCallback;
class IEkStreamingCapturedVideoFrameGrabberCallback;
class IEkStreamingEngineCallback;
struct IEkAudioSamples;
struct IEkAudioSamplesAllocator;
struct IEkEffectContext;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct SEkPlaybackStart;
struct SEkStreamingOperation;
struct SEkVideoResolution;

// Engine flags, fixed at construction.
enum EkStreamingEngineFlags : uint32_t {
    // Auto focus is refused while the capture device records by itself.
    EkEngineNoFocusWhileDeviceRecords = 0x2,
    EkEngineFlag4K = 0x4,
    EkEngineFlagPlaybackDepth3 = 0x8,
    EkEngineFlag8K = 0x10,
    EkEngineFlagAsyncStop = 0x20,
    EkEngineFlag16K = 0x100,
    EkEngineFlagNoCaptureEnumerator = 0x800,
    EkEngineFlagDelayFeedback = 0x1000,
    // Web video readers decode with one decoder thread.
    EkEngineFlagSingleThreadWebDecode = 0x8000,
    EkEngineFlagInterruptOnStop = 0x20000,
};

// Component masks of reclaimResources.
enum EkStreamingComponentMask : uint32_t {
    EkComponentVideoSource = 0x1,
    EkComponentAudioSource = 0x2,
    EkComponentVideoProcessor = 0x4,
    EkComponentFileWriter = 0x8,
};
// Reclaim flag: the video processor first clears the caches of the engine
// timelines' effect contexts.
constexpr uint32_t EkReclaimEffectCaches = 0x4;

// What the engine read of the render device when it was created.
struct SEkEngineGraphics {
    CEkByteArray deviceDescription;
    bool gpuFeature = false;
    uint32_t maxTextureSize = 4096;
};

// The streaming engine: owns the components, each on an engine thread of
// its own, and the state manager; keeps the state word, the current ids, the
// compiled timelines and the flow-control counters; receives the
// components' reports on the GUI thread and hands them to the engine
// callback by state.
class CEkStreamingEngine : public CEkPlatformEventHandler {
public:
    static constexpr int32_t kDefaultPipelineDepth = 6;

    // The engine over its own components, on OpenGL contexts that share
    // with the toolkit's global share context; null when a context or the
    // render device cannot be made. GUI thread.
    static CEkStreamingEngine* create(uint32_t flags);
    // An engine over components someone else made, started and owns; the
    // file writer, when given, is used for every export.
    CEkStreamingEngine(uint32_t flags, const SEkStreamingEngineComponents& components);
    // Stops, then ends the components' threads in the order video source,
    // video processor, audio source, output, file writer.
    ~CEkStreamingEngine() override;

    void onEvent(CEkEvent* event) override;

    uint32_t flags() const { return m_flags; }
    // Reports with no callback set are dropped.
    void setCallback(IEkStreamingEngineCallback* callback);
    IEkStreamingEngineCallback* callback() const { return m_callback; }
    CEkStreamingEngineStateManager* stateManager() const { return m_stateManager.get(); }
    // Brings web media to the sources and readers; never null.
    CEkWebReaderManager* webReaderManager() const { return m_webReaderManager.get(); }

    // The low 16 bits of the state word; the sub-state through `subState`.
    uint32_t getState(uint32_t* subState = nullptr) const;
    uint32_t state() const { return getState(); }
    // Calls onStreamingEngineStateChanged when the state value (not the
    // sub-state) changes and `notify` asks for it.
    void setState(uint32_t state, uint32_t subState, bool notify);

    void stop(uint32_t stopFlags);

    // Engine timelines by id. Ids run from 1 to the largest positive 32-bit
    // value and then start again at 1.
    uint32_t nextTimelineId();
    // Builds the compiled timeline of the description under the id; false
    // when there is no description or it cannot be built.
    bool addEngineTimeline(const CEkEngineTimeline* description, uint32_t id);
    // Stops the engine, then releases the timeline; refused while a stop is
    // being finished.
    void removeEngineTimeline(uint32_t id);
    CEkStreamingTimeline* findEngineTimeline(uint32_t id) const;

    uint32_t currentTimelineId() const { return m_currentTimelineId; }
    uint32_t targetId() const { return m_targetId; }
    void setCurrentIds(uint32_t timelineId, uint32_t targetId);

    const SEkStreamingEngineComponents& components() const { return m_components; }
    // The file writer, made at the first call when the engine owns its
    // components.
    IEkStreamingFileWriterComponent* ensureFileWriter();
    CEkInterruptionRefObject* interruption() const { return m_interruption; }
    void setInterruption(bool interrupted);
    const SEkEngineGraphics& graphics() const { return m_graphics; }
    // Where the components take their audio sample buffers from.
    IEkAudioSamplesAllocator* audioSamplesAllocator() const { return m_audioSamplesAllocator; }
    // The sound device the engine plays to; null for engines over given
    // components.
    CEkAbstractAudioOutputDeviceInfo* audioOutputDeviceInfo() const
    {
        return m_audioOutputDeviceInfo;
    }
    // The frame synchroniser's context parameters, until someone takes them.
    EkGLContextParamsPtr takeSynchronizerParams() { return std::move(m_synchronizerParams); }

    // Requests, checked and run by the state manager; true when accepted.
    bool playbackTimeline(uint32_t timelineId, int64_t start, int64_t end, uint32_t targetId,
                          const SEkVideoResolution& resolution, uint32_t preload,
                          CEkTimeRemap* timeMap, uint32_t playbackFlags);
    bool seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                      const SEkVideoResolution& resolution, uint32_t seekFlags);
    bool compileTimeline(uint32_t timelineId, int64_t start, int64_t end, const CEkString& path,
                         const SEkVideoResolution& resolution, const SEkRational& frameRate,
                         const EkVariantMap& configuration, uint32_t compileFlags);
    // Starts the output stage (unless frames go out unpaced), the video
    // processor, the video source and, when audio is played, the audio
    // source for a playback.
    void startPlaybackComponents(const SEkPlaybackStart& start, const SEkRational& frameRate);

    // Flow control, from the components' threads: one credit back and the
    // next frame or block asked for.
    void requestNextVideoFrame();
    void requestNextAudioSamples();
    // Post the effect context to the video processor, which frees its
    // resources or only its caches there; false without a processor.
    bool releaseEffectContextResources(IEkEffectContext* context);
    bool clearEffectContextCaches(IEkEffectContext* context);
    // Reclaim requests (event 2000, kind 1) to the masked components; a
    // synchronous reclaim stops the engine first and waits for each answer.
    void reclaimResources(uint32_t componentMask, uint32_t flags, bool async);

    int32_t pipelineDepth() const { return m_pipelineDepth; }
    int32_t videoCredits() const { return m_videoCredits.load(); }
    int32_t audioCredits() const { return m_audioCredits.load(); }
    // After every stop: depth and video credits back to the default.
    void resetVideoPipeline();
    // Sets the depth and the video credits for the next request: fewer
    // frames in flight for large frames, exports and single-frame work.
    // Refused outside the stopped state.
    void setupVideoPipeline(uint32_t width, uint32_t height, bool compile, bool singleFrame);
    // Component threads: true when a credit was taken.
    bool takeVideoCredit() { return takeCredit(m_videoCredits); }
    bool takeAudioCredit() { return takeCredit(m_audioCredits); }

    // Bytes of frame memory a component (EkFramePoolComponent) may hold.
    uint32_t componentMemoryBudget(int32_t kind) const;
    // While compiling: the export fails, naming the file of the clip whose
    // frame could not be made (any thread).
    void failCompileForFrame(const CEkString& path);
    // EK_ENGINE_POOL_SIZE_IN_BYTE as read at construction; 0 when unset.
    uint32_t poolSize() const { return m_poolSize; }

    // The host frame callback, read by the video processor under the lock
    // this returns (held for reading); null when none is set.
    std::shared_lock<std::shared_mutex>
    readHostFrameCallback(IEkStreamingVideoFrameGrabberCallback** callback) const;
    // Waits for every delivery in progress before it replaces the callback.
    void setHostFrameCallback(IEkStreamingVideoFrameGrabberCallback* callback);

    // Effect contexts the sources met (a reference each), stopped and
    // released when the video processor stops.
    void addSourceRegistration(IEkEffectContext* context);
    void stopSourceRegistrations();
    size_t sourceRegistrationCount() const;

    // The video source's way to the video processor. A frame request in the
    // stopped state only gives its credit back.
    void submitFrameRequest(SEkStreamingOperation* request);
    void submitSourceFrame(IEkVideoFrame* frame, int64_t streamingNumber, int64_t clipTime,
                           int64_t outputTime, CEkSourceVideoFrameDesc* description);
    void linkNestedTimeline(int64_t streamingNumber, int64_t parentSequence, int64_t childSequence,
                            int32_t trackIndex);
    // The processor's stream ended.
    void onVideoEndOfStream();
    // The audio source reached the end time; an export's writer hears of it.
    void onAudioEndOfStream();

    bool firstFramePresented() const { return m_firstFrame.load(); }
    void clearFirstFrame() { m_firstFrame = false; }

    // A frame handed over on the video processor's thread, routed by state. Frames shown at once
    // (unpaced playback, seeks) go to the live window of the target id through the callback's
    // onLiveWindowFrame.
    void onVideoFrameProcessed(IEkVideoFrame* frame, int64_t streamTime,
                               CEkStreamingTimeline* timeline, uint32_t targetId,
                               CEkStreamingVideoFrameInfo* info, uint32_t requestFlags,
                               IEkVideoEffectResourceManager* resourceManager);

    // Status reports posted from component threads.
    // The output stage presented a frame of a playback: status 14 for the
    // first since the last stop, the frame to the live window of the target
    // id, then the position (status 11).
    void notifyVideoFramePresented(IEkVideoFrame* frame, int64_t streamTime,
                                   CEkStreamingVideoFrameInfo* info = nullptr);
    void notifyPlaybackEOF();
    void notifyStreamingError(int32_t type, const CEkString& path);
    void notifyAudioOutputDelay(int64_t milliseconds);
    // A frame of a playback was late by the delay at the stream time: status
    // 17; with delay feedback the video source hears of it first.
    void notifyVideoOutputDelay(int64_t milliseconds, int64_t streamTime);
    // A presented frame of a playback never reached the screen: a newer one
    // took its place on the way to the live window. Any thread, also after
    // the playback's stop. Status 17 with the delay, so that every frame is
    // either shown or reported; the video source is not told, as it was not
    // the renderer that fell behind. The report names the timeline whose
    // playback presented the frame.
    void notifyVideoFrameDropped(int64_t milliseconds, uint32_t timelineId);
    // A block of the audio source, one credit: played in a playback, dropped
    // with its credit returned in other states.
    void onAudioSamples(IEkAudioSamples* samples, int64_t streamTime);

    // Capture (EkStreamingEngineCapture.cpp). The time recorded so far, only
    // while a capture records (state 2): event 2006 to the GUI thread.
    void notifyRecordingDuration(int32_t deviceIndex, int64_t duration, int64_t startTime);
    // A captured frame's host copy, on the capture grabber's thread: handed
    // to the captured-frame grabber, under its lock.
    void onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp);
    // Waits for a hand-over in progress before it replaces the grabber.
    void setCapturedFrameGrabberCallback(IEkStreamingCapturedVideoFrameGrabberCallback* callback);

private:
    struct OwnedComponents;

    CEkStreamingEngine(uint32_t flags, const SEkEngineGraphics& graphics,
                       EkGLContextParamsPtr sourceParams, EkGLContextParamsPtr processorParams,
                       EkGLContextParamsPtr writerParams);
    void onPreloadingCompleted(const class CEkPlaybackPreloadingCompletionEvent& completion);
    bool postToVideoProcessor(IEkEffectContext* context, bool cachesOnly, const char* failure);
    void onStatus(const class CEkStreamingStatusEvent& status);
    void onCompileCompleted(const class CEkStreamingCompileEvent& compiled);
    static bool takeCredit(std::atomic<int32_t>& credits);
    // Stops with flags 0 unless a stop is already under way.
    void stopUnlessStopping();
    // While compiling: the export fails, naming the source file (GUI thread).
    void failCompileForSource(const CEkString& path);

    const uint32_t m_flags;
    const uint32_t m_poolSize;
    const SEkEngineGraphics m_graphics;
    IEkStreamingEngineCallback* m_callback = nullptr;
    std::unique_ptr<CEkStreamingEngineStateManager> m_stateManager;
    std::unique_ptr<CEkWebReaderManager> m_webReaderManager;
    // Written on the GUI thread while components may look timelines up.
    mutable std::shared_mutex m_timelinesLock;
    std::map<uint32_t, CEkStreamingTimeline*> m_timelines;
    uint32_t m_nextTimelineId = 1;
    std::atomic<uint32_t> m_stateWord{0};
    // Read by the threads that present frames.
    std::atomic<uint32_t> m_currentTimelineId{0};
    uint32_t m_targetId = 0;
    SEkStreamingEngineComponents m_components;
    std::unique_ptr<OwnedComponents> m_owned;
    EkGLContextParamsPtr m_writerParams;
    EkGLContextParamsPtr m_synchronizerParams;
    static constexpr int32_t kAudioCredits = 14;
    std::atomic<int32_t> m_videoCredits{kDefaultPipelineDepth};
    std::atomic<int32_t> m_audioCredits{kAudioCredits};
    int32_t m_pipelineDepth = kDefaultPipelineDepth;
    CEkInterruptionRefObject* m_interruption;
    IEkAudioSamplesAllocator* m_audioSamplesAllocator = nullptr;
    CEkAbstractAudioOutputDeviceInfo* m_audioOutputDeviceInfo = nullptr;
    std::atomic<bool> m_firstFrame{false};
    mutable std::shared_mutex m_hostFrameCallbackLock;
    IEkStreamingVideoFrameGrabberCallback* m_hostFrameCallback = nullptr;
    mutable std::mutex m_registrationsMutex;
    std::vector<IEkEffectContext*> m_sourceRegistrations;
    std::mutex m_capturedFrameGrabberMutex;
    IEkStreamingCapturedVideoFrameGrabberCallback* m_capturedFrameGrabber = nullptr;
};
