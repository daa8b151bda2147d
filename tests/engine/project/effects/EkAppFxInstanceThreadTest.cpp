// A render thread fills settings and reads values at times while the main
// thread edits values, keyframes and expression variables of linked
// instances: run under the sanitizers, it must stay clean and never block.
#include "engine/project/effects/EkAppFxInstance.h"

#include "tests/engine/project/effects/EkFxTestEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(EkAppFxInstanceThreads, RenderThreadReadsWhileTheMainThreadEdits)
{
    EkFxTestEngineDescriptor* engine = new EkFxTestEngineDescriptor;
    EkFxTestDesc desc([](EkFxTestDesc* d) {
        d->addEngineParam("Level", CEkString(), 100);
        d->addEngineParam("Amount", CEkString(), 200);
    });
    desc.init(engine);
    CEkAppFxInstance* top = desc.createInstance();
    CEkAppFxInstance* linked = desc.createInstance();
    ASSERT_TRUE(top->addLinkedInstance(linked));

    std::atomic<bool> done{false};
    std::atomic<int> renders{0};
    std::thread render([&] {
        while (!done) {
            for (CEkAppFxInstance* fx : {top, linked}) {
                EkFxRecordingSettings* settings = new EkFxRecordingSettings(renders * 10, 0, 2);
                fx->setupEffectSettings(settings);
                settings->Release();
                fx->getFloatValAtTime("Amount", renders);
                IEkEffectContext* context = nullptr;
                fx->getEngineEffect(&context, true);
                if (context)
                    context->Release();
            }
            ++renders;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        top->setFloatVal("Amount", (i % 100) / 100.0);
        top->setKeyframe("Level", i % 50, SEkFxParamVal::fromInt(i % 5));
        linked->setFloatValAtTime("Amount", 0.5, i % 20);
        top->setExprVar(CEkString("frame"), CEkVariant(i));
        if (i % 100 == 0)
            top->removeAllKeyframes("Level");
    }
    // Let the render thread run at least once after the edits.
    const int seen = renders;
    while (renders < seen + 2)
        std::this_thread::yield();
    done = true;
    render.join();
    EXPECT_EQ(linked->getExprVar(CEkString("frame")).isValid(), true);

    for (CEkAppFxInstance* fx : {top, linked}) {
        fx->releaseEngineEffects(nullptr);
        fx->release();
    }
    EXPECT_EQ(engine->aliveContexts, 0);
    engine->Release();
}
