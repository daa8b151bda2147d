/*
 * Turns a description's events into a tree of nodes with run-time state and steps that state once
 * per new frame time. An update first adds state for newly detected targets, then tests each
 * top-level event, either alone or as a sequence, and a firing event executes its triggers on the
 * trigger target. Conditions are edges between the previous and the current frame, so they rest on
 * values kept in the state and on the last update time, which is stored only after all nodes have
 * run. The description is borrowed and has to stay alive while nodes refer to its events.
 */
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"

#include <cstdlib>

CEkARSceneEventManager::SNode::SNode(const CEkARSceneEventDesc& event) : event(event)
{
    // A timer has one state from the start; per-target events leave this null and get their states
    // as faces or hands are detected. Update tells the two kinds apart by this pointer.
    if (!event.isPerTarget())
        single.reset(new SState);
    for (const CEkARSceneEventDesc* child : event.children)
        children.emplace_back(new SNode(*child));
}

CEkARSceneEventManager::CEkARSceneEventManager(IEkARSceneTriggerTarget& target) : m_target(target) {}

CEkARSceneEventManager::~CEkARSceneEventManager() { clear(); }

void CEkARSceneEventManager::setDescription(const CEkARSceneDescription* description)
{
    // The same pointer keeps all progress, so restarting the same description takes a call to
    // reset.
    if (description == m_description)
        return;
    clear();
    m_description = description;
    build();
}

void CEkARSceneEventManager::build()
{
    // With -1 as last time, a timer set to 0 ms still counts as crossed by a first update at time
    // 0.
    m_lastTime = -1;
    m_nodes.clear();
    if (!m_description)
        return;
    for (const CEkARSceneEventDesc* event : m_description->events)
        m_nodes.emplace_back(new SNode(*event));
}

// Restarts the events but leaves the target's trigger states alone, unlike a step back in time
// inside update.
void CEkARSceneEventManager::reset()
{
    if (m_description)
        build();
}

void CEkARSceneEventManager::clear()
{
    m_nodes.clear();
    m_description = nullptr;
    m_lastTime = -1;
}

void CEkARSceneEventManager::update(const SEkARSceneEventFrame& frame)
{
    if (!m_description || frame.time < 0 || frame.time == m_lastTime)
        return; // a repaint of the same frame
    // Fire times and positions from later in the scene would be wrong here, so the nodes are
    // rebuilt. Rebuilding also sets the last time to -1, and this frame is then evaluated like a
    // first one.
    if (frame.time < m_lastTime) {
        ekWarning("AR scene time go backward!");
        build();
        m_target.resetTriggerStates();
    }
    // New targets need their state before the step, so that a face can fire in the very frame it
    // is first detected.
    for (const std::unique_ptr<SNode>& node : m_nodes) {
        refreshTargets(*node, frame);
        const auto step = [&](SState& state) {
            if (node->children.empty())
                evaluate(*node, state, frame);
            else
                advanceSequence(*node, state, frame);
        };
        if (node->single)
            step(*node->single);
        else
            for (auto& entry : node->perTarget)
                step(entry.second);
    }
    // Stored last because timers and delayed triggers compare the previous time with the frame's
    // during the loop above.
    m_lastTime = frame.time;
}

void CEkARSceneEventManager::refreshTargets(SNode& node, const SEkARSceneEventFrame& frame)
{
    // States are only added, not removed when a target leaves: vanishing, falling and gesture-off
    // events still need the old state to see the change. The count check keeps a known target's
    // history.
    const auto add = [&node](int32_t id) {
        if (!node.perTarget.count(id))
            node.perTarget[id].targetId = id;
    };
    switch (node.event.type) {
    case EkARSceneEventFaceAction:
    case EkARSceneEventFaceEmerging:
    case EkARSceneEventFaceVanishing:
        for (const SEkARSceneEventFace& face : frame.faces)
            add(face.id);
        break;
    case EkARSceneEventGesture:
        for (const SEkARSceneEventHand& hand : frame.hands)
            add(hand.id);
        break;
    default:
        break;
    }
}

namespace {

template <class T>
const T* findById(const std::vector<T>& items, int32_t id)
{
    for (const T& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// An index of -1, meaning the detector has no such action or gesture, or one past the list reads
// as a score of 0.
float scoreAt(const std::vector<float>& scores, int32_t index)
{
    return index >= 0 && size_t(index) < scores.size() ? scores[size_t(index)] : 0.0f;
}

bool timerHolds(const CEkARSceneTimerEventDesc& timer, int32_t last, int32_t t)
{
    if (!(last < t) || t < timer.time)
        return false;
    // A period of 0 means a single shot, which holds in the one update whose step crosses the set
    // time.
    if (timer.period <= 0)
        return last < timer.time;
    // k numbers the latest tick and t - r is its time. With time 1000, period 500, last 1980 and t
    // 2010, k is 2, r is 10 and the tick at 2000 lies after 1980, so it holds; a count of 2 would
    // refuse it, allowing only the ticks at 1000 and 1500. Several ticks inside one step give one
    // firing.
    const int32_t k = (t - timer.time) / timer.period;
    const int32_t r = (t - timer.time) % timer.period;
    return last < t - r && (timer.count <= 0 || k < timer.count);
}

} // namespace

// Tests for a change and at the same time stores the current value for the next test, so a call is
// not a free query: a repeat with the same frame finds no edge.
bool CEkARSceneEventManager::condition(const CEkARSceneEventDesc& event, SState& state,
                                       const SEkARSceneEventFrame& frame) const
{
    switch (event.type) {
    case EkARSceneEventFaceAction: {
        const auto& action = static_cast<const CEkARSceneFaceActionEventDesc&>(event);
        const SEkARSceneEventFace* face = findById(frame.faces, state.targetId);
        // A missing face scores 0, so losing a face that was above the threshold also fires a
        // decreasing event. With threshold 0.5, going from 0.3 to 0.6 fires an increasing event,
        // and staying at 0.7 afterwards does not.
        const float s = face ? scoreAt(face->actionScores, event.detectorActionIndex(action.action)) : 0.0f;
        const float previous = state.previousScore;
        state.previousScore = s;
        return action.increasing ? previous < action.threshold && s >= action.threshold
                                 : previous >= action.threshold && s < action.threshold;
    }
    case EkARSceneEventFaceEmerging:
    case EkARSceneEventFaceVanishing: {
        // A face detected before it has a pose emerges only in the later frame that holds the
        // pose.
        const bool present = frame.presentFaces.count(state.targetId) != 0;
        const bool previous = state.previousState;
        state.previousState = present;
        return event.type == EkARSceneEventFaceEmerging ? !previous && present : previous && !present;
    }
    case EkARSceneEventGesture: {
        const auto& gesture = static_cast<const CEkARSceneGestureEventDesc&>(event);
        const SEkARSceneEventHand* hand = findById(frame.hands, state.targetId);
        const int32_t index = event.detectorGestureIndex(gesture.gesture);
        // A gesture is on strictly above 0.5, and a lost hand counts as off, so its departure can
        // fire a gesture-off event.
        const bool active = hand && index >= 0 && scoreAt(hand->gestureScores, index) > 0.5f;
        const bool previous = state.previousState;
        state.previousState = active;
        return gesture.on ? active && !previous : previous && !active;
    }
    case EkARSceneEventTimer:
        return timerHolds(static_cast<const CEkARSceneTimerEventDesc&>(event), m_lastTime, frame.time);
    default:
        return false;
    }
}

bool CEkARSceneEventManager::tryFire(const CEkARSceneEventDesc& event, SState& state,
                                     const SEkARSceneEventFrame& frame)
{
    bool holds = condition(event, state, frame);
    // An edge inside the interval is dropped, not postponed, as condition has already stored the
    // new value. With an interval of 500 and a firing at 1000, an edge at 1400 is lost and one at
    // 1500 fires.
    if (holds && event.minInterval > 0 && state.lastFireTime >= 0 &&
        frame.time - state.lastFireTime < event.minInterval)
        holds = false;
    if (!holds) {
        runDelayedTriggers(event, state, frame);
        return false;
    }
    // The count is raised after this loop, so the first firing is occurrence 0.
    for (const CEkARSceneTriggerDesc* trigger : event.triggers)
        if (trigger->timeout == 0 && trigger->acceptsOccurrence(state.fireCount))
            execute(*trigger, event, state, frame);
    ++state.fireCount;
    state.lastFireTime = frame.time;
    return true;
}

// Executes triggers whose timeout is crossed between the previous update and this one, measured
// from the last firing. For a firing at 1000 and a timeout of 300, updates at 1280 and 1320 give
// 280 < 300 <= 320, so it runs at 1320 and not again. A new firing before that restarts the wait.
void CEkARSceneEventManager::runDelayedTriggers(const CEkARSceneEventDesc& event, const SState& state,
                                                const SEkARSceneEventFrame& frame)
{
    if (!event.hasTimeoutTrigger || state.lastFireTime < 0)
        return;
    const int32_t sinceLast = m_lastTime - state.lastFireTime;
    const int32_t sinceNow = frame.time - state.lastFireTime;
    for (const CEkARSceneTriggerDesc* trigger : event.triggers)
        if (trigger->timeout > 0 && sinceLast < trigger->timeout && trigger->timeout <= sinceNow)
            execute(*trigger, event, state, frame);
}

void CEkARSceneEventManager::evaluate(const SNode& node, SState& state, const SEkARSceneEventFrame& frame)
{
    tryFire(node.event, state, frame);
}

// The position is the last step that fired, or null while the sequence waits for its own event. At
// most one step is taken per update, and children are tried in table order until one fires. The
// state passed on is the sequence's own, so a child is tested for the same target.
void CEkARSceneEventManager::advanceSequence(const SNode& node, SState& state, const SEkARSceneEventFrame& frame)
{
    if (!state.position) {
        if (tryFire(node.event, state, frame))
            state.position = &node;
        return;
    }
    // The last step has no successors; this update only rewinds, and the starting event is tested
    // again from the next one.
    if (state.position->children.empty()) {
        state.position = nullptr;
        return;
    }
    for (const std::unique_ptr<SNode>& child : state.position->children)
        if (tryFire(child->event, state, frame)) {
            state.position = child.get();
            return;
        }
}

// Chooses which copies of an effect a trigger reaches. An effect with per-target state follows
// just the face or hand that fired, provided the event is of the same kind; otherwise all faces or
// hands detected in this frame are taken, possibly none. Effects bound to neither get the state's
// own id, which is -1 for timers.
std::vector<int32_t> CEkARSceneEventManager::targetIds(const CEkARSceneEffect& effect,
                                                       const CEkARSceneEventDesc& event, const SState& state,
                                                       const SEkARSceneEventFrame& frame) const
{
    std::vector<int32_t> ids;
    const int32_t type = effect.targetObjectType();
    if (type != EkTargetHumanFace && type != EkTargetHumanHand)
        return {state.targetId};
    const bool faces = type == EkTargetHumanFace;
    // The comparison relies on the three face events having the lowest enum values.
    const bool ownEvent = faces ? event.type <= EkARSceneEventFaceVanishing : event.type == EkARSceneEventGesture;
    if (effect.isPerTargetState() && state.targetId >= 0 && ownEvent)
        return {state.targetId};
    if (faces)
        for (const SEkARSceneEventFace& face : frame.faces)
            ids.push_back(face.id);
    else
        for (const SEkARSceneEventHand& hand : frame.hands)
            ids.push_back(hand.id);
    return ids;
}

void CEkARSceneEventManager::switchEffects(const CEkARSceneTriggerDesc& trigger, const CEkARSceneEventDesc& event,
                                           const SState& state, const SEkARSceneEventFrame& frame)
{
    const bool disabled = !static_cast<const CEkARSceneToggleFxDesc&>(trigger).on;
    if (trigger.targets.size() == 1) {
        if (const CEkARSceneEffect* effect = m_description->findEffect(trigger.targets[0]))
            m_target.setEffectDisabled(effect->name, targetIds(*effect, event, state, frame), disabled, frame.time);
        return;
    }
    std::vector<const CEkARSceneEffect*> found;
    for (const CEkString& name : trigger.targets)
        if (const CEkARSceneEffect* effect = m_description->findEffect(name))
            found.push_back(effect);
    if (found.empty())
        return;
    // The first effect stands for the whole group when target ids are worked out below, so a group
    // with mixed target types or state kinds is ignored.
    for (const CEkARSceneEffect* effect : found)
        if (effect->targetObjectType() != found[0]->targetObjectType() ||
            effect->isPerTargetState() != found[0]->isPerTargetState())
            return;
    // One of the effects at random for each target: a scene's "surprise" pick.
    for (int32_t id : targetIds(*found[0], event, state, frame)) {
        const CEkARSceneEffect* pick = found[size_t(std::rand()) % found.size()];
        m_target.setEffectDisabled(pick->name, {id}, disabled, frame.time);
    }
}

// The static casts depend on each trigger class passing its own type value to the base
// constructor. Emitter and animation triggers use just the first target as an effect name, and
// sound and music triggers take it as the audio name.
void CEkARSceneEventManager::execute(const CEkARSceneTriggerDesc& trigger, const CEkARSceneEventDesc& event,
                                     const SState& state, const SEkARSceneEventFrame& frame)
{
    if (trigger.targets.empty())
        return;
    const CEkString& first = trigger.targets[0];
    switch (trigger.type) {
    case EkARSceneTriggerToggleFx:
        switchEffects(trigger, event, state, frame);
        break;
    case EkARSceneTriggerToggleEmitter:
        if (const CEkARSceneEffect* effect = m_description->findEffect(first)) {
            const auto& emitter = static_cast<const CEkARSceneToggleEmitterDesc&>(trigger);
            m_target.switchEmitter(*effect, emitter.emitter, emitter.on, state.targetId);
        }
        break;
    case EkARSceneTriggerChangeAnimation:
        if (const CEkARSceneEffect* effect = m_description->findEffect(first)) {
            const auto& change = static_cast<const CEkARSceneChangeAnimationDesc&>(trigger);
            const SEkARSceneEffectState* switched = m_target.effectState(effect->name, state.targetId);
            // An enabled effect counts its animation from when it was enabled: enabled at 2000 and
            // triggered at 2600 gives 600. Without a state, or while disabled, scene time is used.
            const int32_t offset = switched && !switched->disabled ? frame.time - switched->enableTime : frame.time;
            m_target.changeAnimation(effect->name, targetIds(*effect, event, state, frame), change.objectName,
                                     change.animationName, offset);
        }
        break;
    case EkARSceneTriggerPlaySound:
        m_target.playAudio(first, static_cast<const CEkARScenePlaySoundDesc&>(trigger).numLoops);
        break;
    case EkARSceneTriggerToggleMusic: {
        const auto& music = static_cast<const CEkARSceneToggleMusicDesc&>(trigger);
        if (music.on)
            m_target.playAudio(first, music.numLoops);
        else
            m_target.stopMusic(first);
        break;
    }
    default:
        break;
    }
}
