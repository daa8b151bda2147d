// The chromatic aberration at 1080p on llvmpipe, beside ffmpeg on the same
// picture:
//   ChromaticAberration: red and blue 10 pixels apart, fringes blurred with
//                        radius 4 / rgbashift rh=10 bh=-10 with gblur sigma 2
//                        (target 1x)
// After the table, 1,000 frames of it and of the line stroking (twelve
// strokes across the frame) report the pool's textures and the context's
// objects after the first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkChromaticAberration.h"
#include "engine/effects/color/EkLineStrokingEffect.h"

#include <sstream>

namespace {

using namespace ek_gpu_bench;

const SWork kChromaticAberration{
    "chromatic aberration",
    1,
    [](IEkEffectSettings* values) {
        const float shift = 10.0f / float(kWidth);
        values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamRShiftVector, shift, 0);
        values->SetPosition2DVal(CEkChromaticAberrationDesc::ParamBShiftVector, -shift, 0);
        values->SetFloatVal(CEkChromaticAberrationDesc::ParamBlurRadius, 4.0);
    },
    {"gaussian blur"}};

// Twelve strokes of five points each across a 1080p scene.
std::string strokes()
{
    std::ostringstream text;
    text << "{\"sceneWidth\": " << kWidth << ", \"sceneHeight\": " << kHeight << ", \"lines\": [";
    for (int line = 0; line < 12; ++line) {
        text << (line ? ", " : "") << "{\"id\": " << line << ", \"points\": [";
        for (int point = 0; point < 5; ++point)
            text << (point ? ", " : "") << "{\"position\": {\"x\": " << 100 + point * 420
                 << ", \"y\": " << 60 + line * 80 + (point % 2) * 40
                 << "}, \"width\": 6, \"color\": {\"r\": 0.1, \"g\": 0.2, \"b\": 0.8, \"a\": 1}}";
        text << "]}";
    }
    text << "]}";
    return text.str();
}

void BM_ChromaticAberration_Ek(benchmark::State& state)
{
    engineBenchmark(state, kChromaticAberration);
}
void BM_ChromaticAberration_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]rgbashift=rh=10:bh=-10,gblur=sigma=2");
}

EK_FRAME_BENCHMARK(BM_ChromaticAberration_Ek);
EK_FRAME_BENCHMARK(BM_ChromaticAberration_FFmpeg);

// Not timed: what 1,000 frames of each leave in the pool and the context.
void BM_AberrationLinesObjectsOver1000Frames(benchmark::State& state)
{
    const std::string lines = strokes();
    const SWork lineStroking{"line stroking", 1, [&](IEkEffectSettings* values) {
                                 values->SetStringVal(
                                     CEkLineStrokingEffectDesc::ParamDescString,
                                     CEkString::fromUtf8(lines.c_str(), int(lines.size())));
                             }};
    for (auto _ : state)
        for (const SWork& work : {kChromaticAberration, lineStroking}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            IEkEffectContext* context = nullptr;
            if (EkFailed(prepared.effect->CreateContext(false, &context)))
                context = nullptr;
            reportObjectsOver1000Frames(work.effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings,
                                         context);
            });
            if (context)
                context->Release();
        }
}
BENCHMARK(BM_AberrationLinesObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
