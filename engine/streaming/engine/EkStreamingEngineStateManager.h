#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/project/EkTimelineSettings.h"

#include <cstdint>
#include <memory>

class CEkStreamingEngine;
class CEkStreamingEngineStateManagerStopper;
class CEkStreamingTimeline;
class CEkThread;
class CEkTimeRemap;

// Stop flags handed to every component's stop request.
enum EkStreamingStopFlags : uint32_t {
    EkStopForComponents = 0x1,
    // Honoured only when the engine allows asynchronous stops (flag 0x20).
    EkStopAsync = 0x2,
    // Raises the engine's interruption flag while the components stop.
    EkStopInterrupt = 0x4,
    // Keeps engine flag 0x20000 from adding EkStopInterrupt.
    EkStopNoAutoInterrupt = 0x8,
};

// Playback flags; they travel unchanged to the video source.
enum EkPlaybackFlags : uint32_t {
    // Frames are shown as the processor delivers them: no output stage, no
    // audio.
    EkPlaybackUnpaced = 0x1,
    EkPlaybackSingleFrame = 0x8,
    // The output stage's low-latency start.
    EkPlaybackLowLatency = 0x10,
};

// Compile flags that choose the pipeline and the video source's flags.
enum EkCompileFlags : uint32_t {
    EkCompileSourceFlags96 = 0x100,
    EkCompileSingleFrame = 0x4000,
    EkCompileSourceFlags2112 = 0x8000,
};

// Turns the streaming context's playback, seek, compile and stop calls into
// engine states and component starts. It checks each request and stops
// whatever runs before a new one starts: synchronously on the GUI thread, or,
// when the engine allows it, on a thread of its own named "Stopper" while at
// most one request waits for the stop to end. All public operations run on
// the GUI thread.
class CEkStreamingEngineStateManager {
public:
    // A request waiting for or handed to the state manager. Kinds 0 and 1
    // are kept for capture, which nothing requests.
    struct BaseRequest {
        enum Kind : int32_t { Seek = 3, Playback = 4, Compile = 5 };

        BaseRequest(Kind kind, uint32_t timelineId) : kind(kind), timelineId(timelineId) {}
        virtual ~BaseRequest() = default;

        const Kind kind;
        // A seek queued behind an asynchronous stop may ask for another stop
        // once it ran.
        bool stopAfter = false;
        uint32_t stopFlags = 0;
        const uint32_t timelineId;
    };
    struct SeekTimelineRequest : BaseRequest {
        explicit SeekTimelineRequest(uint32_t timelineId) : BaseRequest(Seek, timelineId) {}
        int64_t time = 0;
        // The live window that shows the frame; 0 for none.
        uint32_t targetId = 0;
        SEkVideoResolution resolution;
        uint32_t seekFlags = 0;
    };
    struct PlaybackTimelineRequest : BaseRequest {
        // Adds a reference to the time map, if any.
        PlaybackTimelineRequest(uint32_t timelineId, CEkTimeRemap* timeMap);
        ~PlaybackTimelineRequest() override;
        int64_t start = 0;
        int64_t end = 0;
        uint32_t targetId = 0;
        SEkVideoResolution resolution;
        uint32_t preload = 0;
        CEkTimeRemap* const timeMap;
        uint32_t playbackFlags = 0;
    };
    struct CompileTimelineRequest : BaseRequest {
        explicit CompileTimelineRequest(uint32_t timelineId) : BaseRequest(Compile, timelineId) {}
        int64_t start = 0;
        int64_t end = 0;
        CEkString path;
        SEkVideoResolution resolution;
        SEkRational frameRate{25, 1};
        EkVariantMap configuration;
        uint32_t compileFlags = 0;
    };

    explicit CEkStreamingEngineStateManager(CEkStreamingEngine* engine);
    ~CEkStreamingEngineStateManager();
    CEkStreamingEngineStateManager(const CEkStreamingEngineStateManager&) = delete;
    CEkStreamingEngineStateManager& operator=(const CEkStreamingEngineStateManager&) = delete;

    // Each checks its request, logging the refusal, and submits it; true
    // when submitted. Ends at -1 (or 0 and more for a compile beyond the
    // duration) mean the timeline's duration.
    bool PrepareFileWriter(uint32_t timelineId, int64_t start, int64_t end, const CEkString& path,
                           const SEkVideoResolution& resolution, const SEkRational& frameRate,
                           const EkVariantMap& configuration, uint32_t compileFlags);
    bool playbackTimeline(uint32_t timelineId, int64_t start, int64_t end, uint32_t targetId,
                          const SEkVideoResolution& resolution, uint32_t preload,
                          CEkTimeRemap* timeMap, uint32_t playbackFlags);
    bool seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                      const SEkVideoResolution& resolution, uint32_t seekFlags);

    void stop(uint32_t stopFlags);
    // The engine's answer to event 2007.
    void onAsyncStopFinished();

    bool isStopping() const { return m_stopping; }
    bool isAsyncStopRunning() const { return m_asyncStopRunning; }
    // True while either kind of stop is under way.
    bool isStopUnderWay() const { return m_stopping || m_asyncStopRunning; }
    // The request waiting for the asynchronous stop, if any.
    const BaseRequest* pendingRequest() const { return m_pendingRequest.get(); }
    const CompileTimelineRequest* lastCompileRequest() const { return m_lastCompileRequest.get(); }

private:
    friend class CEkStreamingEngineStateManagerStopper;

    // The registered timeline, or null after logging "Invalid timeline id=".
    CEkStreamingTimeline* registeredTimeline(uint32_t timelineId) const;
    void submitRequest(std::unique_ptr<BaseRequest> request);
    void processRequest(const BaseRequest& request);
    void processSeek(const SeekTimelineRequest& request, CEkStreamingTimeline* timeline);
    void processPlayback(const PlaybackTimelineRequest& request, CEkStreamingTimeline* timeline);
    void processCompile(const CompileTimelineRequest& request, CEkStreamingTimeline* timeline);
    // Runs the request, then keeps it when it is a compile.
    void runRequest(std::unique_ptr<BaseRequest> request);

    void stopAsync(uint32_t stopFlags);
    void startAsyncStop(uint32_t stopFlags);
    void stopSync(uint32_t stopFlags, bool report);
    void stopComponents(uint32_t stopFlags);
    void finishStop(bool report);

    CEkStreamingEngine* const m_engine;
    bool m_stopping = false;
    bool m_asyncStopRunning = false;
    bool m_stopRequested = false;
    std::unique_ptr<BaseRequest> m_pendingRequest;
    std::unique_ptr<CompileTimelineRequest> m_lastCompileRequest;
    std::unique_ptr<CEkThread> m_stopperThread;
    CEkStreamingEngineStateManagerStopper* m_stopper = nullptr;
    CEkSyncEvent m_stopDone{true, false};
};
