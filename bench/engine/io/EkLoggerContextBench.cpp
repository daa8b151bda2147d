// What a message flagged for the daily log file costs the thread that logs
// it, beside formatting the same text into memory a few times.
#include "engine/io/files/EkLoggerContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

const char kMessage[] = "Capture error occurred in capture device(index= 1)";

void FlaggedLogCall_Ek(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "ek-bench-log";
    {
        CEkLoggerContext logger(CEkString(folder.c_str()));
        for (auto _ : state)
            logger.log(kMessage);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(FlaggedLogCall_Ek);

// The reference: three formatted writes of the line into a stack buffer.
void FlaggedLogCall_ThreeFormattedWrites(benchmark::State& state)
{
    char buffer[1024];
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            std::snprintf(buffer, sizeof buffer, "[%04d-%02d-%02d %02d:%02d:%02d] %s", 2026, 5, 31,
                          23, 59, 59, kMessage);
            benchmark::DoNotOptimize(buffer);
        }
    }
}
BENCHMARK(FlaggedLogCall_ThreeFormattedWrites);

} // namespace
