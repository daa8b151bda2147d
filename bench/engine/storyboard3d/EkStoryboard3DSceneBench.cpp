// 3D scene descriptions: parsing a 1 MB description (_Ek) beside only
// tokenising it with QXmlStreamReader (_QtTokenize); updating the world
// transforms of 1,000 linked objects (_Ek) beside the same QMatrix4x4
// products with the parameter values known (_Direct); and the allocations of
// acquiring a cached scene ("allocations" per acquire, expected 0).
#include "bench/support/EkHeapAllocationCount.h"
#include "bench/support/EkQtXmlTokenize.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

#include <benchmark/benchmark.h>

#include <QMatrix4x4>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds scene XML from a numbered pattern and times the engine's work on it against hand-written
// or Qt baselines. object() writes one entry, sceneText() joins entries and links into a document,
// and parse() turns that text into a scene owned by the caller. Both parsing benchmarks read the
// one string kept by largeDescription(). BM_UpdateTransforms_Direct never reads the XML: it
// repeats the numbers in object() and the grouping in sceneText(), so a change to either must be
// made there too.
constexpr int kLinkedObjects = 1000;

// An axis or layer with translation, rotation, scale and anchor; every
// tenth one animated.
std::string object(int i)
{
    const std::string n = std::to_string(i);
    const bool layer = i % 2 == 1;
    std::string text = std::string(layer ? "<layer" : "<axis") + " id='o" + n + "'" +
                       (layer ? " geometryType='plane' source='in'" : "") +
                       "><paramSet><param name='transX' value='" + std::to_string(i % 13) +
                       "'/><param name='transY' value='-2'/><param name='rotY' value='" +
                       std::to_string(i % 7 + 1) +
                       "'/><param name='scaleX' value='1.001'/><param name='anchorZ' value='3'/>";
    // Multiples of ten are even, so an animated object is an axis here, and it is also the
    // unlinked head of its group in sceneText().
    if (i % 10 == 0)
        text += "<animation paramName='rotZ'><key time='0' value='0'/>"
                "<key time='1000' value='45' curveMode='outQuad'/></animation>";
    return text + "</paramSet></" + (layer ? "layer>" : "axis>");
}

// count objects, each linked to the one before it in groups of ten.
std::string sceneText(int count)
{
    std::string objects = "<camera id='cam'/>", links;
    for (int i = 0; i < count; ++i) {
        objects += object(i);
        // Skipping multiples of ten cuts the chain: o0 to o9 are linked in turn, o10 starts
        // afresh. 1,000 objects give 100 chains and 900 links.
        if (i % 10 != 0)
            links += "<linker id='o" + std::to_string(i - 1) + "'><target id='o" +
                     std::to_string(i) + "'/></linker>";
    }
    return "<?xml version='1.0'?>\n<storyboard3d><imageSourceTable><imageSource id='in' "
           "path=':1'/></imageSourceTable><objectTable>" +
           objects + "</objectTable><linkTable>" + links + "</linkTable></storyboard3d>";
}

const std::string& largeDescription()
{
    // Built once, on the first call, which both callers make before their timed loop starts. The
    // size is found by trial: 1000 objects, then 1500, 2000 and so on until the text reaches
    // 1,048,576 bytes.
    static const std::string text = [] {
        int count = 1000;
        while (sceneText(count).size() < (1u << 20))
            count += 500;
        return sceneText(count);
    }();
    return text;
}

std::unique_ptr<CEkStoryboard3DScene> parse(CEkStoryboard3DSceneEnvironment& environment,
                                            const CEkString& text)
{
    // The scene is created with the environment's address, so callers declare the environment
    // first and it is destroyed after the scene.
    CEkXmlStreamReader reader(text);
    return std::unique_ptr<CEkStoryboard3DScene>(
        EkReadStoryboard3DScene(&environment, reader, 1000.0, false));
}

void BM_ParseScene_Ek(benchmark::State& state)
{
    const CEkString text(largeDescription().c_str());
    CEkStoryboard3DSceneEnvironment environment;
    for (auto _ : state) {
        // The scene dies at the end of each iteration, so the time covers freeing it as well as
        // parsing.
        const auto scene = parse(environment, text);
        benchmark::DoNotOptimize(scene->objects.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeDescription().size()));
}
BENCHMARK(BM_ParseScene_Ek)->Unit(benchmark::kMillisecond);

void BM_ParseScene_QtTokenize(benchmark::State& state)
{
    EkBenchQtTokenize(state, largeDescription());
}
BENCHMARK(BM_ParseScene_QtTokenize)->Unit(benchmark::kMillisecond);

double sceneTime(int64_t step)
{
    // 37 shares no factor with 1000, so the times pass through all 1000 values before repeating,
    // and successive steps always differ: step 1 gives 37, step 27 gives 999, step 28 gives 36.
    return double(step * 37 % 1000);
}

void BM_UpdateTransforms_Ek(benchmark::State& state)
{
    CEkStoryboard3DSceneEnvironment environment;
    const auto scene = parse(environment, CEkString(sceneText(kLinkedObjects).c_str()));
    int64_t step = 0;
    for (auto _ : state) {
        scene->updateTransforms(sceneTime(++step), 16.0f / 9.0f, nullptr);
        benchmark::DoNotOptimize(scene->objects.size());
    }
    // Counts the linked objects only, not the camera, so the rate compares directly with the one
    // in _Direct.
    state.SetItemsProcessed(int64_t(state.iterations()) * kLinkedObjects);
}
BENCHMARK(BM_UpdateTransforms_Ek)->Unit(benchmark::kMicrosecond);

// The same products with every value known: translate, three rotations,
// scale, anchor back, times the parent's world transform.
void BM_UpdateTransforms_Direct(benchmark::State& state)
{
    std::vector<QMatrix4x4> world(kLinkedObjects);
    int64_t step = 0;
    for (auto _ : state) {
        const float time = float(sceneTime(++step));
        for (int i = 0; i < kLinkedObjects; ++i) {
            QMatrix4x4 local;
            // The anchor's 3 is folded into this translation and taken back by the last one.
            // QMatrix4x4 multiplies on the right, so a point meets these calls in reverse: anchor
            // back, scale, Y, Z, move. Object 20 moves by (7, -2, 3) and turns 7 degrees about Y.
            local.translate(float(i % 13), -2.0f, 3.0f);
            // Of the whole-number times from sceneTime() only 0 fails the test, as time 1 already
            // gives 0.045 degrees.
            if (i % 10 == 0 && time * 0.045f >= 0.01f)
                local.rotate(time * 0.045f, 0, 0, 1);
            local.rotate(float(i % 7 + 1), 0, 1, 0);
            local.scale(1.001f, 1.0f, 1.0f);
            local.translate(0.0f, 0.0f, -3.0f);
            // Ascending order matters: the parent at i - 1 must already hold this pass's matrix.
            world[size_t(i)] = i % 10 == 0 ? local : world[size_t(i - 1)] * local;
        }
        benchmark::DoNotOptimize(world.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLinkedObjects);
}
BENCHMARK(BM_UpdateTransforms_Direct)->Unit(benchmark::kMicrosecond);

void BM_AcquireCachedScene(benchmark::State& state)
{
    CEkStoryboard3DSceneEnvironment environment;
    const CEkString path("/cached/scene.xml");
    // release() takes the scene out of its unique_ptr, so no destructor here frees it; the
    // releaseScene(owned) after the loop lets it go.
    CEkStoryboard3DScene* owned = parse(environment, CEkString(sceneText(10).c_str())).release();
    environment.scenes->add(path, owned);
    // Read after the setup, so parsing and adding the scene stay out of the count.
    const uint64_t before = EkHeapAllocationCount().load();
    for (auto _ : state) {
        // Each acquire is paired with a release, so iterations leave no acquired scenes behind.
        CEkStoryboard3DScene* scene = environment.acquireSceneFile(path, 1000.0, false);
        environment.releaseScene(scene);
    }
    state.counters["allocations"] =
        double(EkHeapAllocationCount().load() - before) / double(state.iterations());
    environment.releaseScene(owned);
}
BENCHMARK(BM_AcquireCachedScene);

} // namespace
