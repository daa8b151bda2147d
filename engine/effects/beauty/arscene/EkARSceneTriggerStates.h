#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkARSceneDescription;
class CEkARSceneEffect;

struct SEkARSceneEffectState {
    bool disabled = false;
    int32_t enableTime = 0; // scene time (ms) of the last switch from disabled to enabled
};

// The switch state of one scene effect: one for the whole scene, or one per
// detected face or hand for a per-target 3D effect.
struct CEkARSceneEffectStates {
    const CEkARSceneEffect* effect = nullptr;
    SEkARSceneEffectState global;
    std::unordered_map<int32_t, SEkARSceneEffectState> perTarget;
};

struct SEkARSceneAnimationState {
    CEkString objectName;
    CEkString animationName;
    int32_t startOffset = 0;
};

using SEkARSceneAnimationList = std::vector<SEkARSceneAnimationState>;

struct CEkARSceneAnimationStates {
    SEkARSceneAnimationList global;
    std::unordered_map<int32_t, std::unique_ptr<SEkARSceneAnimationList>> perTarget;
};

// What the triggers of a playing scene have switched: effects on and off and
// the animations of 3D effects. Rebuilt fresh from the description after
// every load; used on the render thread only.
class CEkARSceneTriggerStates {
public:
    CEkARSceneTriggerStates();

    // Fresh states for every named effect and every 3D effect of the
    // description; with no description both tables stay empty.
    void rebuildEffectStates(const CEkARSceneDescription* description);
    void rebuildAnimationStates(const CEkARSceneDescription* description);
    void clearEffectStates() { m_effectStates.clear(); }
    void clearAnimationStates();

    // Null for an unknown name and, on a per-target effect, for a negative
    // target; a missing per-target state is created fresh.
    SEkARSceneEffectState* effectState(const CEkString& name, int32_t target);
    void setEffectDisabled(const CEkString& name, const std::vector<int32_t>& targets, bool disabled, int32_t time);

    SEkARSceneAnimationList* animationStates(const CEkARSceneEffect* effect, int32_t target);
    void changeAnimation(const CEkString& name, const std::vector<int32_t>& targets, const CEkString& object,
                         const CEkString& animation, int32_t offset);

private:
    const CEkARSceneDescription* m_description = nullptr; // of the last animation rebuild
    std::unordered_map<CEkString, std::unique_ptr<CEkARSceneEffectStates>, SEkStoryboardNameHash> m_effectStates;
    std::unordered_map<const CEkARSceneEffect*, std::unique_ptr<CEkARSceneAnimationStates>> m_animationStates;
};
