// JSON parsing and writing by the engine (_Ek) beside QJsonDocument (_Qt) on
// the same generated document:
//   bench_ek_io --benchmark_filter=Json                 (about 10 MB of text)
//   bench_ek_io --benchmark_filter=Json --ek_json_mb=50
// BM_JsonParsePeakMemory reports the peak memory each parser adds while
// reading the text, as a multiple of the text's size.
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonWriter.h"
#include "tests/support/EkJsonTestDocuments.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Owns the only copy of the text. engineText() and qtText() point into it, so it must never be
// changed or replaced while the benchmarks run.
const std::string& jsonText()
{
    static const std::string text = [] {
        EkJsonGeneratorOptions options;
        options.randomSpace = false;
        const size_t megabytes = size_t(std::atol(EkBenchOption("json_mb", "10")));
        // The shift turns megabytes into bytes, 10 into 10,485,760. The reports use the size of
        // the finished text and not this requested figure.
        return EkJsonGenerator(42, options).largeDocument(megabytes << 20);
    }();
    return text;
}

// The initializer calls jsonText() first, so that string is complete before this view of it exists
// and is destroyed after it. The length is passed as an int, which bounds the usable text size.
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
        // The document is destroyed at the end of each pass, so the time covers releasing it as
        // well as parsing.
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
    // Called for its side effect: it generates the text before the clock starts.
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
    // Parsed once before the loop, so only the writing is timed.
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
    // The cast is valid only while the generated document has an object as its outermost value.
    // The root belongs to d and is usable only as long as d is held.
    const auto* root = static_cast<const CEkJsonPrivate::Object*>(d->root());
    for (auto _ : state) {
        // Each pass starts from an empty array, so growing the output is measured every time.
        CEkByteArray out;
        CEkJsonWriter::objectToJson(root, out, 0, true);
        benchmark::DoNotOptimize(out);
    }
    // The reference is dropped after the last use of root; doing it earlier would leave root
    // pointing into released data.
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

void BM_JsonParsePeakMemory(benchmark::State& state)
{
    double engine = 0;
    double qt = 0;
    for (auto _ : state) {
        // The document lives until the callback returns, so the peak covers the parser's working
        // memory together with the finished result. It is gone before Qt's parser is measured.
        engine = EkPeakBytesAdded([] {
            const CEkJsonDocument doc = CEkJsonDocument::fromJson(engineText());
            benchmark::DoNotOptimize(doc);
        });
        qt = EkPeakBytesAdded([] {
            const QJsonDocument doc = QJsonDocument::fromJson(qtText());
            benchmark::DoNotOptimize(doc);
        });
    }
    const double size = double(jsonText().size());
    state.counters["text_MB"] = size / 1048576;
    // Dividing by the text size makes runs of different sizes comparable: 30 MB added for 10 MB of
    // text reads as 3.
    state.counters["Ek_x_text"] = engine / size;
    state.counters["Qt_x_text"] = qt / size;
}
BENCHMARK(BM_JsonParsePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
