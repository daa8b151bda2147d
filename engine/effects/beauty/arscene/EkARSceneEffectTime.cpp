/*
 * Sets an effect's time from the scene clock, or from the moment a trigger enabled it when the
 * context has a state for its name and target.
 */
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <cmath>
#include <limits>

void CEkARScene::setEffectTime(const CEkARSceneEffect& effect, int32_t targetId,
                               const SEkARSceneFrameState& state,
                               IEkEffectSettings* settings) const
{
    constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::min();
    const SEkARSceneEffectState* switched =
        effect.name.isEmpty() || !state.context
            ? nullptr
            : state.context->triggerStates().effectState(effect.name, targetId);
    if (!switched) {
        settings->SetTimes(state.sceneTime, 0, kNoEnd);
        return;
    }
    // A disabled effect keeps the times already in its settings.
    if (switched->disabled)
        return;
    // Milliseconds become microseconds, rounded to nearest: scene time 1500 and enable time 1200
    // give 300000.
    const double sinceEnabledUs = (double(state.sceneTimeMs) - double(switched->enableTime)) * 1000.0;
    settings->SetTimes(int64_t(std::floor(sinceEnabledUs + 0.5)), 0, kNoEnd);
}
