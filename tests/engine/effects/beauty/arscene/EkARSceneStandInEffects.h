#pragma once

// Stand-ins for the dependents whose renderers are built beside this
// effect ("makeup", "skin color", "custom avatar"): bound to the real
// descriptors, they make contexts, copy their input (or draw with another
// effect) and record each call.
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <vector>

class EkStandInContext : public CEkBaseEffectContext {
public:
    EkStandInContext() : CEkBaseEffectContext(nullptr) {}
    int cleanUps = 0;

protected:
    void releaseResources() override { ++cleanUps; }
};

class EkStandInEffect : public CEkBaseGPUVideoEffect {
public:
    struct SRender {
        IEkVideoFrame* input = nullptr;
        IEkVideoFrame* output = nullptr;
        IEkEffectContext* context = nullptr;
        int32_t faceId = 0; // "custom avatar" 3700
        int64_t time = 0;   // the effect time the settings carry
        bool inPlace = false; // the last render argument
        int32_t targetId = 0; // "storyboard3d" 1050
    };

    static EkStandInEffect* make(const char* name, IEkVideoEffectResourceManager* manager)
    {
        IEkEffectDescriptor* descriptor = nullptr;
        if (EkFailed(EkCreateVideoEffectDescriptor(name, &descriptor)))
            return nullptr;
        auto* made = new EkStandInEffect;
        made->bindDescriptor(descriptor, manager, true);
        descriptor->Release();
        return made;
    }

    EkResult CreateContext(bool shared, IEkEffectContext** context) override
    {
        auto* made = new EkStandInContext;
        made->setShared(shared);
        contexts.push_back(made);
        *context = made;
        return EkOk;
    }

    std::vector<EkStandInContext*> contexts;
    std::vector<IEkEffectContext*> preloads;
    std::vector<SRender> renders;
    // Renders answer this, with the output untouched, when it is a failure.
    EkResult answer = EkOk;
    // When set, renders draw with this effect instead of copying their input,
    // so that what they drew shows.
    IEkVideoEffect* drawWith = nullptr;
    IEkEffectSettings* drawSettings = nullptr;
    int cacheReleases = 0;

protected:
    void releaseCachedResources() override { ++cacheReleases; }
    void preloadResources(IEkEffectContext* context, IEkEffectSettings*,
                          const SEkEffectOutputSpec*, bool) override
    {
        preloads.push_back(context);
    }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context, int32_t last) override
    {
        if (!inputs || !count) // a 3-D scene's preload draws nothing
            return EkOk;
        int64_t time = 0, start = 0, end = 0;
        if (settings)
            settings->GetTimes(&time, &start, &end);
        renders.push_back({inputs[0], output, context, settings ? settings->GetIntVal(3700) : 0,
                           time, last != 0, settings ? settings->GetIntVal(1050) : 0});
        if (EkFailed(answer))
            return answer;
        if (drawWith)
            return drawWith->Render(inputs, 1, output, drawSettings, nullptr, 0);
        return inputs[0] == output ? EkOk : EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
    }
};
