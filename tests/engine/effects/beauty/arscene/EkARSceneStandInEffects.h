#pragma once

// Stand-ins for the dependents whose renderers are built beside this
// effect ("makeup", "skin color", "custom avatar"): bound to the real
// descriptors, they make contexts, copy their input and record each call.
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

protected:
    void preloadResources(IEkEffectContext* context, IEkEffectSettings*,
                          const SEkEffectOutputSpec*, bool) override
    {
        preloads.push_back(context);
    }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context, int32_t) override
    {
        renders.push_back({inputs[0], output, context, settings ? settings->GetIntVal(3700) : 0});
        return EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
    }
};
