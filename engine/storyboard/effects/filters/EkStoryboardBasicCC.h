#pragma once

#include "engine/storyboard/effects/filters/EkStoryboardEngineFilter.h"

// "basicCC" on "basic cc": twelve colour controls, and the same twelve for
// shadows, midtones and highlights when "processTones" is set.
class CEkStoryboardBasicCC : public CEkStoryboardEngineFilter {
public:
    CEkStoryboardBasicCC(const SEkStoryboardEffectDesc* effectType,
                         IEkVideoEffectResourceManager* resourceManager);

    void bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                    IEkEffectSettings* settings) override;
};
