#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/streaming/engine/EkStreamingComponent.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CEkVideoProcessorNotifyFrameEvent;
struct SEkTimelineEffectInventory;
class CEkSourceVideoFrameDesc;
class CEkStreamingClip;
class CEkStreamingTimeline;
class CEkStreamingVideoGraph;
class SEkTimelineCallback;
struct IEkVideoEffect;
struct IEkVideoFrame;
struct SEkPlaybackStart;
struct SEkStreamingOperation;
struct SEkVideoResolution;

// The video processor on "Video Processor Thread": builds one graph per
// timeline of every output frame (a delivered top-level graph serves the
// next frames of the same stretch of the timeline again, until a seek, a
// stop or another timeline), links nested timelines' graphs to their
// parents, pushes the decoded source frames in and hands each finished frame
// to the engine. It keeps one instance of every effect by internal name,
// preloads effects before playback, hands host copies of frames to the
// engine's host frame callback and frees effect contexts' resources on the
// thread that made them.
class CEkStreamingVideoProcessor : public CEkStreamingGpuComponent, public IEkStreamingGraphHost {
public:
    // A caption that keeps its render resources when this many hold theirs
    // evicts the oldest one.
    static constexpr size_t kCaptionBudget = 101;
    static constexpr uint32_t kDefaultCafCacheLimit = 734003200;

    CEkStreamingVideoProcessor(CEkStreamingEngine* engine, EkGLContextParamsPtr glParams);
    // On the processor's thread.
    ~CEkStreamingVideoProcessor() override;

    // The cached instance of the internal name, created with its dependent
    // effects on first use; a new reference, null when it cannot be made.
    IEkVideoEffect* getVideoEffect(const CEkByteArray& name) override;
    // The same without a reference: the cache keeps the instance until the
    // processor stops using it.
    IEkVideoEffect* findVideoEffect(const CEkByteArray& name, SEkEffectLookup* lookup) override;
    // Puts an instance in the cache under the name (adds a reference),
    // replacing what was there; for effects made outside the registry.
    void cacheVideoEffect(const CEkByteArray& name, IEkVideoEffect* effect);
    // A frame cleared to transparent black: pixel format 12 or 13 on the GPU,
    // 10 in host memory; a new reference, null for other formats.
    IEkVideoFrame* createBlackFrame(const SEkVideoResolution& resolution,
                                    int32_t pixelFormat) override;
    // Hands a host copy of the frame (or none) to the engine's host frame
    // callback, under its lock; nothing without a callback.
    void deliverHostFrame(IEkVideoFrame* frame, int64_t time);
    // Whether a caption filter may hold render resources: the budget keeps
    // the newest kCaptionBudget ids when it is on; evicting one needs the
    // timeline callback, whose filter then clears its cached resources.
    bool admitCaption(int64_t filterId, SEkTimelineCallback* timelineCallback) override;
    IEkVideoFrameAllocator* gpuFrameAllocator() override;
    IEkVideoEffectResourceManager* effectResourceManager() override;
    // The graph of a request over the clips in force; null without one.
    CEkStreamingVideoGraph* createGraph(const SEkStreamingOperation& request,
                                        const std::vector<CEkStreamingClip*>& clips, bool pairMode);
    // Whether a decoded clip frame is already as the graph takes it (a GPU
    // frame that needs no conversion): it is then its own prepared frame.
    static bool preparesAsItself(IEkVideoFrame* frame, const CEkSourceVideoFrameDesc& description);
    // A decoded clip frame brought into the timeline's geometry on the GPU;
    // a new reference or null.
    IEkVideoFrame* prepareSourceFrame(IEkVideoFrame* frame, CEkStreamingTimeline* timeline,
                                      bool auxiliaryTrack, const SEkVideoResolution& resolution,
                                      const CEkSourceVideoFrameDesc& description,
                                      int64_t streamTime);
    // Renders nothing, but gives every effect of the timeline its renderer
    // and resources before playback.
    void preloadTimelineEffects(const SEkPlaybackStart& start);
    // Destroys every pending graph, giving the video source its credit back
    // for each output frame.
    void releaseGraphs();
    // Destroys the delivered graphs kept for reuse.
    void dropSpareGraphs();

    bool isStopped() const { return m_stopped; }
    size_t pendingFrameCount() const { return m_pendingFrames.size(); }
    size_t spareGraphCount() const { return m_spareGraphs.size(); }

protected:
    void initialise() override;
    void stopWork(uint32_t flags) override;
    void reclaim(uint32_t flags) override;
    void componentEvent(CEkEvent* event) override;
    void timerEvent(CEkTimerEvent* event) override;

private:
    // The graphs of one output frame until it is delivered.
    struct SPendingFrame {
        int64_t streamingNumber = 0;
        CEkStreamingVideoGraph* mainGraph = nullptr;
        std::map<int64_t, CEkStreamingVideoGraph*> nestedGraphs;
    };
    // Effect names hashed by their bytes.
    struct SEffectNameHash {
        size_t operator()(const CEkByteArray& name) const;
    };
    // A few frames are in flight at once (no more than the engine's
    // pipeline depth); delivered graphs are kept.
    static constexpr size_t kSpareGraphLimit = 4;
    static constexpr size_t kPendingFrameRoom = 8;

    bool canRender() const;
    // The graph of a top-level request: a spare one that can serve it, else
    // a new one for the section in force; null without clips.
    CEkStreamingVideoGraph* graphForRequest(const SEkStreamingOperation& request);
    // Keeps a delivered graph for reuse or destroys it.
    void recycleGraph(CEkStreamingVideoGraph* graph);
    // The entry of the output frame, null when there is none.
    SPendingFrame* findPendingFrame(int64_t streamingNumber);
    // The entry of the output frame, made when it is new.
    SPendingFrame& pendingFrame(int64_t streamingNumber);
    void onFrameRequest(const SEkStreamingOperation& request);
    void onNestedLink(int64_t streamingNumber, int64_t parentSequence, int64_t childSequence,
                      int32_t trackIndex);
    void processSourceFrame(CEkVideoProcessorNotifyFrameEvent& event);
    // A decoded frame of the clip on the track could not be prepared: while
    // compiling, the export fails naming the clip's file.
    void failCompileForUnmadeFrame(CEkStreamingTimeline* timeline, int32_t track,
                                   int64_t streamTime);
    // A black frame to the engine (and to the host callback when asked), or,
    // without one, the next frame asked for.
    void deliverBlackFrame(const SEkVideoResolution& resolution, int64_t time,
                           CEkStreamingTimeline* timeline, int32_t targetId, int32_t requestFlags,
                           bool seek);
    // Hands the root graph's output (or black) on and destroys the graphs
    // of its output frame; `fences` ends empty.
    void deliverRoot(CEkStreamingVideoGraph* root, int64_t outputTime, IEkVideoFrame* source,
                     IEkVideoFrame* prepared, std::vector<IEkVideoFrame*>& fences);
    // When the main graph can finish now that a nested graph is done or
    // absent, delivers it.
    void deliverIfMainGraphReady(int64_t streamingNumber);
    void destroyPendingFrame(int64_t streamingNumber);
    // The cached or new effect with a reference for the caller; the
    // registry's failure code when it cannot be made.
    EkResult obtainVideoEffect(const CEkByteArray& name, IEkVideoEffect** effect);
    EkResult createVideoEffect(const CEkByteArray& name, IEkVideoEffect** effect);
    // Lets the storyboard decode CAF sequences ahead, the first ones within
    // the byte limit.
    void preloadCafSequences(IEkVideoEffect* storyboard,
                             const SEkTimelineEffectInventory& inventory, uint32_t limit);
    // A clip's "Positioner" effect drawn over the upright frame.
    IEkVideoFrame* renderPositioner(IEkVideoFrame* frame, CEkStreamingTimeline* timeline,
                                    const SEkVideoResolution& target,
                                    const CEkSourceVideoFrameDesc& description, int64_t streamTime);

    bool m_stopped = true;
    // In no order; searched from the front, as so few are in flight. Its
    // room is kept, so that steady playback allocates no entry.
    std::vector<SPendingFrame> m_pendingFrames;
    // Delivered graphs that may serve a later frame, oldest first.
    std::vector<CEkStreamingVideoGraph*> m_spareGraphs;
    // The frames of one source frame that need a fence, kept for its
    // storage.
    std::vector<IEkVideoFrame*> m_fenceList;
    // Looked up by the nodes' own names, without a copy.
    std::unordered_map<CEkByteArray, IEkVideoEffect*, SEffectNameHash> m_effects;
    // Moves on whenever an entry of the cache is added, replaced or dropped.
    uint64_t m_effectsVersion = 1;
    // Dependents left out because their renderers have not landed, warned
    // about once each.
    std::unordered_set<std::string> m_dependentsWithoutRenderer;
    std::deque<int64_t> m_captions;
    bool m_captionBudget = false;
    int m_timerId = 0;
};
