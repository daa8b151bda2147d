// The undo history on the 300-clip project against the plain work it
// stands on: recording a step beside writing the document and deflating it
// with zlib, an undo and a redo beside inflating and reading the document
// twice, and what 500 steps hold beside the sum of their deflated sizes.
#include "app/timeline/KSClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/shell/KSProjectBenchSupport.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

namespace {

QByteArray deflated(const QByteArray& document)
{
    uLongf size = compressBound(uLong(document.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(document.constData()), uLong(document.size()),
              Z_DEFAULT_COMPRESSION);
    out.resize(int(size));
    return out;
}

QByteArray inflated(const QByteArray& data, int size)
{
    QByteArray out(size, Qt::Uninitialized);
    uLongf length = uLongf(size);
    uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
               reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
    return out;
}

void BM_RecordStep_Ek(benchmark::State& state)
{
    projectTimeline();
    for (auto _ : state)
        manager()->saveCurrentOperator("edit");
    delete CKSEngineManager::getInstance();
}

void BM_RecordStep_WriteAndZlib(benchmark::State& state)
{
    CKSTimeline* timeline = projectTimeline();
    for (auto _ : state)
        benchmark::DoNotOptimize(deflated(manager()->writeProjectXml(timeline, 0, {}, {})).size());
    delete CKSEngineManager::getInstance();
}

void BM_UndoRedo_Ek(benchmark::State& state)
{
    CKSTimeline* timeline = projectTimeline();
    manager()->saveCurrentOperator("before");
    timeline->getVideoTrackByIndex(0)->getClipByIndex(0)->setVolume(0.5f);
    manager()->saveCurrentOperator("after");
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager()->undo().size());
        benchmark::DoNotOptimize(manager()->redo().size());
    }
    delete CKSEngineManager::getInstance();
}

void BM_UndoRedo_ReadAndZlib(benchmark::State& state)
{
    CKSEngineManager* engine = manager();
    CKSTimeline* timeline = projectTimeline();
    const QByteArray document = engine->writeProjectXml(timeline, 0, {}, {});
    const QByteArray stored = deflated(document);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i)
            benchmark::DoNotOptimize(engine->readProjectXml(
                inflated(stored, document.size()), engine->currentTimeline, nullptr, nullptr));
    }
    delete CKSEngineManager::getInstance();
}

// 500 edits of one clip's volume: the bytes the history holds over the sum
// of the steps' deflated sizes, and the raw documents over what is held.
void BM_History500Steps(benchmark::State& state)
{
    for (auto _ : state) {
        CKSTimeline* timeline = projectTimeline();
        CKSClip* clip = timeline->getVideoTrackByIndex(0)->getClipByIndex(0);
        double raw = 0, compressed = 0;
        for (int step = 0; step < 500; ++step) {
            clip->setVolume(float(step) / 500.0f);
            const QByteArray document = manager()->writeProjectXml(timeline, 0, {}, {});
            raw += document.size();
            compressed += deflated(document).size();
            manager()->saveCurrentOperator("audio change");
        }
        const double held = double(manager()->undoHistory().storedBytes());
        state.counters["held_over_deflated"] = held / compressed;
        state.counters["raw_over_held"] = raw / held;
        state.counters["held_MB"] = held / 1e6;
        state.counters["raw_MB"] = raw / 1e6;
        delete CKSEngineManager::getInstance();
    }
}

BENCHMARK(BM_RecordStep_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordStep_WriteAndZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo_ReadAndZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History500Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
