#pragma once

#include "engine/storyboard/effects/filters/EkStoryboardEngineFilter.h"

// Filters whose parameters reach their engine effect as structured values.

// "maskGenerator" on "shape mask": the "region" text becomes one polygon region.
class CEkStoryboardMaskGenerator : public CEkStoryboardEngineFilter {
public:
    CEkStoryboardMaskGenerator(const SEkStoryboardEffectDesc* effectType,
                               IEkVideoEffectResourceManager* resourceManager);

    void bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                    IEkEffectSettings* settings) override;
};

// "videoEcho" on "video echo": the opacity and colour texts become arrays.
class CEkStoryboardVideoEcho : public CEkStoryboardEngineFilter {
public:
    CEkStoryboardVideoEcho(const SEkStoryboardEffectDesc* effectType,
                           IEkVideoEffectResourceManager* resourceManager);

    void bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                    IEkEffectSettings* settings) override;
};

// "plugin:" filters on "plugin video fx": the plug-in asks its instance
// context for its parameters, so only the effect time is set. Skipped while
// the instance has no plug-in context.
class CEkStoryboardPluginFx : public CEkStoryboardEngineFilter {
public:
    CEkStoryboardPluginFx(const SEkStoryboardEffectDesc* effectType,
                          IEkVideoEffectResourceManager* resourceManager);

    void bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                    IEkEffectSettings* settings) override;
};
