#pragma once

#include "engine/core/EkPlatformEventHandler.h"
#include "engine/core/EkString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

class CEkEngineTimeline;
class CEkInterruptionRefObject;
class CEkStreamingTimeline;
class CEkStreamingEngineStateManager;
class IEkStreamingEngineCallback;
class IEkStreamingEngineComponent;

// Engine flags, fixed at construction.
enum EkStreamingEngineFlags : uint32_t {
    EkEngineFlag4K = 0x4,
    EkEngineFlagPlaybackDepth3 = 0x8,
    EkEngineFlag8K = 0x10,
    EkEngineFlagAsyncStop = 0x20,
    EkEngineFlag16K = 0x100,
    EkEngineFlagNoCaptureEnumerator = 0x800,
    EkEngineFlagDelayFeedback = 0x1000,
    EkEngineFlagInterruptOnStop = 0x20000,
};

// The components in the order they are stopped; a null slot is skipped (the
// file writer exists only after the first export).
struct SEkStreamingEngineComponents {
    IEkStreamingEngineComponent* videoSource = nullptr;
    IEkStreamingEngineComponent* audioSource = nullptr;
    IEkStreamingEngineComponent* videoProcessor = nullptr;
    IEkStreamingEngineComponent* output = nullptr;
    IEkStreamingEngineComponent* fileWriter = nullptr;
};

// The streaming engine: owns the state word and the current ids, receives
// the components' reports on the GUI thread and hands them to the engine
// callback by state, and keeps the flow-control counters.
class CEkStreamingEngine : public CEkPlatformEventHandler {
public:
    static constexpr int32_t kDefaultPipelineDepth = 6;

    CEkStreamingEngine(uint32_t flags, const SEkStreamingEngineComponents& components);
    ~CEkStreamingEngine() override;

    void onEvent(CEkEvent* event) override;

    uint32_t flags() const { return m_flags; }
    // Reports with no callback set are dropped.
    void setCallback(IEkStreamingEngineCallback* callback);
    IEkStreamingEngineCallback* callback() const { return m_callback; }
    CEkStreamingEngineStateManager* stateManager() const { return m_stateManager.get(); }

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
    CEkInterruptionRefObject* interruption() const { return m_interruption; }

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
    // EK_ENGINE_POOL_SIZE_IN_BYTE as read at construction; 0 when unset.
    uint32_t poolSize() const { return m_poolSize; }

    bool firstFramePresented() const { return m_firstFrame.load(); }
    void clearFirstFrame() { m_firstFrame = false; }

    // Status reports posted from component threads.
    void notifyPlaybackEOF();
    void notifyStreamingError(int32_t type, const CEkString& path);
    void notifyAudioOutputDelay(int64_t milliseconds);

private:
    void onStatus(const class CEkStreamingStatusEvent& status);
    void onCompileCompleted(const class CEkStreamingCompileEvent& compiled);
    static bool takeCredit(std::atomic<int32_t>& credits);
    // Stops with flags 0 unless a stop is already under way.
    void stopUnlessStopping();

    const uint32_t m_flags;
    const uint32_t m_poolSize;
    IEkStreamingEngineCallback* m_callback = nullptr;
    std::unique_ptr<CEkStreamingEngineStateManager> m_stateManager;
    std::map<uint32_t, CEkStreamingTimeline*> m_timelines;
    uint32_t m_nextTimelineId = 1;
    std::atomic<uint32_t> m_stateWord{0};
    uint32_t m_currentTimelineId = 0;
    uint32_t m_targetId = 0;
    const SEkStreamingEngineComponents m_components;
    static constexpr int32_t kAudioCredits = 14;
    std::atomic<int32_t> m_videoCredits{kDefaultPipelineDepth};
    std::atomic<int32_t> m_audioCredits{kAudioCredits};
    int32_t m_pipelineDepth = kDefaultPipelineDepth;
    CEkInterruptionRefObject* m_interruption;
    std::atomic<bool> m_firstFrame{false};
};
