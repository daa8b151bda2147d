#pragma once

#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"

class CEkARSceneDescription;

// Trigger actions carried out on a scene's trigger states; sounds and
// emitters go nowhere unless a subclass takes them.
class CEkARSceneStatesTriggerTarget : public IEkARSceneTriggerTarget {
public:
    // The scene whose initial states a reset returns to.
    void setScene(const CEkARSceneDescription* scene) { m_scene = scene; }
    CEkARSceneTriggerStates& triggerStates() { return m_states; }

    SEkARSceneEffectState* effectState(const CEkString& name, int32_t target) override
    {
        return m_states.effectState(name, target);
    }
    void setEffectDisabled(const CEkString& name, const std::vector<int32_t>& targets, bool disabled,
                           int32_t time) override
    {
        m_states.setEffectDisabled(name, targets, disabled, time);
    }
    void changeAnimation(const CEkString& name, const std::vector<int32_t>& targets, const CEkString& object,
                         const CEkString& animation, int32_t offset) override
    {
        m_states.changeAnimation(name, targets, object, animation, offset);
    }
    void switchEmitter(const CEkARSceneEffect&, const CEkString&, bool, int32_t) override {}
    void playAudio(const CEkString&, int32_t) override {}
    void stopMusic(const CEkString&) override {}
    void resetTriggerStates() override
    {
        m_states.rebuildEffectStates(m_scene);
        m_states.rebuildAnimationStates(m_scene);
    }

private:
    CEkARSceneTriggerStates m_states;
    const CEkARSceneDescription* m_scene = nullptr;
};
