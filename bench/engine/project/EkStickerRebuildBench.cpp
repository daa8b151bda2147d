// Rebuilding a sticker's description with an in and an out animation of
// 200 keys each (_Ek) beside one EkRewriteStoryboardXml pass over the same
// two fragments with the same rewrites (_RewritePass). The rebuild adds the
// constraint fitting and the splice into the base description, so at most
// 1.5 is expected.
#include "bench/engine/project/EkProjBenchEngineFx.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjAnimatedSticker.h"
#include "engine/project/effects/EkStoryboardXmlRewrite.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The rebuild and the rewrite pass both read these three values, which keeps their work equal: the
// ratio is 500 / 1000 = 0.5 and the out animation starts at 4000 - 500 = 3500.
constexpr int32_t kDuration = 4000;
constexpr int32_t kPackageDuration = 1000;
constexpr int32_t kAnimationLength = 500;

class StickerDesc : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Storyboard"); }
    bool isVideoFx() const override { return true; }

protected:
    // StickerBench and rebuild address these parameters by their exact names, so a name changed
    // here has to change there too.
    void defineParams() override
    {
        addParam("Description String", SEkFxParamDef::forString(110, 0, CEkString()));
        addParam("Sticker Anim Period", SEkFxParamDef::forInt(120, 1000, 0, 3600000));
        addParam("Sticker In Duration", SEkFxParamDef::forInt(130, 0, 0, 3600000));
        addParam("Sticker Out Duration", SEkFxParamDef::forInt(140, 0, 0, 3600000));
    }
};

// An animation fragment of a track with keyed effects, fitted to the
// sticker's box when constrained.
CEkString fragment(const char* source, bool constrained)
{
    std::string text = std::string("<track source=\"") + source + "\" clipStart=\"0\"" +
                       (constrained ? " stickerConstraint=\"sl:sr:sb:st\">" : ">");
    // Each pass adds one effect with a single key. The last key is at 199 * 5 = 995, so all of
    // them stay inside the package duration of 1000.
    for (int i = 0; i < 200; ++i)
        text += "<effect name=\"transform\"><param name=\"source\" value=\"mask.png\"/>"
                "<key time=\"" +
                std::to_string(i * 5) + "\" value=\"" + std::to_string(i) + "\"/></effect>";
    return CEkString((text + "</track>").c_str());
}

// A sticker whose packages are in memory.
class BenchSticker : public CEkProjAnimatedSticker {
public:
    // Both fragments are built once here, which keeps the string building out of the timed loop.
    BenchSticker(CEkAppFxInstance* instance, bool constrained)
        : CEkProjAnimatedSticker(instance, SEkAnimatedStickerInfo(), false),
          in(fragment("in.png", constrained)), out(fragment("out.png", constrained))
    {
    }
    int32_t getDurationMs() const override { return kDuration; }
    CEkString getResourceRootDir() const override { return CEkString("/packages"); }
    // The package id is ignored: InAnimation gets the in fragment and any other kind the out
    // fragment, so every load succeeds without touching the disk.
    bool loadAnimationPackage(const CEkString&, int32_t kind, CEkString* description,
                              CEkString* resourceDir, int32_t* duration) override
    {
        *description = kind == InAnimation ? in : out;
        *resourceDir = CEkString(kind == InAnimation ? "/packages/in" : "/packages/out");
        *duration = kPackageDuration;
        return true;
    }

    CEkString in;
    CEkString out;
};

// The engine exists before the constructor body runs, as desc.init needs it, and desc is
// initialised before it creates the instance.
struct StickerBench {
    StickerBench()
    {
        desc.init(engine);
        instance = desc.createInstance();
        instance->setStringVal("Description String",
                               CEkString("<storyboard sceneWidth=\"1280\" sceneHeight=\"720\">"
                                         "<track source=\"sticker.png\"/></storyboard>"));
        instance->setIntVal("Sticker In Duration", kAnimationLength);
        instance->setIntVal("Sticker Out Duration", kAnimationLength);
    }
    ~StickerBench()
    {
        // The destructor body runs before the members are destroyed, so the instance goes while
        // desc is still alive; the engine is released last.
        instance->releaseEngineEffects(nullptr);
        instance->release();
        engine->Release();
    }

    BenchEngine* engine = new BenchEngine;
    StickerDesc desc;
    CEkAppFxInstance* instance = nullptr;
};

void rebuild(benchmark::State& state, bool constrained)
{
    StickerBench bench;
    // Declared after bench, so it is destroyed first, while the instance it was given still
    // exists.
    BenchSticker sticker(bench.instance, constrained);
    // An untimed trial run. The base description is under a hundred characters and the in fragment
    // over 19,000, so a result shorter than the fragment shows that it was not merged.
    if (!sticker.rebuildAnimationDescription(CEkString(), CEkString("in"), CEkString("out")) ||
        bench.instance->getStringVal("Description String").size() < sticker.in.size()) {
        state.SkipWithError("the rebuild merged nothing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sticker.rebuildAnimationDescription(CEkString(), CEkString("in"), CEkString("out")));
}

void rewritePass(benchmark::State& state, bool constrained)
{
    const CEkString in = fragment("in.png", constrained);
    const CEkString out = fragment("out.png", constrained);
    SEkStickerAnimationRewrite inRewrite;
    inRewrite.rescale = true;
    // The cast matters: in integers 500 / 1000 would be 0, not 0.5.
    inRewrite.timeRatio = double(kAnimationLength) / kPackageDuration;
    inRewrite.resourcePrefix = CEkString("../../in/");
    // The copy keeps the rescale flag and the ratio the same for both fragments; only the offset
    // and the prefix differ.
    SEkStickerAnimationRewrite outRewrite = inRewrite;
    outRewrite.timeOffset = kDuration - kAnimationLength;
    outRewrite.resourcePrefix = CEkString("../../out/");
    for (auto _ : state) {
        const CEkString first = EkRewriteStoryboardXml(in, false, inRewrite);
        const CEkString second = EkRewriteStoryboardXml(out, false, outRewrite);
        // Using both sizes keeps the compiler from dropping either result.
        benchmark::DoNotOptimize(first.size() + second.size());
    }
}

void StickerRebuild_Ek(benchmark::State& state)
{
    rebuild(state, false);
}
BENCHMARK(StickerRebuild_Ek)->Unit(benchmark::kMicrosecond);

void StickerRebuild_RewritePass(benchmark::State& state)
{
    rewritePass(state, false);
}
BENCHMARK(StickerRebuild_RewritePass)->Unit(benchmark::kMicrosecond);

void ConstrainedStickerRebuild_Ek(benchmark::State& state)
{
    rebuild(state, true);
}
BENCHMARK(ConstrainedStickerRebuild_Ek)->Unit(benchmark::kMicrosecond);

void ConstrainedStickerRebuild_RewritePass(benchmark::State& state)
{
    // The flag must match the one in ConstrainedStickerRebuild_Ek, so that both sides work on the
    // same fragment text.
    rewritePass(state, true);
}
BENCHMARK(ConstrainedStickerRebuild_RewritePass)->Unit(benchmark::kMicrosecond);

} // namespace
