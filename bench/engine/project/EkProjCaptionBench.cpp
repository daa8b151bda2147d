// A thousand attribute setters on a caption whose description is 20 KB
// (_Ek) beside a thousand calls of the textTrack attribute writer on the same
// text (_TextTrackAttribute): the setters add little to the writer, so at
// most 1.5 is expected. And applying a style with kept changes to a 20 KB
// description (_Ek) beside a 10 KB one (_HalfDescription): linear in the
// text, so about 2 and at most 2.5.
#include "bench/engine/project/EkProjBenchContext.h"
#include "bench/engine/project/EkProjBenchEngineFx.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/captions/EkProjTimelineCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkCaptionDescEditing.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Declares the parameters a caption's effect offers in this bench, by name and type, with nothing
// behind them that draws.
class CaptionDesc : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Storyboard"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override
    {
        // Each parameter raises the id by 10 before using it: "Description String" gets 110,
        // "Resource Dir" 120, and the last, "Fill Mode", 260.
        int id = 100;
        for (const char* name : {"Description String", "Resource Dir"})
            addParam(name, SEkFxParamDef::forString(id += 10, 0, CEkString()));
        for (const char* name : {"Is Caption", "Is Modular Caption", "Is Panoramic Caption",
                                 "Enable Caption Scale Factor"})
            addParam(name, SEkFxParamDef::forBool(id += 10, false));
        for (const char* name : {"Caption ScaleX", "Caption ScaleY", "Caption Scale Factor"})
            addParam(name, SEkFxParamDef::forFloat(id += 10, 1, -1000, 1000));
        for (const char* name : {"Track Opacity", "Caption AnchorX", "Caption AnchorY",
                                 "Caption RotZ", "Caption TransX", "Caption TransY"})
            addParam(name, SEkFxParamDef::forFloat(id += 10, 0, -100000, 100000));
        static const char* const modes[][2] = {{"Pan And Scan", "Pan And Scan"}};
        addParam("Fill Mode", SEkFxParamDef::forMenu(id += 10, 0, 1));
        // Must follow the addParam above, because it passes the same id, 260, without raising it.
        insertMenu(CEkByteArray("Fill Mode"), CEkString("Fill Mode"), id, modes, {0, 1});
    }
};

// A caption description of about the size, its text track first.
CEkString description(size_t bytes, const char* height)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
        "sceneHeight=\"720\">\n <textTrack clipStart=\"0\" clipDuration=\"4000\" "
        "height=\"" +
        std::string(height) + "\" color=\"1,1,1,1\"/>\n";
    // Whole tracks are added until the text reaches the size, and the closing tag comes on top, so
    // the result is somewhat longer than `bytes`. A size below the header's own length gives no
    // extra tracks.
    for (int i = 0; text.size() < bytes; ++i)
        text += " <track source=\"layer" + std::to_string(i) +
                ".png\" clipStart=\"0\" clipDuration=\"4000\"><effect name=\"transform\">"
                "<param name=\"opacity\" value=\"0.5\"/></effect></track>\n";
    return CEkString((text + "</storyboard>\n").c_str());
}

// A timeline holding one caption of 4 s, with everything needed to edit it.
struct CaptionBench {
    CaptionBench()
    {
        desc.init(engine);
        // Set before the caption is added, since the context creates no effect instances while
        // this is null.
        context.videoFx = &desc;
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        timeline = new CEkProjTimeline(&context, video, SEkRational{25, 1},
                                       SEkAudioResolution{48000, 1, 2}, 0);
        timeline->addTimelineCaption("Caption", 0, 4000000, 0, nullptr, false, false, &caption);
    }
    ~CaptionBench()
    {
        // The caption goes before its timeline, and the timeline is detached while `context` still
        // exists, as members are destroyed after this body.
        caption->release();
        timeline->detach(&context);
        timeline->release();
        engine->Release();
    }

    BenchEngine* engine = new BenchEngine;
    CaptionDesc desc;
    EkProjBenchContext context;
    CEkProjTimeline* timeline = nullptr;
    CEkProjTimelineCaption* caption = nullptr;
};

void CaptionSetters_Ek(benchmark::State& state)
{
    CaptionBench bench;
    // Gives the caption its long description before timing starts, so only the setters are
    // measured.
    bench.caption->applyStyleDescription(1, CEkString(), description(20000, "72"), CEkString(),
                                         false);
    const SEkColor colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    for (auto _ : state) {
        // Alternating colours make each call a change from the one before. This holds across
        // iterations too: the last call, i = 999, sets the second colour and the next iteration
        // starts with the first.
        for (int i = 0; i < 1000; ++i)
            bench.caption->setTextColor(colors[i & 1]);
    }
}
BENCHMARK(CaptionSetters_Ek)->Unit(benchmark::kMillisecond);

void CaptionSetters_TextTrackAttribute(benchmark::State& state)
{
    CEkString text = description(20000, "72");
    const CEkString colors[] = {"1,0,0,1", "0,1,0,1"};
    for (auto _ : state) {
        // Each call works on the previous result, as the setters do on the caption. All the colour
        // texts have seven characters, so replacing one by another leaves the size at about 20 KB.
        for (int i = 0; i < 1000; ++i)
            text = EkCaptionDescSetTextTrackAttribute(text, "color", colors[i & 1]);
    }
    benchmark::DoNotOptimize(text);
}
BENCHMARK(CaptionSetters_TextTrackAttribute)->Unit(benchmark::kMillisecond);

void applyStyle(benchmark::State& state, size_t bytes)
{
    CaptionBench bench;
    // The two styles differ only in the text height, "72" or "50", and so have the same length.
    const CEkString styles[] = {description(bytes, "72"), description(bytes, "50")};
    // These are the changes that applying a style with the last argument true has to keep; without
    // them there would be nothing to carry over.
    bench.caption->setItalic(true);
    bench.caption->setTextColor(SEkColor{1, 0, 0, 1});
    bench.caption->setScaleY(2);
    int i = 0;
    // The counter runs on across iterations, so each call applies the style that the call before
    // did not.
    for (auto _ : state)
        bench.caption->applyStyleDescription(1, CEkString(), styles[i++ & 1], CEkString(), true);
}

void ApplyStyle_Ek(benchmark::State& state)
{
    applyStyle(state, 20000);
}
BENCHMARK(ApplyStyle_Ek)->Unit(benchmark::kMicrosecond);

void ApplyStyle_HalfDescription(benchmark::State& state)
{
    applyStyle(state, 10000);
}
BENCHMARK(ApplyStyle_HalfDescription)->Unit(benchmark::kMicrosecond);

} // namespace
