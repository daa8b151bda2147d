// Storyboard descriptions: parsing a 1 MB description (_Ek) beside only
// tokenising it with QXmlStreamReader (_QtTokenize); evaluating 100 tracks
// with three keyframed parameters each (_Ek) beside evaluating those 300
// animations directly (_Direct); and how often the shared registry parses a
// description that many users acquire ("parses", expected 1).
#include "bench/support/EkQtXmlTokenize.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/EkStoryboardParseContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one track whose single transform effect animates three parameters with 3, 2 and 3 keys.
// The index sets the image name, the middle transX key and centerX, which cycles through 0 to 60:
// index 9 gives 9 % 7 * 10 = 20.
std::string keyedTrack(int index)
{
    const std::string n = std::to_string(index);
    return "\t<track source=\"image" + n + ".png\" width=\"200\" height=\"100\" centerX=\"" +
           std::to_string(index % 7 * 10) +
           "\" clipStart=\"0\" clipDuration=\"4000\" blendingMode=\"add\">\n"
           "\t\t<effect name=\"transform\">\n"
           "\t\t\t<animation paramName=\"transX\"><key time=\"0\" value=\"0\"/>"
           "<key time=\"2000\" value=\"" +
           n +
           "\" curveMode=\"outQuad\"/><key time=\"4000\" value=\"0\"/></animation>\n"
           "\t\t\t<animation paramName=\"transY\"><key time=\"0\" value=\"-50\"/>"
           "<key time=\"4000\" value=\"50\"/></animation>\n"
           "\t\t\t<animation paramName=\"opacity\"><key time=\"0\" value=\"0\"/>"
           "<key time=\"500\" value=\"1\"/><key time=\"4000\" value=\"1\"/></animation>\n"
           "\t\t</effect>\n\t</track>\n";
}

// The body must be complete sibling elements, since it is placed unescaped inside the root.
std::string scene(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
           "sceneHeight=\"720\">\n" +
           body + "</storyboard>\n";
}

// About 1 MB: keyed tracks, caption text and groups.
const std::string& largeDescription()
{
    static const std::string text = [] {
        std::string body;
        for (int i = 0; body.size() < (1u << 20); ++i) {
            body += keyedTrack(i);
            // Indices 0, 10, 20 and so on also add a group, which holds a caption and the next
            // track. Track 11, for example, appears once inside the group added at 10 and again at
            // the top level in the next round.
            if (i % 10 == 0)
                body += "\t<trackGroup stretch=\"1\"><textTrack source=\"caption\" height=\"48\" "
                        "fontFamily=\"Sans\" color=\"1,1,1,1\" drawOutline=\"1\"/>\n" +
                        keyedTrack(i + 1) + "\t</trackGroup>\n";
        }
        return scene(body);
    }();
    return text;
}

// Takes ownership of the raw pointer the parser returns. In each caller the context outlives the
// description made with it, either by being declared first or by handing the description to the
// context.
std::unique_ptr<SEkStoryboardDescription> parse(CEkStoryboardParseContext& context,
                                                const CEkString& text)
{
    CEkXmlStreamReader reader(text);
    // Skips the declaration and stops on the root's start element, which is where the parser takes
    // over the reader. The atEnd() test ends the loop for text that has no element.
    while (!reader.atEnd() && reader.readNext() != CEkXmlStreamReader::StartElement) {
    }
    return std::unique_ptr<SEkStoryboardDescription>(
        EkParseStoryboardDescription(&context, reader, 0));
}

void BM_ParseDescription_Ek(benchmark::State& state)
{
    // Converted once, so the loop does not pay for turning UTF-8 into a CEkString.
    const CEkString text(largeDescription().c_str());
    for (auto _ : state) {
        // A new context per iteration, so no parse can profit from what an earlier one left
        // behind. Destroying the description and the context is timed as well.
        CEkStoryboardParseContext context;
        const auto description = parse(context, text);
        benchmark::DoNotOptimize(description->entries.size());
    }
    // Counts the bytes of the UTF-8 text, not of the converted string.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeDescription().size()));
}
BENCHMARK(BM_ParseDescription_Ek)->Unit(benchmark::kMillisecond);

void BM_ParseDescription_QtTokenize(benchmark::State& state)
{
    EkBenchQtTokenize(state, largeDescription());
}
BENCHMARK(BM_ParseDescription_QtTokenize)->Unit(benchmark::kMillisecond);

// 100 keyed tracks, evaluated at times that walk through their clip.
struct SKeyedScene {
    SKeyedScene()
    {
        std::string body;
        for (int i = 0; i < 100; ++i)
            body += keyedTrack(i);
        // The context is declared before the description, so it is ready here and is destroyed
        // after it.
        description = parse(context, CEkString(scene(body).c_str()));
        // Relies on a scene made only of plain tracks with one transform effect each: entry.track
        // is dereferenced unchecked and at(0) is that effect. The collected pointers belong to the
        // description and live no longer than it does.
        for (const SEkStoryboardEntry& entry : description->entries)
            effects.push_back(entry.track->effects[SEkStoryboardTrack::Transforms].at(0).get());
    }
    CEkStoryboardParseContext context;
    std::unique_ptr<SEkStoryboardDescription> description;
    std::vector<SEkStoryboardEffectInfo*> effects;
};

// 37 and 4000 share no factor, so the result visits each whole number from 0 to 3999 once before
// repeating, always inside the 4000 long clip. Step 1 gives 37; step 109 gives 4033 % 4000 = 33.
double sceneTime(int64_t step)
{
    return double(step * 37 % 4000);
}

void BM_InstantiateTracks_Ek(benchmark::State& state)
{
    SKeyedScene keyed;
    int64_t step = 0;
    for (auto _ : state) {
        // A new list each time, so filling it from empty belongs to the measurement.
        SEkStoryboardInstanceList instances;
        keyed.description->instantiate(sceneTime(++step), nullptr, 1.0f, 1.0, nullptr, instances);
        benchmark::DoNotOptimize(instances.data());
    }
}
BENCHMARK(BM_InstantiateTracks_Ek)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTracks_Direct(benchmark::State& state)
{
    SKeyedScene keyed;
    // Made once, so that the loop measures the 300 getter calls and not the construction of their
    // names.
    const CEkString names[] = {CEkString("transX"), CEkString("transY"), CEkString("opacity")};
    int64_t step = 0;
    for (auto _ : state) {
        // Both benchmarks step from 1, so they evaluate the same sequence of times.
        const double time = sceneTime(++step);
        double sum = 0.0;
        for (SEkStoryboardEffectInfo* effect : keyed.effects)
            for (const CEkString& name : names)
                sum += effect->getFloatParam(name, time, nullptr);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_InstantiateTracks_Direct)->Unit(benchmark::kMicrosecond);

// One shared description acquired by 100 users, as the storyboard effects
// of one context do; the counter shows how many times it was parsed.
void BM_SharedDescriptionUsers(benchmark::State& state)
{
    const CEkString text(largeDescription().c_str());
    int64_t parses = 0;
    for (auto _ : state) {
        // The registry starts empty in each iteration, so one parse per iteration is the least
        // possible.
        CEkStoryboardParseContext context;
        std::vector<SEkStoryboardDescription*> users;
        for (int user = 0; user < 100; ++user)
            users.push_back(context.acquireDescription(CEkString("shared.xml"), [&] {
                ++parses;
                return parse(context, text).release();
            }));
        // Each of the 100 acquisitions is matched by one put, before the context goes away.
        for (SEkStoryboardDescription* user : users)
            context.descriptions.put(user);
    }
    // 1 means that the first user alone caused a parse; 100 would mean that each user did.
    state.counters["parses"] = benchmark::Counter(double(parses) / double(state.iterations()));
}
BENCHMARK(BM_SharedDescriptionUsers)->Unit(benchmark::kMillisecond);

} // namespace
