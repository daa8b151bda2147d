// Also: preparing a 30-glyph caption of three components with a blurred
// shadow through the glyph cache on llvmpipe (_Ek) beside ImageMagick's
// stroked label with a blurred shadow of the same text (_ImageMagick), the
// target at most 1; its "layer_memory" counter is the layers' bytes over 4
// bytes per texel of the rectangles the cache predicts (target at most 1.25).
//
// CPU glyph masks of 200 CJK glyphs at 256 pixels by the generator (_Ek: its
// pool of three workers and the calling thread prepare and rasterise, the
// masks are uploaded)
// beside the toolkit's single-thread fill of the same outlines into images
// of the same sizes (_QPainter). The shared main prints the ratio. Run under
// `taskset -c 0` for the one-worker figure (target at most 1.1 of the
// toolkit's fill; on one processor the calling thread draws every glyph),
// best read from BM_CjkMasksAgainstQPainter, which times the two by turns,
// and on four cores for the four-thread one (target at most 0.35 of one
// worker). The generator's figure also holds what the reference
// does not do: making the single-channel textures and uploading the masks,
// on the calling thread, whose CPU time (with the glyphs it draws between
// uploads) is the figure's CPU column.
// Both sides also count "process_cpu_ms", the CPU time of all the process's
// threads per call: on a loaded machine, where another program's share of
// the core inflates real time, their ratio still compares the work done.
// BM_CjkMaskTextureCreation makes the 200 body mask textures alone: the
// driver clears each new texture's storage, a cost inside the generator's
// figure that is not the generator's own.
//
// The process's allocator is set up as the editor's streaming context sets
// it: with glibc's own limits each call's mask surfaces and texture storage (about
// 100 MB here) go back to the system when freed and are faulted in again
// page by page on the next call, which on several cores costs more than all
// the drawing (the calling thread then spends its time in the driver's
// clearing of new textures, each page a fault).
#include "engine/core/kernel/EkMediaAllocatorPolicy.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/io/image/EkFont.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/text/EkQtTextLayout.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"
#include "engine/text/glyphs/EkGlyphMaskGenerator.h"
#include "engine/text/glyphs/EkGlyphCache.h"
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"
#include "engine/text/glyphs/EkGlyphRenderer.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr int kLines = 8;
constexpr int kGlyphsPerLine = 25;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_ek_text_glyphs";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QGuiApplication(argc, argv);
    }
}

// The render thread, the resource manager and the text: 200 ideographs in
// eight lines at 256 pixels.
struct SBenchSetup {
    SBenchSetup()
    {
        ensureApplication();
        EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows()});
        EkCreateHostVideoFrameAllocator(0, &host);
        EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &gpu);
        CreateVideoEffectResourceManager(host, gpu, true, &manager);
        SEkFontDesc desc;
        desc.family = CEkString("WenQuanYi Micro Hei");
        desc.size = 256.0f;
        EkCreateFont(desc, false, &font);
        QString text;
        for (int row = 0; row < kLines; ++row) {
            if (row)
                text.append(QChar('\n'));
            for (int i = 0; i < kGlyphsPerLine; ++i)
                text.append(QChar(0x4e00 + 97 * i + 31 * row));
        }
        SEkTextLayoutStyle style;
        style.wrapMode = 0;
        layout = EkCreateTextLayout(CEkString::fromQString(text), font, style, 1e6f, 1e6f, 4);
        caption = EkMakeSimpleComplexRender(SEkCaptionSimpleStyle());
    }

    EkGpuTestContext context;
    IEkVideoFrameAllocator* host = nullptr;
    IEkVideoFrameAllocator* gpu = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    CEkFont* font = nullptr;
    CEkQtTextLayout* layout = nullptr;
    CEkStoryboardCaptionComplexRender* caption = nullptr;
};

double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts the process's CPU time per iteration from here to the end of the loop.
class CProcessCpuCounter {
public:
    explicit CProcessCpuCounter(benchmark::State& state)
        : m_state(state), m_start(processCpuMilliseconds())
    {
    }
    ~CProcessCpuCounter()
    {
        m_state.counters["process_cpu_ms"] = benchmark::Counter(
            processCpuMilliseconds() - m_start, benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    double m_start;
};

SBenchSetup& setup()
{
    // The allocator's limits before the setup starts the driver's threads.
    static SBenchSetup* made = (EkApplyMediaAllocatorPolicy(), new SBenchSetup);
    return *made;
}

void generateCpuMasks(SBenchSetup& s, CEkGlyphMaskGenerator& generator)
{
    EkGlyphMaskMap masks;
    generator.generateMasks(s.layout, {}, s.caption, 1.0f, 1.0f, s.manager, nullptr,
                            EkGlyphMaskForceCpu, masks);
    benchmark::DoNotOptimize(masks.size());
}

void BM_CjkMasks_Ek(benchmark::State& state)
{
    SBenchSetup& s = setup();
    std::unique_ptr<CEkGlyphMaskGenerator> generator(EkCreateGlyphMaskGenerator(4096));
    CProcessCpuCounter cpu(state);
    for (auto _ : state)
        generateCpuMasks(s, *generator);
}
BENCHMARK(BM_CjkMasks_Ek)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CjkMaskTextureCreation(benchmark::State& state)
{
    SBenchSetup& s = setup();
    std::unique_ptr<CEkGlyphMaskGenerator> generator(EkCreateGlyphMaskGenerator(4096));
    EkGlyphMaskMap measured;
    generator->generateMasks(s.layout, {}, s.caption, 1.0f, 1.0f, s.manager, nullptr,
                             EkGlyphMaskForceCpu | EkGlyphMaskMeasureOnly, measured);
    for (auto _ : state) {
        std::vector<CXraRef<CXraTexture>> textures;
        for (const auto& entry : measured)
            textures.push_back(CXraRef<CXraTexture>::Adopt(s.context->CreateTexture(
                XraFormatR8,
                SXraSize{int32_t(std::lround(entry.second.bodyRect.width)),
                         int32_t(std::lround(entry.second.bodyRect.height))},
                1, 0)));
        benchmark::DoNotOptimize(textures.data());
    }
}
BENCHMARK(BM_CjkMaskTextureCreation)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void fillWithQPainter(SBenchSetup& s)
{
    for (int row = 0; row < s.layout->lineCount(); ++row)
        for (int col = 0; col < s.layout->glyphCount(row); ++col) {
            const CEkQtTextLayout::LayoutGlyph* glyph = s.layout->recordAt(row, col);
            const QRectF bounds = glyph->bounds;
            int32_t size[2];
            SEkRectF covered;
            EkComputeGlyphMaskGeometry({float(bounds.x()), float(bounds.y()),
                                        float(bounds.width()), float(bounds.height())},
                                       1.0f, 4096, 1, size, covered);
            QImage image(size[0], size[1], QImage::Format_RGBA8888_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.translate(-covered.x, -covered.y);
            painter.fillPath(glyph->path, Qt::white);
            benchmark::DoNotOptimize(image.constBits());
        }
}

void BM_CjkMasks_QPainter(benchmark::State& state)
{
    SBenchSetup& s = setup();
    CProcessCpuCounter cpu(state);
    for (auto _ : state)
        fillWithQPainter(s);
}
BENCHMARK(BM_CjkMasks_QPainter)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The one-worker target as one figure: `ratio` is the generator's time over
// the toolkit's, the two taking turns call by call, so that the core's
// speed, which here moves by a third between runs of the two benchmarks
// above, divides out.
void BM_CjkMasksAgainstQPainter(benchmark::State& state)
{
    SBenchSetup& s = setup();
    std::unique_ptr<CEkGlyphMaskGenerator> generator(EkCreateGlyphMaskGenerator(4096));
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double ekMs = 0.0, qpainterMs = 0.0;
    for (auto _ : state) {
        const Clock::time_point ek = Clock::now();
        generateCpuMasks(s, *generator);
        ekMs += milliseconds(ek);
        const Clock::time_point qpainter = Clock::now();
        fillWithQPainter(s);
        qpainterMs += milliseconds(qpainter);
    }
    state.counters["ek_ms"] = ekMs / double(state.iterations());
    state.counters["qpainter_ms"] = qpainterMs / double(state.iterations());
    state.counters["ratio"] = ekMs / qpainterMs;
}
BENCHMARK(BM_CjkMasksAgainstQPainter)->Unit(benchmark::kMillisecond)->MinTime(6.0)->UseRealTime();

constexpr const char* kCaption = "Reelwright captions, thirty!!";

void BM_CaptionPreparation_Ek(benchmark::State& state)
{
    SBenchSetup& s = setup();
    CEkGlyphRenderer renderer(s.manager, 4096);
    SEkFontDesc desc;
    desc.family = CEkString("DejaVu Sans");
    desc.size = 256.0f;
    CEkFont* font = nullptr;
    EkCreateFont(desc, false, &font);
    SEkTextLayoutStyle style;
    style.wrapMode = 0;
    CEkQtTextLayout* text = EkCreateTextLayout(CEkString(kCaption), font, style, 1e6f, 1e6f, 4);
    CEkStoryboardCaptionComplexRender* caption = EkMakeSimpleComplexRender(SEkCaptionSimpleStyle());
    SEkCaptionRenderComponent outline, body, glow;
    outline.kind = SEkCaptionRenderComponent::Outline;
    outline.outlineWidth = 3.0f;
    glow.kind = SEkCaptionRenderComponent::SolidOutline;
    glow.outlineWidth = 6.0f;
    glow.blurRadius = 4.0f;
    caption->components = {glow, outline, body};
    const float maskScale = 48.0f / 256.0f, renderScale = 48.0f / 256.0f;
    double bytes = 0.0, predicted = 0.0;
    for (auto _ : state) {
        CEkGlyphCache* cache = CEkGlyphCache::create(text, caption, CEkString("/x"),
                                                     SEkColor{1, 1, 1, 1}, maskScale, renderScale);
        cache->prepareGlyphs({}, &renderer, nullptr, 4.0f, EkGlyphCacheShadow);
        // Reading a texel waits for the GPU's work.
        uint8_t texel[4];
        if (const SEkGlyphEntry* first = cache->find({0, 0}); first && first->shadowTexture)
            s.context->DownloadTexture(first->shadowTexture.Get(), texel, 4, 0, 0, 1, 1, 0, 0);
        state.PauseTiming();
        bytes = predicted = 0.0;
        for (int32_t col = 0; col < text->glyphCount(0); ++col) {
            const SEkGlyphEntry* entry = cache->find({0, col});
            SEkGlyphLayerRects rects;
            cache->getGlyphLayerRects({0, col}, 4.0f, EkGlyphCacheShadow, rects);
            for (const SEkRectF& rect : rects.layers)
                predicted += 4.0 * rect.width * rect.height * renderScale * renderScale;
            predicted += 4.0 * rects.shadow.width * rects.shadow.height * renderScale * renderScale;
            if (!entry)
                continue;
            for (const SEkGlyphLayer& layer : entry->layers)
                if (layer.texture)
                    bytes += 4.0 * layer.texture->GetSize().width * layer.texture->GetSize().height;
            if (entry->shadowTexture)
                bytes += 4.0 * entry->shadowTexture->GetSize().width *
                         entry->shadowTexture->GetSize().height;
        }
        cache->release();
        state.ResumeTiming();
    }
    state.counters["layer_memory"] = predicted > 0.0 ? bytes / predicted : 0.0;
    caption->release();
    text->release();
    font->release();
}
BENCHMARK(BM_CaptionPreparation_Ek)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CaptionPreparation_ImageMagick(benchmark::State& state)
{
    const std::string command =
        std::string("convert -background none -font "
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 48 -fill white "
                    "-stroke black -strokewidth 6 label:'") +
        kCaption + "' \\( +clone -background black -shadow 80x4+0+0 \\) +swap -layers merge png:- " +
        "> /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_CaptionPreparation_ImageMagick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
