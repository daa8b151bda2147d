// The LUT effect and the colour remap at 1080p on llvmpipe, beside ffmpeg on the same picture:
//   Lut:          a 33-level table / lut3d trilinear on the same table as a .cube (target 1x)
//   ColorRemap:   master levels / colorlevels (target 1x)
// then reading a 65-level LUT file beside reading its bytes (target within 2x), and 1,000
// frames of a cached table reporting the pool's textures and the linked programs after the
// first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkColorRemap.h"
#include "engine/effects/color/EkLut.h"
#include "engine/effects/color/EkLutFileReader.h"
#include "tests/support/EkBuildPaths.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using namespace ek_gpu_bench;

// A smooth n-level table written as an engine LUT file and as a .cube beside it.
std::string writeTables(int n)
{
    const std::string base =
        std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/lut" + std::to_string(n);
    std::vector<float> levels(static_cast<size_t>(n));
    std::vector<uint8_t> entries;
    for (int i = 0; i < n; ++i)
        levels[size_t(i)] = float(i) / float(n - 1);
    std::ofstream cube(base + ".cube");
    cube << "LUT_3D_SIZE " << n << "\n";
    const auto graded = [](float r, float g, float b, int channel) {
        const float v[3] = {0.8f * r + 0.2f * g, 0.9f * g + 0.1f * std::sin(3.0f * b),
                            std::sqrt(b) * 0.95f};
        return uint8_t(std::lround(std::fmin(std::fmax(v[channel], 0.0f), 1.0f) * 255.0f));
    };
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b)
                for (int c = 0; c < 3; ++c)
                    entries.push_back(
                        graded(levels[size_t(r)], levels[size_t(g)], levels[size_t(b)], c));
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const uint8_t* e = &entries[size_t((r * n + g) * n + b) * 3];
                cube << e[0] / 255.0 << " " << e[1] / 255.0 << " " << e[2] / 255.0 << "\n";
            }
    std::ofstream lut(base + ".xslut", std::ios::binary);
    const uint32_t header[] = {1, uint32_t(n), 0, 1, 0, 0};
    const uint64_t offsets[] = {48, 48 + 4 * uint64_t(n)};
    lut.write(".XS-LUT ", 8);
    lut.write(reinterpret_cast<const char*>(header), sizeof header);
    lut.write(reinterpret_cast<const char*>(offsets), sizeof offsets);
    lut.write(reinterpret_cast<const char*>(levels.data()), std::streamsize(levels.size() * 4));
    lut.write(reinterpret_cast<const char*>(entries.data()), std::streamsize(entries.size()));
    return base;
}

const std::string& table33()
{
    static const std::string base = writeTables(33);
    return base;
}

SWork lutWork()
{
    return {"lut", 1, [](IEkEffectSettings* values) {
                values->SetStringVal(CEkLutDesc::ParamDataFilePath,
                                     CEkString((table33() + ".xslut").c_str()));
            }};
}
const SWork kRemap{"color remap", 1, [](IEkEffectSettings* values) {
                       values->SetFloatVal(CEkColorRemapDesc::ParamLevelsRGB, 0.1);
                       values->SetFloatVal(CEkColorRemapDesc::ParamLevelsRGB + 100, 0.8);
                       values->SetFloatVal(CEkColorRemapDesc::ParamLevelsRGB + 200, 0.05);
                       values->SetFloatVal(CEkColorRemapDesc::ParamLevelsRGB + 300, 0.9);
                   }};

void BM_Lut_Ek(benchmark::State& state)
{
    engineBenchmark(state, lutWork());
}
void BM_Lut_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]lut3d=file=" + table33() + ".cube:interp=trilinear");
}
void BM_ColorRemap_Ek(benchmark::State& state)
{
    engineBenchmark(state, kRemap);
}
void BM_ColorRemap_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1,
                       "[s0]colorlevels=rimin=0.1:gimin=0.1:bimin=0.1:rimax=0.8:gimax=0.8:"
                       "bimax=0.8:romin=0.05:gomin=0.05:bomin=0.05:romax=0.9:gomax=0.9:bomax=0.9");
}

EK_FRAME_BENCHMARK(BM_Lut_Ek);
EK_FRAME_BENCHMARK(BM_Lut_FFmpeg);
EK_FRAME_BENCHMARK(BM_ColorRemap_Ek);
EK_FRAME_BENCHMARK(BM_ColorRemap_FFmpeg);

const std::string& table65()
{
    static const std::string path = writeTables(65) + ".xslut";
    return path;
}
void BM_ReadLut65_Reader(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CEkLutFileReader(CEkString(table65().c_str())).isValid());
}
void BM_ReadLut65_Bytes(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream file(table65(), std::ios::binary | std::ios::ate);
        std::vector<char> bytes(size_t(file.tellg()));
        file.seekg(0);
        file.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadLut65_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLut65_Bytes)->Unit(benchmark::kMillisecond);

// Not timed: a cached table opens no file and makes no texture or program after the first frame.
void BM_LutAndRemapOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        for (const SWork& work : {lutWork(), kRemap}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            const int32_t textures = scene.poolTextures(), programs = scene.linkedPrograms();
            for (int frame = 1; frame < 1000; ++frame)
                scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            std::printf("%s: %d pool textures and %d programs after the first frame, %d and %d "
                        "after 1,000\n",
                        work.effect, textures, programs, scene.poolTextures(),
                        scene.linkedPrograms());
        }
    }
}
BENCHMARK(BM_LutAndRemapOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
