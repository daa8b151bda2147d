// Converting a 65-level .cube into the engine's LUT file without the window
// (_Ek, in this process) beside ffmpeg loading the same .cube into its lut3d
// filter and filtering one small frame (_FFmpeg, a process of its own).
#include "bench/tools/BenchProcess.h"
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/ReadLutFile.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& cube()
{
    static std::string path;
    if (path.empty()) {
        path = BenchFolder("lut") + "/grade.cube";
        BenchRun("ociobakelut --slope 1.1 0.9 1.0 --offset -0.01 0.02 0 --power 1 1.2 0.8 "
                 "--sat 1.3 --format iridas_cube --cubesize 65 '" +
                 path + "' >/dev/null");
    }
    return path;
}

void BM_Cube65ToXsLut_Ek(benchmark::State& state)
{
    const QString source = QString::fromStdString(cube());
    const QString output = QString::fromStdString(BenchFolder("lut-out") + "/grade.xslut");
    for (auto _ : state) {
        LutInfo lut;
        if (EkFailed(ReadLutFile(source, &lut)) || EkFailed(lut.writeXsLut(1, output)))
            state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_Cube65ToXsLut_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cube65ToXsLut_FFmpeg(benchmark::State& state)
{
    const std::string command = "ffmpeg -v error -f lavfi -i color=c=gray:size=64x64 -frames:v 1 "
                                "-vf lut3d=file='" +
                                cube() + "' -f null -";
    for (auto _ : state) {
        if (!BenchRun(command))
            state.SkipWithError("ffmpeg failed");
    }
}
BENCHMARK(BM_Cube65ToXsLut_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
