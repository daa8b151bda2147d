// Runs the engine's benchmarks and, after the usual table, prints for each
// pair the engine's time over the reference's on the same work. A pair is
// two benchmarks whose names differ only in the suffix after the last '_':
// "_Ek" for the engine and any other suffix ("_Qt", "_Zlib") for the reference.
#include "bench/support/EkBenchOptions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string>& options()
{
    static std::map<std::string, std::string> values;
    return values;
}

// Keeps the "--ek_name=value" arguments and removes them from argv.
void takeOptions(int* argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (std::strncmp(argv[i], "--ek_", 5) == 0 && equals)
            options()[std::string(argv[i] + 5, size_t(equals - argv[i] - 5))] = equals + 1;
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // "BM_Work_Ek/arguments": the side sits between the last '_' and any '/'.
            const std::string name = run.benchmark_name();
            const size_t slash = std::min(name.find('/'), name.size());
            const size_t cut = name.rfind('_', slash);
            if (cut == std::string::npos)
                continue;
            const std::string work = name.substr(0, cut) + name.substr(slash);
            const std::string side = name.substr(cut + 1, slash - cut - 1);
            if (side == "Ek")
                m_engine[work] = run.GetAdjustedRealTime();
            else
                m_reference[work] = {side, run.GetAdjustedRealTime()};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %10s\n", "engine / reference (same work)", "ratio");
        for (const auto& [work, time] : m_engine) {
            const auto reference = m_reference.find(work);
            if (reference == m_reference.end())
                continue;
            std::printf("%-40s %10.2f  (vs %s)\n", work.c_str(), time / reference->second.second,
                        reference->second.first.c_str());
        }
    }

private:
    std::map<std::string, double> m_engine;
    // work -> (reference name, time)
    std::map<std::string, std::pair<std::string, double>> m_reference;
};

} // namespace

const char* EkBenchOption(const char* name, const char* fallback)
{
    const auto found = options().find(name);
    return found == options().end() ? fallback : found->second.c_str();
}

int main(int argc, char** argv)
{
    takeOptions(&argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
