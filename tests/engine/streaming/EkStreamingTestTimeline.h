#pragma once

#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// A timeline described by a JSON case of tests/data/streaming: its tracks,
// the operations that fill the description (each with the result and the
// critical message it must give) and the fakes behind every callback.
//
//   {"name": ..., "videoTracks": 2, "audioTracks": 1,
//    "trackFilters": {"0": [{"id": 7, "in": 0, "out": 10, "files": ["f.png"]}]},
//    "timelineFilters": [...],
//    "ops": [{"op": "video", "track": 0, "id": "a", "path": "a.mp4", "in": 0,
//             "out": 10, "trimIn": 0, "trimOut": 10, "props": {...},
//             "fx": [{"id": 3, "files": [...], "follow": true}],
//             "expect": true, "message": "..."},
//            {"op": "videoTransition", "track": 0, "source": 0, "in": 3,
//             "out": 5, "name": "fade", "pair": true, "subs": ["x"]}, ...]}
//
// Ops: video, image, audio, videoTimeline, audioTimeline, videoTransition,
// audioTransition. "expect" defaults to true and "message" to none.
class CTestTimeline {
public:
    explicit CTestTimeline(const QJsonObject& testCase);
    ~CTestTimeline();

    // Runs the case's ops; each failed expectation is a test failure that
    // names the case and the op.
    void applyOps();
    // Compiles the description, releasing what an earlier call compiled.
    CEkStreamingTimeline* compile();
    void releaseCompiled();

    CEkEngineTimeline& description() { return *m_description; }
    CEkStreamingTimeline* compiled() const { return m_compiled; }
    CFakeClipCallback* clip(const std::string& id);
    CFakeTransitionCallback* transition(size_t index) { return m_transitions[index].get(); }
    CFakeEffectContext& engineEffect() { return m_engineEffect; }
    const std::string& name() const { return m_name; }

private:
    bool apply(const QJsonObject& op);

    std::string m_name;
    QJsonObject m_case;
    CFakeEffectContext m_engineEffect;
    CFakeTimelineCallback m_timelineCallback;
    std::deque<CFakeTrackCallback> m_trackCallbacks;
    std::deque<std::unique_ptr<CFakeClipCallback>> m_clips;
    std::deque<std::unique_ptr<CFakeTransitionCallback>> m_transitions;
    std::unique_ptr<CEkEngineTimeline> m_description;
    CEkStreamingTimeline* m_compiled = nullptr;
};

// The cases of a JSON file under tests/data/streaming.
std::vector<QJsonObject> EkLoadTimelineCases(const char* fileName);
// One JSON array of strings as lines.
std::vector<std::string> EkJsonLines(const QJsonArray& array);

// Text forms for comparisons: a clip as its fake's id ("aux:" and the path on
// auxiliary tracks, "timeline:" and the id for nested clips without one).
std::string EkClipName(const CEkStreamingClip* clip);
std::string EkClipNames(const std::vector<CEkStreamingClip*>& clips);
// "start end pair: names" per section.
std::vector<std::string> EkDumpSections(const CEkStreamingTimeline::SectionMap& sections);
// "index kind: name@effectiveIn-effectiveOut ..." per track; the kind is A,
// B or aux(effect id, auxiliary index, owner level, owner clip).
std::vector<std::string> EkDumpTracks(const CEkStreamingTimeline::TrackArray& tracks);
// Every clip and transition of a description, for before/after comparisons.
std::string EkDumpDescription(const CEkEngineTimeline& description);
