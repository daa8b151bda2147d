// The line stroking targets: the meshes of 1000 lines of 100 points
// (smoothing included, _Ek) at most as slow as the toolkit's stroker with
// round joins on the same polylines (_Qt); a 5 MB document parsed into a
// line info at most 1.5 times the bare JSON parse (_JsonDocument); and no
// allocation per frame once a context's meshes exist (the "allocs" counter).
#include "bench/support/EkCountingAllocator.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/text/lines/EkLineMeshCache.h"
#include "engine/text/lines/EkLineStrokingContext.h"

#include <benchmark/benchmark.h>

#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Random walks of points `spacing` units apart with gently turning
// headings, like a hand-drawn stroke sampled by a pointer.
std::vector<std::vector<std::pair<float, float>>> polylines(int lineCount, int pointCount,
                                                            float spacing)
{
    std::mt19937 random(121);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto lines = std::vector<std::vector<std::pair<float, float>>>(static_cast<size_t>(lineCount));
    for (auto& line : lines) {
        float x = 200.0f + unit(random) * 1500.0f, y = 200.0f + unit(random) * 700.0f;
        float heading = unit(random) * 6.2831853f;
        for (int i = 0; i < pointCount; ++i) {
            line.emplace_back(x, y);
            heading += (unit(random) - 0.5f) * 0.6f;
            x += spacing * std::cos(heading);
            y += spacing * std::sin(heading);
        }
    }
    return lines;
}

std::string documentText(int lineCount, int pointCount, float spacing = 6.0f)
{
    std::string text = "{\"sceneWidth\": 1920, \"sceneHeight\": 1080, \"lines\": [";
    char buffer[256];
    int id = 0;
    for (const auto& line : polylines(lineCount, pointCount, spacing)) {
        text += id ? ",{\"id\": " : "{\"id\": ";
        text += std::to_string(id++) + ", \"points\": [";
        for (size_t i = 0; i < line.size(); ++i) {
            std::snprintf(buffer, sizeof buffer,
                          "%s{\"position\": {\"x\": %.3f, \"y\": %.3f}, \"width\": 4.5, "
                          "\"color\": {\"r\": 0.9, \"g\": 0.2, \"b\": 0.1, \"a\": 1}}",
                          i ? "," : "", line[i].first, line[i].second);
            text += buffer;
        }
        text += "]}";
    }
    return text + "]}";
}

CEkByteArray bytesOf(const std::string& text)
{
    return CEkByteArray(text.data(), int(text.size()));
}

// The smoothing adds two points per unit of length: lines 6 units apart
// become meshes of about twelve times their points, lines half a unit apart
// keep their points (_Dense).
void strokeLinesEk(benchmark::State& state, float spacing)
{
    const CEkJsonDocument document =
        CEkJsonDocument::fromJson(bytesOf(documentText(1000, 100, spacing)));
    CEkLineInfo* info = CEkLineInfo::create(document);
    size_t vertices = 0;
    for (auto _ : state) {
        CEkLineMeshCache cache(EkLineCapRound, EkLineJoinRound);
        CEkLineMeshSet set(&cache, info);
        set.build();
        vertices = 0;
        for (const SEkLineMesh& mesh : set.meshes())
            vertices += mesh.vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
    delete info;
}

void strokeLinesQt(benchmark::State& state, float spacing)
{
    std::vector<QPainterPath> paths;
    for (const auto& line : polylines(1000, 100, spacing)) {
        QPainterPath path(QPointF(line[0].first, line[0].second));
        for (size_t i = 1; i < line.size(); ++i)
            path.lineTo(line[i].first, line[i].second);
        paths.push_back(path);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(9.0);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    for (auto _ : state) {
        for (const QPainterPath& path : paths)
            benchmark::DoNotOptimize(stroker.createStroke(path));
    }
}

void BM_StrokeLines_Ek(benchmark::State& state)
{
    strokeLinesEk(state, 6.0f);
}
void BM_StrokeLines_Qt(benchmark::State& state)
{
    strokeLinesQt(state, 6.0f);
}
void BM_StrokeDenseLines_Ek(benchmark::State& state)
{
    strokeLinesEk(state, 0.5f);
}
void BM_StrokeDenseLines_Qt(benchmark::State& state)
{
    strokeLinesQt(state, 0.5f);
}
BENCHMARK(BM_StrokeLines_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeLines_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeDenseLines_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeDenseLines_Qt)->Unit(benchmark::kMillisecond);

// About 5 MB of text: 300 lines of 150 points.
const std::string& fiveMegabyteDocument()
{
    static const std::string text = documentText(300, 150);
    return text;
}

void BM_ParseLineDocument_Ek(benchmark::State& state)
{
    const CEkByteArray bytes = bytesOf(fiveMegabyteDocument());
    for (auto _ : state) {
        CEkLineInfo* info = CEkLineInfo::create(CEkJsonDocument::fromJson(bytes));
        benchmark::DoNotOptimize(info);
        delete info;
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ParseLineDocument_Ek)->Unit(benchmark::kMillisecond);

void BM_ParseLineDocument_JsonDocument(benchmark::State& state)
{
    const CEkByteArray bytes = bytesOf(fiveMegabyteDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(CEkJsonDocument::fromJson(bytes));
}
BENCHMARK(BM_ParseLineDocument_JsonDocument)->Unit(benchmark::kMillisecond);

// What a render asks of the context each frame once its meshes exist: the
// unchanged parameter, then the meshes to draw.
void BM_LineContextFrame(benchmark::State& state)
{
    CEkLineStrokingInstance instance;
    auto* context = new CEkLineStrokingContext(nullptr);
    const CEkString text = CEkString::fromUtf8(bytesOf(documentText(10, 100)));
    context->setLineInfoString(&instance, text);
    const uint64_t before = EkHeapAllocationCount().load();
    for (auto _ : state) {
        context->setLineInfoString(&instance, text);
        benchmark::DoNotOptimize(context->meshSet()->meshes().data());
    }
    state.counters["allocs"] = benchmark::Counter(double(EkHeapAllocationCount().load() - before),
                                                  benchmark::Counter::kAvgIterations);
    context->Release();
}
BENCHMARK(BM_LineContextFrame);

} // namespace
