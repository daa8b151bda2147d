// Typing into a caption of a 100-clip project through the caption edit page
// (each character sets the text and records a "caption change" undo step)
// against the same 50 text writes and undo steps made directly on the model
// and the engine manager. Counters: the undo history's growth per keystroke
// beside the size of one project snapshot.
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int kClipCount = 100;
constexpr int kKeystrokes = 50;

struct SKSCaptionTypingBench {
    SKSCaptionTypingBench()
    {
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        for (int i = 0; i < kClipCount; ++i)
            track->appendClip(kKSBenchClip);
        caption = track->addModularCaption("", 0, 4000000);
        page.setCaption(caption);
        QObject::connect(&page, &CKSCaptionEditPage::signalSaveCurrentOperator, manager,
                         &CKSEngineManager::saveCurrentOperator);
        text = page.findChild<QTextEdit*>("textEdit");
    }
    ~SKSCaptionTypingBench() { delete CKSEngineManager::getInstance(); }

    bool ready = (KSEnsureBenchApplication(), EkRegisterBuiltinEffectsOnce(), true);
    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    CKSTrackCaption* caption = nullptr;
    CKSCaptionEditPage page;
    QTextEdit* text = nullptr;
};

void reportHistory(benchmark::State& state, const SKSCaptionTypingBench& bench,
                   qint64 bytesBefore, int stepsBefore)
{
    const CKSUndoHistory& history = bench.manager->undoHistory();
    const int steps = history.size() - stepsBefore;
    state.counters["history_bytes_per_keystroke"] =
        steps > 0 ? double(history.storedBytes() - bytesBefore) / steps : 0.0;
    state.counters["snapshot_bytes"] =
        double(bench.manager->writeProjectXml(bench.timeline, 0, {}, {}).size());
}

void BM_CaptionTyping50_Ek(benchmark::State& state)
{
    SKSCaptionTypingBench bench;
    const qint64 bytesBefore = bench.manager->undoHistory().storedBytes();
    const int stepsBefore = bench.manager->undoHistory().size();
    for (auto _ : state) {
        for (int i = 0; i < kKeystrokes; ++i)
            bench.text->insertPlainText(QString(QChar('a' + i % 26)));
    }
    reportHistory(state, bench, bytesBefore, stepsBefore);
}

void BM_CaptionTyping50_Model(benchmark::State& state)
{
    SKSCaptionTypingBench bench;
    const qint64 bytesBefore = bench.manager->undoHistory().storedBytes();
    const int stepsBefore = bench.manager->undoHistory().size();
    QString typed;
    for (auto _ : state) {
        for (int i = 0; i < kKeystrokes; ++i) {
            typed.append(QChar('a' + i % 26));
            bench.caption->setText(typed);
            bench.manager->saveCurrentOperator("caption change");
        }
    }
    reportHistory(state, bench, bytesBefore, stepsBefore);
}

} // namespace

BENCHMARK(BM_CaptionTyping50_Ek)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CaptionTyping50_Model)->Unit(benchmark::kMillisecond)->Iterations(10);
