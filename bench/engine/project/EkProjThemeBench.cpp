// Applying a theme to a track of 2,000 touching clips and taking it off again
// (_Ek) beside the same on 1,000 clips (_HalfTrack): the theme dresses every
// clip and cut once, so about 2 is expected; the target is at most 2.5.
#include "bench/engine/project/EkProjBenchContext.h"
#include "bench/engine/project/EkProjBenchEngineFx.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjThemeDescription.h"
#include "tests/support/EkTestTimes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class ThemeFxDesc : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Bench Theme Fx"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override {}
};

SEkThemeEntry entry(int32_t kind, std::vector<int32_t> positions = {}, int32_t period = 1)
{
    SEkThemeEntry made;
    made.kind = kind;
    made.positions = std::move(positions);
    made.startOffset = 1;
    made.period = period;
    made.fx.name = CEkString("fx");
    return made;
}

// A theme with a title and a trailer, effects on every clip and on some, and
// transitions of the three kinds; captions need a text layout and stay out.
class BenchThemePackage : public IEkThemeAssetPackage {
public:
    BenchThemePackage()
    {
        m_theme.title = {true, CEkString("title.mp4"), {}, {}, {{CEkString("fx"), {}, {}, {}}}};
        m_theme.trailer = {true, CEkString("trailer.mp4"), {}, {}, {}};
        m_theme.clipEffects = {entry(SEkThemeEntry::EveryPosition),
                               entry(SEkThemeEntry::PeriodicPositions, {}, 3)};
        m_theme.transitions = {entry(SEkThemeEntry::EveryPosition),
                               entry(SEkThemeEntry::ListedPositions, {0, -1}),
                               entry(SEkThemeEntry::PeriodicPositions, {}, 2)};
        m_theme.timelineFilters = {entry(SEkThemeEntry::EveryPosition)};
    }
    int32_t status() const override { return 2; }
    CEkString directory() const override { return CEkString("theme"); }
    CEkString captionStyleDescription() const override { return {}; }
    bool loadTheme(uint32_t, SEkThemeDescription* theme) const override
    {
        *theme = m_theme;
        return true;
    }

private:
    SEkThemeDescription m_theme;
};

struct ThemeProject {
    explicit ThemeProject(int clips)
    {
        desc.init(engine);
        context.videoFx = &desc;
        context.themeId = CEkString("theme");
        context.themePackage = &package;
        bench = std::make_unique<EkProjBenchTimeline>(&context);
        for (int i = 0; i < clips; ++i)
            bench->track->appendClipWithTrim(CEkString("clip.mp4"), 0, kSecond);
    }
    ~ThemeProject()
    {
        bench.reset();
        engine->Release();
    }

    BenchEngine* engine = new BenchEngine;
    ThemeFxDesc desc;
    BenchThemePackage package;
    EkProjBenchContext context;
    std::unique_ptr<EkProjBenchTimeline> bench;
};

void applyAndRemoveOn(benchmark::State& state, int clips)
{
    ThemeProject project(clips);
    for (auto _ : state) {
        project.bench->timeline->applyThemeInternal(CEkString("theme"), false);
        project.bench->timeline->removeThemeInternal();
    }
    benchmark::DoNotOptimize(project.bench->track->getClipCount());
}

void ThemeApplyRemove_Ek(benchmark::State& state)
{
    applyAndRemoveOn(state, 2000);
}
void ThemeApplyRemove_HalfTrack(benchmark::State& state)
{
    applyAndRemoveOn(state, 1000);
}

BENCHMARK(ThemeApplyRemove_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(ThemeApplyRemove_HalfTrack)->Unit(benchmark::kMillisecond);

} // namespace
