// JSON parsing and writing by the engine (_Ek) beside QJsonDocument (_Qt) on
// the same generated document:
//   bench_ek_io --benchmark_filter=Json                 (about 10 MB of text)
//   bench_ek_io --benchmark_filter=Json --ek_json_mb=50
// BM_JsonParsePeakMemory reports the peak memory each parser adds while
// reading the text, as a multiple of the text's size.
#include "bench/support/EkBenchOptions.h"
#include "engine/core/EkByteArray.h"
#include "engine/io/EkJsonDocument.h"
#include "engine/io/EkJsonWriter.h"
#include "tests/support/EkJsonTestDocuments.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string& jsonText()
{
    static const std::string text = [] {
        EkJsonGeneratorOptions options;
        options.randomSpace = false;
        const size_t megabytes = size_t(std::atol(EkBenchOption("json_mb", "10")));
        return EkJsonGenerator(42, options).largeDocument(megabytes << 20);
    }();
    return text;
}

const CEkByteArray& engineText()
{
    static const CEkByteArray text =
        CEkByteArray::fromRawData(jsonText().data(), int(jsonText().size()));
    return text;
}

const QByteArray& qtText()
{
    static const QByteArray text =
        QByteArray::fromRawData(jsonText().data(), int(jsonText().size()));
    return text;
}

void BM_JsonParse_Ek(benchmark::State& state)
{
    engineText(); // generated outside the timing
    for (auto _ : state) {
        const CEkJsonDocument doc = CEkJsonDocument::fromJson(engineText());
        if (doc.isNull())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jsonText().size()));
}
BENCHMARK(BM_JsonParse_Ek)->Unit(benchmark::kMillisecond);

void BM_JsonParse_Qt(benchmark::State& state)
{
    qtText();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(qtText());
        if (doc.isNull())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jsonText().size()));
}
BENCHMARK(BM_JsonParse_Qt)->Unit(benchmark::kMillisecond);

void BM_JsonWriteIndented_Ek(benchmark::State& state)
{
    const CEkJsonDocument doc = CEkJsonDocument::fromJson(engineText());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson());
}
BENCHMARK(BM_JsonWriteIndented_Ek)->Unit(benchmark::kMillisecond);

void BM_JsonWriteIndented_Qt(benchmark::State& state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(qtText());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Indented));
}
BENCHMARK(BM_JsonWriteIndented_Qt)->Unit(benchmark::kMillisecond);

void BM_JsonWriteCompact_Ek(benchmark::State& state)
{
    // The document has no compact form of its own: the writer on the parsed root.
    CEkJsonPrivate::Data* d =
        CEkJsonParser(jsonText().data(), int(jsonText().size())).parse(nullptr);
    const auto* root = static_cast<const CEkJsonPrivate::Object*>(d->root());
    for (auto _ : state) {
        CEkByteArray out;
        CEkJsonWriter::objectToJson(root, out, 0, true);
        benchmark::DoNotOptimize(out);
    }
    CEkJsonPrivate::dropRef(d);
}
BENCHMARK(BM_JsonWriteCompact_Ek)->Unit(benchmark::kMillisecond);

void BM_JsonWriteCompact_Qt(benchmark::State& state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(qtText());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Compact));
}
BENCHMARK(BM_JsonWriteCompact_Qt)->Unit(benchmark::kMillisecond);

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atol(line.c_str() + std::strlen(field) + 1);
    }
    return -1;
}

// Peak resident memory added while parsing, in a child so that neither
// parser sees the other's freed pages.
template <typename Parse>
double peakBytesWhileParsing(Parse parse)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Pages the parent freed but kept would hide new allocations.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak mark
        const long before = statusKilobytes("VmRSS:");
        parse();
        const double added = double(statusKilobytes("VmHWM:") - before) * 1024;
        (void)!::write(fds[1], &added, sizeof added);
        ::_exit(0);
    }
    double added = -1;
    (void)!::read(fds[0], &added, sizeof added);
    ::close(fds[0]);
    ::close(fds[1]);
    ::waitpid(child, nullptr, 0);
    return added;
}

void BM_JsonParsePeakMemory(benchmark::State& state)
{
    double engine = 0;
    double qt = 0;
    for (auto _ : state) {
        engine = peakBytesWhileParsing([] {
            const CEkJsonDocument doc = CEkJsonDocument::fromJson(engineText());
            benchmark::DoNotOptimize(doc);
        });
        qt = peakBytesWhileParsing([] {
            const QJsonDocument doc = QJsonDocument::fromJson(qtText());
            benchmark::DoNotOptimize(doc);
        });
    }
    const double size = double(jsonText().size());
    state.counters["text_MB"] = size / 1048576;
    state.counters["Ek_x_text"] = engine / size;
    state.counters["Qt_x_text"] = qt / size;
}
BENCHMARK(BM_JsonParsePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
