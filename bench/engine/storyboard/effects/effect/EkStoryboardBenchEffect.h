/*
 * Sets up the built-in storyboard effect with settings and one context, ready for Render calls,
 * and tears them down again.
 */
#pragma once

// A "storyboard" effect with its settings and context on a benchmark's render
// scene; the benchmark gives it its description.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"

struct SStoryboardBenchEffect {
    ek_gpu_bench::SScene scene;
    IEkVideoEffect* effect = nullptr;
    CEkStoryboard* storyboard = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;

    SStoryboardBenchEffect()
    {
        // A function-local static runs the registration once per process, however many scenes are
        // built.
        static const bool registered = [] {
            EkRegisterTestVideoEffects(EkBuiltinStoryboardEffectRows());
            return true;
        }();
        (void)registered;
        EkCreateVideoEffect("storyboard", scene.manager, true, &effect);
        // Borrowed from effect, not separately released; null if the effect has another type.
        storyboard = dynamic_cast<CEkStoryboard*>(effect);
        settings = scene.settings(effect);
        effect->CreateContext(false, &context);
    }
    ~SStoryboardBenchEffect()
    {
        // The context goes before the effect that created it, and both before the scene member.
        context->ReleaseResources();
        context->Release();
        effect->Release();
    }
    SStoryboardBenchEffect(const SStoryboardBenchEffect&) = delete;
    SStoryboardBenchEffect& operator=(const SStoryboardBenchEffect&) = delete;
};
