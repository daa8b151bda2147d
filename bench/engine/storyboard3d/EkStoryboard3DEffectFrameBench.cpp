// BM_TexturedCubeFrame720p_Ek: one 1280 x 720 frame of the "storyboard3d"
// effect drawing a turned cube textured with its input over the input, with
// the depth buffer, after warm-up; beside one full-frame EkCopyGpuVideoFrame
// (BM_TexturedCubeFrame720p_Copy). Target: at most 4x the copy.
// "buffer_changes" counts frames whose depth buffer was not the previous
// frame's: 0 once the size is stable.
#include "bench/engine/storyboard3d/EkFrameBenchRig.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kCubeScene =
    "<storyboard3d duration='1000'><imageSourceTable><imageSource id='in' path=':1'/>"
    "</imageSourceTable><objectTable><camera id='C'/>"
    "<layer id='cube' geometryType='cube' source='in'><paramSet>"
    "<param name='rotX' value='20'/><param name='rotY' value='30'/></paramSet>"
    "<geometryParamSet><param name='width' value='480'/><param name='height' value='270'/>"
    "<param name='depth' value='270'/></geometryParamSet></layer>"
    "</objectTable></storyboard3d>";

void BM_TexturedCubeFrame720p_Ek(benchmark::State& state)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    IEkVideoEffect* effect = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;
    if (EkFailed(EkCreateVideoEffect("storyboard3d", rig.manager, true, &effect)) ||
        EkFailed(effect->CreateSettings(&settings)) ||
        EkFailed(effect->CreateContext(false, &context)))
        return state.SkipWithError("no effect");
    settings->SetStringVal(CEkStoryboard3DDesc::ParamDescriptionString, CEkString(kCubeScene));
    settings->SetTimes(0, 0, 1000000);
    auto* storyboard = dynamic_cast<CEkStoryboard3D*>(effect);
    IEkVideoFrame* inputs[] = {rig.input};
    // Warm-up: the description, pipelines and buffers.
    for (int i = 0; i < 3; ++i)
        effect->Render(inputs, 1, rig.output, settings, context, 0);
    rig.finish();
    CXraRenderBuffer* depth = storyboard->renderBufferAt(CEkStoryboard3D::Depth32FSlot);
    int64_t changes = 0;
    for (auto _ : state) {
        effect->Render(inputs, 1, rig.output, settings, context, 0);
        rig.finish();
        CXraRenderBuffer* now = storyboard->renderBufferAt(CEkStoryboard3D::Depth32FSlot);
        changes += now != depth;
        depth = now;
    }
    state.counters["buffer_changes"] = double(changes);
    context->Release();
    settings->Release();
    effect->Release();
}
BENCHMARK(BM_TexturedCubeFrame720p_Ek)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TexturedCubeFrame720p_Copy(benchmark::State& state)
{
    EkRunFullFrameCopyBench(state);
}
BENCHMARK(BM_TexturedCubeFrame720p_Copy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
