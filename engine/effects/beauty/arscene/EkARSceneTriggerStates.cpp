#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"

namespace {

SEkARSceneEffectState freshState(const CEkARSceneEffect& effect) { return {effect.disable, 0}; }

SEkARSceneAnimationList freshAnimations(const CEkARSceneEffect& effect)
{
    SEkARSceneAnimationList list;
    for (const auto& pair : static_cast<const CEkARSceneEffect3D&>(effect).animations)
        list.push_back({pair.first, pair.second, 0});
    return list;
}

SEkARSceneEffectState& targetState(CEkARSceneEffectStates& states, int32_t target)
{
    const auto found = states.perTarget.find(target);
    if (found != states.perTarget.end())
        return found->second;
    return states.perTarget.emplace(target, freshState(*states.effect)).first->second;
}

SEkARSceneAnimationList& targetAnimations(CEkARSceneAnimationStates& states, const CEkARSceneEffect& effect,
                                          int32_t target)
{
    std::unique_ptr<SEkARSceneAnimationList>& list = states.perTarget[target];
    if (!list)
        list.reset(new SEkARSceneAnimationList(freshAnimations(effect)));
    return *list;
}

} // namespace

CEkARSceneTriggerStates::CEkARSceneTriggerStates()
{
    m_effectStates.max_load_factor(1.0f);
    m_animationStates.max_load_factor(1.0f);
}

void CEkARSceneTriggerStates::rebuildEffectStates(const CEkARSceneDescription* description)
{
    if (!description)
        return;
    m_effectStates.clear();
    for (const CEkARSceneEffect* effect : description->effects) {
        if (effect->name.isEmpty() || m_effectStates.count(effect->name))
            continue; // the first effect keeps a shared name
        std::unique_ptr<CEkARSceneEffectStates> states(new CEkARSceneEffectStates);
        states->effect = effect;
        states->perTarget.max_load_factor(1.0f);
        if (!effect->isPerTargetState())
            states->global = freshState(*effect);
        m_effectStates.emplace(effect->name, std::move(states));
    }
}

void CEkARSceneTriggerStates::rebuildAnimationStates(const CEkARSceneDescription* description)
{
    m_description = description;
    if (!description)
        return;
    m_animationStates.clear();
    for (const CEkARSceneEffect* effect : description->effects) {
        if (effect->kind != EkSceneEffect3D)
            continue;
        std::unique_ptr<CEkARSceneAnimationStates> states(new CEkARSceneAnimationStates);
        if (!effect->isPerTargetState())
            states->global = freshAnimations(*effect);
        m_animationStates[effect] = std::move(states);
    }
}

void CEkARSceneTriggerStates::clearAnimationStates()
{
    m_animationStates.clear();
    m_description = nullptr;
}

SEkARSceneEffectState* CEkARSceneTriggerStates::effectState(const CEkString& name, int32_t target)
{
    const auto found = m_effectStates.find(name);
    if (found == m_effectStates.end())
        return nullptr;
    CEkARSceneEffectStates& states = *found->second;
    if (!states.effect->isPerTargetState())
        return &states.global;
    if (target < 0)
        return nullptr;
    return &targetState(states, target);
}

void CEkARSceneTriggerStates::setEffectDisabled(const CEkString& name, const std::vector<int32_t>& targets,
                                                bool disabled, int32_t time)
{
    const auto found = m_effectStates.find(name);
    if (found == m_effectStates.end())
        return;
    CEkARSceneEffectStates& states = *found->second;
    const auto apply = [disabled, time](SEkARSceneEffectState& state) {
        if (state.disabled == disabled)
            return; // an unchanged state keeps its enable time
        state.disabled = disabled;
        if (!disabled)
            state.enableTime = time;
    };
    if (!states.effect->isPerTargetState()) {
        apply(states.global);
        return;
    }
    for (int32_t target : targets)
        apply(targetState(states, target));
}

SEkARSceneAnimationList* CEkARSceneTriggerStates::animationStates(const CEkARSceneEffect* effect, int32_t target)
{
    const auto found = m_animationStates.find(effect);
    if (found == m_animationStates.end())
        return nullptr;
    if (!effect->isPerTargetState())
        return &found->second->global;
    if (target < 0)
        return nullptr;
    return &targetAnimations(*found->second, *effect, target);
}

void CEkARSceneTriggerStates::changeAnimation(const CEkString& name, const std::vector<int32_t>& targets,
                                              const CEkString& object, const CEkString& animation, int32_t offset)
{
    if (!m_description)
        return;
    // In description order, so a shared name finds the first 3D effect.
    const CEkARSceneEffect* effect = nullptr;
    for (const CEkARSceneEffect* candidate : m_description->effects)
        if (candidate->kind == EkSceneEffect3D && candidate->name == name && m_animationStates.count(candidate)) {
            effect = candidate;
            break;
        }
    if (!effect) {
        ekWarning() << "Invalid effect3D name: " << name;
        return;
    }
    CEkARSceneAnimationStates& states = *m_animationStates[effect];
    const auto change = [&](SEkARSceneAnimationList& list) {
        for (SEkARSceneAnimationState& state : list)
            if (state.objectName == object) {
                if (!(state.animationName == animation)) {
                    state.animationName = animation;
                    state.startOffset = offset;
                }
                return;
            }
        list.push_back({object, animation, offset});
    };
    if (!effect->isPerTargetState()) {
        change(states.global);
        return;
    }
    for (int32_t target : targets)
        change(targetAnimations(states, *effect, target));
}
