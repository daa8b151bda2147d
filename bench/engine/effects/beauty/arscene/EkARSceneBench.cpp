/*
 * Measures reading a scene document into a description and running a scene's events frame by
 * frame, next to two yardsticks. One generator supplies the XML, so the engine's reader and Qt's
 * token scan work on the same text. The event benchmark reads that document once, cuts its event
 * list down and then feeds the event manager frames with changing scores. The other yardstick is a
 * plain copy of a 1280x720 picture with four bytes per pixel.
 */
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"
#include "engine/effects/beauty/arscene/EkARSceneStatesTriggerTarget.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <QString>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scene of 200 effects and 500 events of every kind, each with triggers.
std::string generatedScene()
{
    std::string xml = "<arscene faceDetection=\"1\" maxFaces=\"5\">";
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        // The four kinds alternate, 50 of each, so every effect whose number is 1 more than a
        // multiple of 4 is an effect3D. The event targets below depend on this order.
        switch (i % 4) {
        case 0: xml += "<effect2D name=\"e" + n + "\" source=\"sb" + n + ".xml\" regions=\"0,0,1,0,1,1\"/>"; break;
        case 1: xml += "<effect3D name=\"e" + n + "\" source=\"m" + n + ".xml\" animation=\"a:b:c:d\" perFaceStateControl=\"1\"/>"; break;
        case 2: xml += "<particle name=\"e" + n + "\" source=\"p.xml\"><emitter name=\"x\" enabled=\"1\"/></particle>"; break;
        default: xml += "<distortion name=\"e" + n + "\" source=\"w" + n + ".xml\"/>"; break;
        }
    }
    xml += "<eventTable>";
    const char* const kinds[] = {"type=\"actInc\" actType=\"blink\"", "type=\"actDec\" actType=\"lipsPart\"",
                                 "type=\"gestureOn\" gestureType=\"ok\"", "type=\"faceEmerging\"",
                                 "type=\"timer\" time=\"100\" period=\"300\""};
    // The five kinds take turns, 100 events each. The fxOn trigger walks through all 200 effects,
    // while (i % 50) * 4 + 1 gives 1, 5, ... 197, so changeAnimation hits only effect3D elements,
    // the ones written with an animation list.
    for (int i = 0; i < 500; ++i)
        xml += std::string("<event ") + kinds[i % 5] + " minInterval=\"50\"><trigger type=\"fxOn\" target=\"e" +
               std::to_string(i % 200) + "\" index=\"0,2\"/><trigger type=\"changeAnimation\" target=\"e" +
               std::to_string((i % 50) * 4 + 1) + "\" animation=\"a:z\" timeout=\"30\"/></event>";
    return xml + "</eventTable></arscene>";
}

void BM_ReadDescription(benchmark::State& state)
{
    // The text is generated and converted before the loop, so only reading is timed.
    const CEkString text(generatedScene().c_str());
    CEkARSceneDescriptionRegistry registry;
    for (auto _ : state) {
        // A reader runs through its text once, so each iteration needs a new one. The description
        // is also destroyed inside the iteration, and that is part of the time.
        CEkXmlStreamReader reader(text);
        std::unique_ptr<CEkARSceneDescription> description(EkReadARSceneDocument(&registry, reader));
        benchmark::DoNotOptimize(description.get());
    }
}
BENCHMARK(BM_ReadDescription)->Unit(benchmark::kMicrosecond);

// Does less than BM_ReadDescription: it walks the tokens and counts attributes but builds no
// objects from them. The sum exists only to keep the work from being optimised away.
void BM_QtTokenScan(benchmark::State& state)
{
    const QString text = QString::fromStdString(generatedScene());
    for (auto _ : state) {
        QXmlStreamReader reader(text);
        int64_t attributes = 0;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement)
                attributes += reader.attributes().size();
        benchmark::DoNotOptimize(attributes);
    }
}
BENCHMARK(BM_QtTokenScan)->Unit(benchmark::kMicrosecond);

// 100 events (the first 100 of the scene) and 5 faces whose scores swing.
void BM_UpdateEvents(benchmark::State& state)
{
    std::string xml = generatedScene();
    CEkARSceneDescriptionRegistry registry;
    CEkXmlStreamReader reader{CEkString(xml.c_str())};
    std::unique_ptr<CEkARSceneDescription> description(EkReadARSceneDocument(&registry, reader));
    // The list holds raw pointers, so resize() alone would leak the 400 dropped events. The first
    // 100 stay with the description and still cover all five kinds, 20 of each.
    for (size_t i = 100; i < description->events.size(); ++i)
        delete description->events[i];
    description->events.resize(100);
    // The target and the manager are both given a raw pointer to the description. Being declared
    // after it, they are destroyed before it.
    CEkARSceneStatesTriggerTarget target;
    target.setScene(description.get());
    target.resetTriggerStates();
    CEkARSceneEventManager manager(target);
    manager.setDescription(description.get());
    SEkARSceneEventFrame frame;
    for (int32_t id = 0; id < 5; ++id) {
        // The score vectors get their full size here, so the assign() calls in the loop reuse the
        // storage and add no allocations to the timing.
        frame.faces.push_back({id, std::vector<float>(6, 0.0f)});
        frame.presentFaces.insert(id);
    }
    frame.hands.push_back({0, std::vector<float>(17, 0.0f)});
    int32_t t = 0;
    for (auto _ : state) {
        frame.time = ++t * 33;
        // The scores run 0.9, 0.9, 0.1 and repeat, so they rise and fall once in every three
        // updates instead of settling at one level.
        const float score = (t % 3) ? 0.9f : 0.1f;
        for (SEkARSceneEventFace& face : frame.faces)
            face.actionScores.assign(6, score);
        frame.hands[0].gestureScores.assign(17, score);
        manager.update(frame);
    }
}
BENCHMARK(BM_UpdateEvents)->Unit(benchmark::kMicrosecond);

void BM_CopyFrame720p(benchmark::State& state)
{
    // Each buffer is 1280 * 720 * 4 = 3,686,400 bytes. Both are filled on construction, so the
    // loop does not pay for touching their memory the first time.
    std::vector<uint8_t> source(1280 * 720 * 4, 7), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFrame720p)->Unit(benchmark::kMicrosecond);

} // namespace
