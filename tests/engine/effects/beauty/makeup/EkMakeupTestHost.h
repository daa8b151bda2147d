/*
 * Lets a makeup context run against observable sub-effects. The host creates them, lends one out
 * per layer kind and releases them when it is destroyed. A sub-effect counts a context request and
 * forwards it to the base class, so the context gets a working object, while rendering succeeds
 * without touching a frame. Registration has to come first, because each sub-effect looks up its
 * descriptor by name as it is constructed.
 */
#pragma once

// A makeup context host whose three layer sub-effects are bound to the real
// descriptors (so their contexts are the real ones) but draw nothing: they
// count the contexts they make and record the scenes the context prepares.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/makeup/EkMakeupContext.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <memory>
#include <string>
#include <vector>

class CEkMakeupCountingSubEffect : public CEkBaseVideoEffect {
public:
    explicit CEkMakeupCountingSubEffect(const char* name)
    {
        IEkEffectDescriptor* descriptor = nullptr;
        EkCreateVideoEffectDescriptor(name, &descriptor);
        bindDescriptor(descriptor, nullptr, false);
        // Drops the reference from the lookup once the descriptor has been bound.
        descriptor->Release();
    }
    EkResult CreateContext(bool shared, IEkEffectContext** context) override
    {
        ++contextsMade;
        return CEkBaseVideoEffect::CreateContext(shared, context);
    }

    int contextsMade = 0;
    std::vector<std::string> preparedScenes;
    // Raised from two sides: by the sub-effect's own releaseCachedResources() and by the host's
    // clearStoryboard3DCaches().
    int cachesCleared = 0;

protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>*) override {}
    EkResult renderEffect(IEkVideoFrame**, uint32_t count, IEkVideoFrame*,
                          IEkEffectSettings* settings, IEkEffectContext*,
                          int32_t renderMode) override
    {
        // Only a call with no inputs and a negative render mode counts as preparing a scene;
        // string 100 holds the scene's path. Other renders leave no trace.
        if (count == 0 && renderMode < 0)
            preparedScenes.push_back(settings->GetStringVal(100).toUtf8().constData());
        return EkOk;
    }
    void releaseCachedResources() override { ++cachesCleared; }
};

class CEkMakeupTestHost : public IEkMakeupContextHost {
public:
    CEkMakeupTestHost()
    {
        EkRegisterBuiltinEffectsOnce();
        storyboard3D = new CEkMakeupCountingSubEffect("storyboard3d");
        storyboard = new CEkMakeupCountingSubEffect("storyboard");
        warp = new CEkMakeupCountingSubEffect("general warp");
    }
    ~CEkMakeupTestHost()
    {
        storyboard3D->Release();
        storyboard->Release();
        warp->Release();
    }

    std::shared_ptr<CEkMakeupDescriptionCache> descriptionCache() override { return cache; }
    IEkVideoEffect* layerSubEffect(CEkMakeupEffectLayer::Kind kind) override
    {
        switch (kind) {
        case CEkMakeupEffectLayer::Kind3D:
            return storyboard3D;
        case CEkMakeupEffectLayer::Kind2D:
            return storyboard;
        case CEkMakeupEffectLayer::KindDistortion:
            return warp;
        // Layers of any other kind have no sub-effect here, and the context gets null for them.
        default:
            return nullptr;
        }
    }
    void clearStoryboard3DCaches() override { ++storyboard3D->cachesCleared; }

    int contextsMade() const
    {
        return storyboard3D->contextsMade + storyboard->contextsMade + warp->contextsMade;
    }

    std::shared_ptr<CEkMakeupDescriptionCache> cache =
        std::make_shared<CEkMakeupDescriptionCache>();
    CEkMakeupCountingSubEffect* storyboard3D;
    CEkMakeupCountingSubEffect* storyboard;
    CEkMakeupCountingSubEffect* warp;
};
