#pragma once

// An "ar scene" instance on llvmpipe for the benchmarks: its dependents
// attached, a context holding a 1280 x 720 host picture, and a detector pool
// of one detector that sleeps 20 ms and finds five faces.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectorSource.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneStandInEffects.h"
#include "tests/engine/effects/beauty/arscene/EkAttachedDependents.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"

#include <chrono>
#include <thread>

namespace ek_arscene_bench {

using namespace ek_gpu_bench;

constexpr int32_t kFrameWidth = 1280;
constexpr int32_t kFrameHeight = 720;

class CEkSleepingDetector : public CEkScriptedDetector {
protected:
    bool PlatformDetectFaces(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                             const SEkHumanDetectionRequest& request) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return CEkScriptedDetector::PlatformDetectFaces(result, frame, request);
    }
};

class CEkOneDetectorPool : public IEkARSceneDetectorSource {
public:
    bool reserve(bool, int32_t& slot) override
    {
        slot = 0;
        return true;
    }
    IEkHumanDetector* detector(bool, int32_t, int32_t, bool) override { return &detector_; }
    void giveBack(bool, int32_t) override {}
    CEkSleepingDetector detector_;
};

// An "ar scene" with its dependents (stand-ins for the three whose
// renderers are not in this tree) and a context holding a host picture.
struct SARScene {
    // Every effect library, ahead of the scene's own registration of fewer rows.
    struct SRegistered {
        SRegistered() { EkRegisterBuiltinEffectsOnce(); }
    } registered;
    SScene scene;
    CEkARScene* effect = nullptr;
    IEkEffectContext* context = nullptr;
    IEkVideoFrame* host = nullptr;
    std::shared_ptr<CEkOneDetectorPool> pool = std::make_shared<CEkOneDetectorPool>();

    SARScene()
    {
        IEkVideoEffect* made = scene.effect("ar scene");
        effect = dynamic_cast<CEkARScene*>(made);
        if (!effect)
            return;
        effect->setDetectorSource(pool);
        for (int32_t i = 0; i < CEkARScene::kDependentCount; ++i) {
            const char* name = CEkARScene::dependentName(CEkARScene::Dependent(i));
            const std::string text = name;
            IEkVideoEffect* dependent = nullptr;
            if (text == "makeup" || text == "skin color" || text == "custom avatar") {
                dependent = EkStandInEffect::make(name, scene.manager);
                scene.objects.push_back(dependent);
            } else {
                dependent = EkWithAttachedDependents(
                    name, [this](const char* made) { return scene.effect(made); });
            }
            effect->AddDependentEffect(CEkByteArray(name), dependent);
        }
        effect->CreateContext(false, &context);
        scene.objects.push_back(context);
        scene.hostAllocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {kFrameWidth, kFrameHeight, 0, 0},
                                                {1, 1}, {1, 1}, 0, &host);
        scene.frames.push_back(host);
        if (auto* arContext = dynamic_cast<CEkARSceneContext*>(context))
            arContext->SetHostFrame(host);
        for (uint32_t id = 0; id < 5; ++id) {
            SEkDetectedFace face;
            face.id = id;
            face.rect[0] = 100.0f * id, face.rect[1] = 100, face.rect[2] = 100.0f * id + 90,
            face.rect[3] = 190;
            pool->detector_.script.faces.push_back(face);
        }
    }
    ~SARScene()
    {
        if (auto* arContext = dynamic_cast<CEkARSceneContext*>(context))
            arContext->SetHostFrame(nullptr);
    }
    // Waits for the frame's drawing by reading one pixel back.
    void waitFor(IEkVideoFrame* frame)
    {
        uint8_t pixel[4];
        scene.context->DownloadTexture(frame->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
    }
    IEkVideoFrame* gpuFrame()
    {
        IEkVideoFrame* made = nullptr;
        scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {kFrameWidth, kFrameHeight, 0, 0},
                                            {1, 1}, {1, 1}, 0, &made);
        scene.frames.push_back(made);
        return made;
    }
};

} // namespace ek_arscene_bench
