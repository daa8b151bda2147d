#pragma once

// A timeline for the video graph tests, built through the engine timeline's
// own description with the fakes behind every callback and compiled like
// the engine's, and the text dump golden graphs are compared with.
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "tests/engine/streaming/graph/EkGraphTestFakes.h"

#include <deque>
#include <memory>
#include <string>

class IEkStreamingGraphHost;

class CGraphTestScene {
public:
    CGraphTestScene(uint32_t width, uint32_t height);
    ~CGraphTestScene();

    // A description track (compiled into an A and a B track).
    CGraphFakeTrack& addTrack();
    // A video, image or nested-timeline clip ("clip<n>.mp4").
    CGraphFakeClip& addClip(uint32_t track, int64_t in, int64_t out,
                            uint32_t mediaType = EkEngineMediaVideo);
    CGraphFakeTransition& addTransition(uint32_t track, int64_t sourceIn, int64_t effectIn,
                                        int64_t effectOut, const char* name,
                                        std::vector<CEkByteArray> subEffects = {});
    // Compiles the description once; held by the scene.
    CEkStreamingTimeline* timeline();

    // The graph of the clips in force at the time (null as the builder
    // answers), for a request of the scene's size.
    CEkStreamingVideoGraph* graphAt(IEkStreamingGraphHost* host, int64_t time, bool seek = false,
                                    int32_t requestFlags = 0, float gain = 1.0f, int hdrMode = 0);

    CGraphFakeTimeline timelineCallback;
    SEkVideoResolution resolution;

private:
    std::unique_ptr<CEkEngineTimeline> m_description;
    std::deque<CGraphFakeTrack> m_tracks;
    std::deque<CGraphFakeClip> m_clips;
    std::deque<CGraphFakeTransition> m_transitions;
    CEkStreamingTimeline* m_timeline = nullptr;
};

// The graph as an indented tree from its root, one node a line, inputs in
// order below their node; inputs filled with nothing show as "(none)".
std::string EkDumpGraph(const CEkStreamingVideoGraph& graph);
