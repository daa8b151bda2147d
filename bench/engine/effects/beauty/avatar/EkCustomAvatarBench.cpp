// The CPU work of one "custom avatar" frame beside a copy of one 1280 x 720
// RGBA frame (target: under the copy):
//   AvatarFrameCpu: the context's update with unchanged files, the bone
//   operations of every face-shape kind from the packaged tables, eye
//   closing, the neck's pose and the material colours.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/avatar/EkAvatarBoneOperations.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Times the per-frame CPU steps on real descriptor-made objects, with no render context or scene.
// SOwner stands between the package and the avatar context: it hands out one pair of shared
// registries for its whole life and the addresses of its own package's light and camera, so it
// must outlive the context that is updated with it. Setup and a first update run ahead of the
// loop. Each pass then updates again, fills fresh bone and colour objects and releases them.
class SOwner : public IEkCustomAvatarOwner {
public:
    std::shared_ptr<EkCustomAvatarPartRegistry> parts =
        std::make_shared<EkCustomAvatarPartRegistry>();
    std::shared_ptr<EkCustomAvatarMaterialRegistry> materials =
        std::make_shared<EkCustomAvatarMaterialRegistry>();
    CEkCustomAvatarPackage package;

    std::shared_ptr<EkCustomAvatarPartRegistry> partRegistry() override { return parts; }
    std::shared_ptr<EkCustomAvatarMaterialRegistry> materialRegistry() override
    {
        return materials;
    }
    CEkStoryboard3dAbstractorScene* lightDescription() override { return &package.light(); }
    CEkStoryboard3dAbstractorScene* cameraDescription() override { return &package.camera(); }
    IEkVideoEffect* embeddedStoryboard() override { return nullptr; }
};

void BM_AvatarFrameCpu(benchmark::State& state)
{
    // Registration comes first, since the descriptor is then looked up by its effect name.
    EkRegisterBuiltinEffectsOnce();
    SOwner owner;
    owner.package.load();
    IEkEffectDescriptor* descriptor = nullptr;
    EkCreateVideoEffectDescriptor("custom avatar", &descriptor);
    IEkEffectContext* made = nullptr;
    IEkEffectSettings* settings = nullptr;
    descriptor->CreateContext(false, &made);
    descriptor->CreateSettings(&settings);
    auto* context = static_cast<CEkCustomAvatarContext*>(made);
    // This untimed update takes in the settings, so the timed ones meet the same owner and
    // settings again.
    context->updateFromSettings(&owner, settings);
    CEkStoryboard3DMorphingInfo weights;
    weights.weights()[CEkByteArray("avatar_eye_left_close")] = 0.4f;
    CEkMatrix4x4 pose;
    pose.rotate(20.0f, 0.3f, 1.0f, 0.1f);
    SEkAvatarShapeValues shape;
    shape.floats = {0.5f, -0.3f, 0.8f};
    shape.options = {1, 1, 2};
    for (auto _ : state) {
        bool changed = false;
        context->updateFromSettings(&owner, settings, &changed);
        // The three calls below work on this one object in turn, the eye and neck steps after the
        // shape's operations are built. Its allocation and release are part of the measured time.
        auto* bones = new CEkStoryboard3DBoneOpInfo();
        EkBuildBoneOperations(owner.package, shape, bones);
        EkApplyEyeClosing(bones, &weights);
        EkApplyNeckRotation(bones, 1, pose);
        auto* colors = new CEkStoryboard3DTextureInfo();
        for (int32_t group = 0; group < 9; ++group) {
            SEkColor color;
            // The colour parameters lie 100 apart: group 0 reads 2200 and group 8 reads 3000.
            settings->GetColorVal(2200 + 100 * group, &color);
            colors->entries.emplace_back(EkAvatarMaterialPrefix(group), color);
        }
        benchmark::DoNotOptimize(bones->operations.size());
        bones->release();
        colors->release();
    }
    // context is only a cast of made, so this one release covers both names.
    made->ReleaseResources();
    made->Release();
    settings->Release();
    descriptor->Release();
}

void BM_Copy1280x720Rgba(benchmark::State& state)
{
    // The frame is 1280 x 720 x 4 = 3,686,400 bytes. Filling both buffers here keeps first-touch
    // page faults out of the loop.
    std::vector<uint8_t> source(size_t(1280) * 720 * 4, 7), destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        // Letting the pointer escape keeps the compiler from dropping a copy that nobody reads.
        benchmark::DoNotOptimize(destination.data());
    }
}

BENCHMARK(BM_AvatarFrameCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy1280x720Rgba)->Unit(benchmark::kMicrosecond);

} // namespace
