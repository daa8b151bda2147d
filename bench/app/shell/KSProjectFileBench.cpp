// The project document against plain work on the same content: writing a
// 300-clip project (six raw effects and a positioner per clip, made by
// make_project.py) beside a bare QXmlStreamWriter replay of the elements it
// writes, and reading it beside building the same track through the model.
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/shell/KSProjectBenchSupport.h"

#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

namespace {

const char* const kClipPath = ":/default_black.png";
const char* const kRawEffects[] = {"BasicImageAdjust", "Sharpen",   "Vignette", "Tint",
                                   "Mosaic",           "Shape Mask"};

// One token of a written document, as the replay writes it again.
struct SToken {
    bool start = false;
    QString name;
    QXmlStreamAttributes attributes;
};

QVector<SToken> tokensOf(const QByteArray& document)
{
    QVector<SToken> tokens;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            tokens.append({true, reader.name().toString(), reader.attributes()});
        else if (reader.isEndElement())
            tokens.append({false, {}, {}});
    }
    return tokens;
}

void BM_WriteProject_Ek(benchmark::State& state)
{
    CKSTimeline* timeline = projectTimeline();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager()->writeProjectXml(timeline, 0, {}, {}).size());
    state.counters["clips"] = double(timeline->getVideoTrackByIndex(0)->clipCount());
    delete CKSEngineManager::getInstance();
}

void BM_WriteProject_QXmlStreamWriter(benchmark::State& state)
{
    CKSTimeline* timeline = projectTimeline();
    const QVector<SToken> tokens = tokensOf(manager()->writeProjectXml(timeline, 0, {}, {}));
    for (auto _ : state) {
        QByteArray data;
        QXmlStreamWriter writer(&data);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        for (const SToken& token : tokens) {
            if (!token.start) {
                writer.writeEndElement();
                continue;
            }
            writer.writeStartElement(token.name);
            for (const QXmlStreamAttribute& attribute : token.attributes)
                writer.writeAttribute(attribute.name().toString(), attribute.value().toString());
        }
        writer.writeEndDocument();
        benchmark::DoNotOptimize(data.size());
    }
    delete CKSEngineManager::getInstance();
}

void BM_ReadProject_Ek(benchmark::State& state)
{
    CKSEngineManager* engine = manager();
    engine->createDefaultTimeline();
    const QByteArray& document = projectDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine->readProjectXml(document, engine->currentTimeline, nullptr, nullptr));
    state.counters["clips"] = double(engine->currentTimeline->getVideoTrackByIndex(0)->clipCount());
    delete CKSEngineManager::getInstance();
}

// The same track built through the model: the timeline emptied as the
// reader empties it, then every clip with its raw effects and their values.
void BM_ReadProject_ModelApi(benchmark::State& state)
{
    CKSTimeline* timeline = manager()->createDefaultTimeline();
    for (auto _ : state) {
        for (int64_t i = timeline->videoTrackCount() - 1; i >= 0; --i)
            timeline->removeVideoTrack(unsigned(i));
        CKSVideoTrack* track = timeline->appendVideoTrack();
        track->setVolume(1.0f);
        for (int i = 0; i < kClips; ++i) {
            auto* clip = static_cast<CKSVideoClip*>(
                track->addClip(kClipPath, i * kClipDuration, 0, kClipDuration));
            clip->setCropTransform(QPointF(0, 0), 1.0f);
            for (const char* name : kRawEffects) {
                CKSVideoClipFilter* fx = clip->appendBuiltinRawFx(name);
                fx->setFilterIntensity(0.75f);
                fx->setFloatVal("Filter Intensity", 0.75);
            }
        }
        benchmark::DoNotOptimize(track->clipCount());
    }
    delete CKSEngineManager::getInstance();
}

BENCHMARK(BM_WriteProject_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProject_QXmlStreamWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProject_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProject_ModelApi)->Unit(benchmark::kMillisecond);

} // namespace
