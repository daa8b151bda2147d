// CPU glyph masks of 200 CJK glyphs at 256 pixels by the generator (_Ek: its
// pool of four workers prepares and rasterises, the masks are uploaded)
// beside the toolkit's single-thread fill of the same outlines into images
// of the same sizes (_QPainter). The shared main prints the ratio; the
// target is at most 0.35 with four workers on four or more cores. Run under
// `taskset -c 0` for the one-worker figure (target at most 1.1).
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
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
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

SBenchSetup& setup()
{
    static SBenchSetup* made = new SBenchSetup;
    return *made;
}

void BM_CjkMasks_Ek(benchmark::State& state)
{
    SBenchSetup& s = setup();
    std::unique_ptr<CEkGlyphMaskGenerator> generator(EkCreateGlyphMaskGenerator(4096));
    for (auto _ : state) {
        EkGlyphMaskMap masks;
        generator->generateMasks(s.layout, {}, s.caption, 1.0f, 1.0f, s.manager, nullptr,
                                 EkGlyphMaskForceCpu, masks);
        benchmark::DoNotOptimize(masks.size());
    }
}
BENCHMARK(BM_CjkMasks_Ek)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CjkMasks_QPainter(benchmark::State& state)
{
    SBenchSetup& s = setup();
    for (auto _ : state) {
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
}
BENCHMARK(BM_CjkMasks_QPainter)->Unit(benchmark::kMillisecond);

} // namespace
