// BM_FilteredSourcesFrame720p: one 1280 x 720 frame of the "storyboard3d"
// effect drawing six planes over four image sources with storyboard filters:
// a picture file shown by two planes, two input sources with the same
// filters, one input source with other filters, and the plain input. Target:
// each filtered source rendered once per frame, so "filter_runs_per_frame"
// must be 3 (the file, the two alike inputs together, the other input).
// BM_UnfilteredSourcesFrame720p draws the same planes without filters.
#include "bench/engine/storyboard3d/EkFrameBenchRig.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

std::string source(const std::string& id, const std::string& path, const std::string& colour,
                   bool filtered)
{
    const std::string filter =
        "<effect name='colorOffset'><param name='color' value='" + colour + "'/></effect>";
    return "<imageSource id='" + id + "' path='" + path + "'>" + (filtered ? filter : "") +
           "</imageSource>";
}

// Six half-transparent planes of 640 x 360, side by side in two rows.
std::string scene(const std::string& picture, bool filtered)
{
    const std::string sources = source("file", picture, "1,0,0,1", filtered) +
                                source("inA", ":1", "0.2,0.1,0.6,1", filtered) +
                                source("inB", ":1", "0.2,0.1,0.6,1", filtered) +
                                source("inC", ":1", "0.6,0.1,0.2,1", filtered) +
                                source("plain", ":1", "", false);
    const char* shown[] = {"file", "file", "inA", "inB", "inC", "plain"};
    std::string layers;
    for (int i = 0; i < 6; ++i)
        layers += "<layer id='L" + std::to_string(i) + "' geometryType='plane' source='" +
                  shown[i] + "'><paramSet><param name='transX' value='" +
                  std::to_string(-427 + 427 * (i % 3)) + "'/><param name='transY' value='" +
                  std::to_string(i < 3 ? 180 : -180) +
                  "'/><param name='opacity' value='0.5'/></paramSet></layer>";
    return "<storyboard3d duration='1000' zBuffer='false'><imageSourceTable>" + sources +
           "</imageSourceTable><objectTable><camera id='C'/>" + layers +
           "</objectTable></storyboard3d>";
}

void runSourcesFrame(benchmark::State& state, bool filtered)
{
    SEkFrameBenchRig rig;
    const std::string folder = EkBuildPath("EK_BENCH_BINARY_DIR");
    if (!rig.ready() ||
        std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360 -frames:v 1 '" +
                     folder + "/filtered-source.png'")
                        .c_str()) != 0)
        return state.SkipWithError("no render context or picture");
    IEkVideoEffect* effect = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;
    if (EkFailed(EkCreateVideoEffect("storyboard3d", rig.manager, true, &effect)) ||
        EkFailed(effect->CreateSettings(&settings)) ||
        EkFailed(effect->CreateContext(false, &context)))
        return state.SkipWithError("no effect");
    // As the streaming graph gives it the engine effects of its filters.
    IEkVideoEffect* offset = nullptr;
    EkCreateVideoEffect("color offset", rig.manager, true, &offset);
    effect->AddDependentEffect(CEkByteArray("color offset"), offset);
    settings->SetStringVal(CEkStoryboard3DDesc::ParamDescriptionString,
                           CEkString(scene(folder + "/filtered-source.png", filtered).c_str()));
    settings->SetBooleanVal(CEkStoryboard3DDesc::ParamAbsoluteResourcePath, true);
    settings->SetTimes(0, 0, 1000000);
    auto* storyboard = dynamic_cast<CEkStoryboard3D*>(effect);
    IEkVideoFrame* inputs[] = {rig.input};
    for (int i = 0; i < 3; ++i)
        effect->Render(inputs, 1, rig.output, settings, context, 0);
    rig.finish();
    const uint64_t runsBefore = storyboard->sourceFilterRuns();
    for (auto _ : state) {
        effect->Render(inputs, 1, rig.output, settings, context, 0);
        rig.finish();
    }
    state.counters["filter_runs_per_frame"] =
        double(storyboard->sourceFilterRuns() - runsBefore) / double(state.iterations());
    context->Release();
    settings->Release();
    effect->Release();
    if (offset)
        offset->Release();
}

void BM_FilteredSourcesFrame720p(benchmark::State& state)
{
    runSourcesFrame(state, true);
}
BENCHMARK(BM_FilteredSourcesFrame720p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UnfilteredSourcesFrame720p(benchmark::State& state)
{
    runSourcesFrame(state, false);
}
BENCHMARK(BM_UnfilteredSourcesFrame720p)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
