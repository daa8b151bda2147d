// Particle drawing: the vertices of 100000 live particles written by the
// effect's writer (_Ek) beside a memcpy of the same bytes (_Memcpy); a
// 1280 x 720 frame of the "particle" effect with 10000 live particles on
// llvmpipe (_Ek) beside one full-frame EkCopyGpuVideoFrame (_Copy). The
// frame reports draws per frame ("draws"), render-API objects made per frame
// once stable ("created") and atlas builds ("atlases").
#include "engine/storyboard3d/particles/EkParticleEmitter.h"

#include "bench/engine/storyboard3d/EkFrameBenchRig.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "engine/storyboard3d/particles/render/EkParticleSystem.h"
#include "engine/storyboard3d/particles/render/EkParticleVertices.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// count live particles spread over a 1280 x 720 scene, living far longer
// than the run; the sprite is a PNG of the bench's folder.
std::string system(int64_t count)
{
    // The rate is per second, so a 5 ms step is due count * 200 * 0.005 = count particles: 100000
    // asks for 20000000 a second and gets all 100000 in one step. maximumEmitted then holds the
    // number there.
    return "<particleSystem sceneWidth=\"1280\" sceneHeight=\"720\"><emitter width=\"1280\" "
           "height=\"720\" emitRate=\"" +
           std::to_string(count * 200) + "\" lifeSpan=\"100000000\" maximumEmitted=\"" +
           std::to_string(count) + "\" size=\"16\" source=\"sprite.png\"/></particleSystem>";
}

CEkParticleSystemContext::Ref newContext()
{
    // The descriptor serves only to create the context and is released at once. The cast to the
    // concrete class gives the benchmarks access to advance() and emitters().
    auto* descriptor = new CEkParticleSystemEffectDesc("particle");
    IEkEffectContext* context = nullptr;
    descriptor->CreateContext(false, &context);
    descriptor->Release();
    return CEkParticleSystemContext::Ref(dynamic_cast<CEkParticleSystemContext*>(context));
}

void BM_ParticleVertices_Ek(benchmark::State& state)
{
    auto context = newContext();
    context->snapshotControls();
    context->loadDescriptionString(nullptr, CEkString(system(state.range(0)).c_str()));
    context->advance(0);
    // The step from 0 to 5 ms emits the particles; it must come before the buffer below is sized
    // from their number.
    context->advance(5);
    // A reference to the emitter's own list, not a copy. Nothing advances the context inside the
    // loop, so the size of the output buffer stays right.
    const auto& particles = context->emitters().front()->particles();
    std::vector<float> out(particles.size() * 4 * kEkParticleVertexFloats);
    for (auto _ : state) {
        // 0.005f is the 5 ms of the last advance, in seconds.
        EkWriteParticleVertices(particles, EkParticleVertexStride(0), nullptr, 0.005f, out.data());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the written vertices as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.counters["live"] = double(particles.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * 4));
}
BENCHMARK(BM_ParticleVertices_Ek)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ParticleVertices_Memcpy(benchmark::State& state)
{
    // Four vertices per particle and four bytes per float, the same size as the _Ek buffer once
    // all the requested particles are live.
    const size_t bytes = size_t(state.range(0)) * 4 * kEkParticleVertexFloats * 4;
    // Both vectors are filled on construction, so their pages have been touched before the timing
    // starts.
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ParticleVertices_Memcpy)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame720p_Ek(benchmark::State& state)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    const std::string folder = EkBuildPath("EK_BENCH_BINARY_DIR");
    // The file name must match source="sprite.png" in system(); the folder reaches the effect
    // through ParamResourceDir. A missing or failing convert gives a non-zero status and skips the
    // benchmark.
    if (std::system(
            ("convert -size 64x64 radial-gradient:white-none 'png:" + folder + "/sprite.png'")
                .c_str()) != 0)
        return state.SkipWithError("ImageMagick failed");
    IEkVideoEffect* effect = nullptr;
    EkCreateVideoEffect("particle", rig.manager, true, &effect);
    IEkEffectSettings* settings = nullptr;
    if (!effect || EkFailed(effect->CreateSettings(&settings)))
        return state.SkipWithError("no effect");
    settings->SetStringVal(CEkParticleSystemEffectDesc::ParamDescriptionString,
                           CEkString(system(state.range(0)).c_str()));
    settings->SetStringVal(CEkParticleSystemEffectDesc::ParamResourceDir,
                           CEkString(folder.c_str()));
    // Made by newContext() rather than by the effect, which keeps the concrete type at hand for
    // reading the live count at the end.
    auto context = newContext();
    int64_t time = 0;
    const auto frame = [&] {
        // Times here are in microseconds, 5000 being one 5 ms step. The lambda captures time by
        // reference, so it runs on from the warm-up: 0 and 5000 there, 10000 for the first
        // measured frame.
        settings->SetTimes(time, 0, 1000000000);
        time += 5000;
        effect->Render(&rig.input, 1, rig.output, settings, context.get(), 0);
        rig.finish();
    };
    // Two frames fill the system and make every buffer, texture and pipeline.
    frame();
    frame();
    auto* particles = dynamic_cast<CEkParticleSystem*>(effect);
    // Both baselines are read after the warm-up, which keeps its draws and first-time resources
    // out of the results.
    const int64_t draws = particles->drawCount();
    const size_t resources = rig.gl->GetLiveResourceCount();
    for (auto _ : state)
        frame();
    state.counters["live"] = double(context->emitters().front()->particles().size());
    state.counters["draws"] = benchmark::Counter(double(particles->drawCount() - draws),
                                                 benchmark::Counter::kAvgIterations);
    // A net change over the whole run, not divided by the iterations: an object made and freed
    // again within the run does not show. Converting before subtracting lets a fall in the count
    // appear as a negative number instead of wrapping round.
    state.counters["created"] = double(rig.gl->GetLiveResourceCount()) - double(resources);
    // No baseline is subtracted here, unlike for the draws.
    state.counters["atlasHits"] = double(particles->spriteTableHits());
    settings->Release();
    // The Ref keeps the context alive until the function returns, after the effect's release, so
    // its resources are let go here while effect and rig still exist.
    static_cast<IEkEffectContext*>(context.get())->ReleaseResources();
    effect->Release();
}
BENCHMARK(BM_ParticleFrame720p_Ek)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParticleFrame720p_Copy(benchmark::State& state)
{
    EkRunFullFrameCopyBench(state);
}
// Takes the same argument as the _Ek frame, so the two rows carry matching names in the report.
BENCHMARK(BM_ParticleFrame720p_Copy)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
