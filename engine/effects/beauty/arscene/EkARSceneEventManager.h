#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class CEkARSceneDescription;
class CEkARSceneEffect;
class CEkARSceneEventDesc;
class CEkARSceneTriggerDesc;
struct SEkARSceneEffectState;

// What one frame tells the events: scene time, detected faces with their
// action scores (detector order), hands with their gesture scores, and the
// faces whose pose the frame holds.
struct SEkARSceneEventFace {
    int32_t id = -1;
    std::vector<float> actionScores;
};
struct SEkARSceneEventHand {
    int32_t id = -1;
    std::vector<float> gestureScores;
};
struct SEkARSceneEventFrame {
    int32_t time = 0; // ms since the scene started
    std::vector<SEkARSceneEventFace> faces;
    std::vector<SEkARSceneEventHand> hands;
    std::unordered_set<int32_t> presentFaces;
};

// What triggers act on: the scene context's trigger states, particle
// contexts and the instance's audio manager.
class IEkARSceneTriggerTarget {
public:
    virtual ~IEkARSceneTriggerTarget() = default;
    virtual SEkARSceneEffectState* effectState(const CEkString& name, int32_t target) = 0;
    virtual void setEffectDisabled(const CEkString& name, const std::vector<int32_t>& targets, bool disabled,
                                   int32_t time) = 0;
    virtual void changeAnimation(const CEkString& name, const std::vector<int32_t>& targets, const CEkString& object,
                                 const CEkString& animation, int32_t offset) = 0;
    // target -1: every copy of the effect's particle contexts.
    virtual void switchEmitter(const CEkARSceneEffect& effect, const CEkString& emitter, bool on, int32_t target) = 0;
    virtual void playAudio(const CEkString& name, int32_t loopCount) = 0;
    virtual void stopMusic(const CEkString& name) = 0;
    // Seeking back: every trigger state returns to the description's.
    virtual void resetTriggerStates() = 0;
};

// Runs a description's event table frame by frame: edges of face actions
// and gestures, faces coming and going, timers, minimum intervals,
// occurrence rules, delayed triggers and sequences.
class CEkARSceneEventManager {
public:
    explicit CEkARSceneEventManager(IEkARSceneTriggerTarget& target);
    ~CEkARSceneEventManager();
    CEkARSceneEventManager(const CEkARSceneEventManager&) = delete;
    CEkARSceneEventManager& operator=(const CEkARSceneEventManager&) = delete;

    void setDescription(const CEkARSceneDescription* description);
    const CEkARSceneDescription* description() const { return m_description; }
    void reset();
    void clear();
    // An unchanged time does nothing; an earlier one (a seek back) starts
    // the events and trigger states over from that time.
    void update(const SEkARSceneEventFrame& frame);
    int32_t lastUpdateTime() const { return m_lastTime; }

private:
    struct SNode;
    struct SState {
        int32_t targetId = -1;
        int32_t lastFireTime = -1;
        int32_t fireCount = 0;
        const SNode* position = nullptr;
        float previousScore = 0.0f;
        bool previousState = false;
    };
    struct SNode {
        explicit SNode(const CEkARSceneEventDesc& event);
        const CEkARSceneEventDesc& event;
        std::unique_ptr<SState> single;
        std::map<int32_t, SState> perTarget;
        std::vector<std::unique_ptr<SNode>> children;
    };

    void build();
    void refreshTargets(SNode& node, const SEkARSceneEventFrame& frame);
    bool condition(const CEkARSceneEventDesc& event, SState& state, const SEkARSceneEventFrame& frame) const;
    bool tryFire(const CEkARSceneEventDesc& event, SState& state, const SEkARSceneEventFrame& frame);
    void runDelayedTriggers(const CEkARSceneEventDesc& event, const SState& state, const SEkARSceneEventFrame& frame);
    void evaluate(const SNode& node, SState& state, const SEkARSceneEventFrame& frame);
    void advanceSequence(const SNode& node, SState& state, const SEkARSceneEventFrame& frame);
    std::vector<int32_t> targetIds(const CEkARSceneEffect& effect, const CEkARSceneEventDesc& event,
                                   const SState& state, const SEkARSceneEventFrame& frame) const;
    void execute(const CEkARSceneTriggerDesc& trigger, const CEkARSceneEventDesc& event, const SState& state,
                 const SEkARSceneEventFrame& frame);
    void switchEffects(const CEkARSceneTriggerDesc& trigger, const CEkARSceneEventDesc& event, const SState& state,
                       const SEkARSceneEventFrame& frame);

    IEkARSceneTriggerTarget& m_target;
    const CEkARSceneDescription* m_description = nullptr;
    std::vector<std::unique_ptr<SNode>> m_nodes; // in event table order
    int32_t m_lastTime = -1;
};
