// Stroking 200 CJK glyph outlines at 256 pixels by the engine (_Ek: the
// toolkit path converted, then stroked with round joins as the glyph masks
// do) beside the toolkit's own stroker on the same outlines (_Qt). The
// shared main prints the ratio; the target is at most 1.5.
#include "engine/text/vector/EkGraphicsPath.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kGlyphCount = 200;
constexpr double kPixelSize = 256.0;
constexpr float kStrokeWidth = 12.0f;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_ek_text_vector";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QGuiApplication(argc, argv);
    }
}

// Outlines of 200 ideographs spread over the unified block, each the font has.
const std::vector<QPainterPath>& cjkOutlines()
{
    static const std::vector<QPainterPath> outlines = [] {
        ensureApplication();
        QFont font("WenQuanYi Micro Hei");
        font.setPixelSize(int(kPixelSize));
        const QRawFont raw = QRawFont::fromFont(font);
        std::vector<QPainterPath> result;
        for (uint codePoint = 0x4E00; result.size() < size_t(kGlyphCount) && codePoint < 0x9FA5;
             codePoint += 37) {
            if (!raw.supportsCharacter(codePoint))
                continue;
            const QString text = QString::fromUcs4(&codePoint, 1);
            const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
            if (glyphs.size() == 1)
                result.push_back(raw.pathForGlyph(glyphs[0]));
        }
        return result;
    }();
    return outlines;
}

void BM_StrokeCjkGlyphs_Ek(benchmark::State& state)
{
    const std::vector<QPainterPath>& outlines = cjkOutlines();
    if (outlines.size() != size_t(kGlyphCount)) {
        state.SkipWithError("WenQuanYi Micro Hei is missing");
        return;
    }
    for (auto _ : state) {
        for (const QPainterPath& outline : outlines) {
            CEkGraphicsPath* path = EkGraphicsPathFromQPainterPath(outline);
            CEkGraphicsPath* stroke = path->stroke(kStrokeWidth, EkStrokeJoinRound);
            benchmark::DoNotOptimize(stroke->points().data());
            stroke->release();
            path->release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kGlyphCount);
}
BENCHMARK(BM_StrokeCjkGlyphs_Ek)->Unit(benchmark::kMillisecond);

void BM_StrokeCjkGlyphs_Qt(benchmark::State& state)
{
    const std::vector<QPainterPath>& outlines = cjkOutlines();
    QPainterPathStroker stroker;
    stroker.setWidth(kStrokeWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    for (auto _ : state) {
        for (const QPainterPath& outline : outlines) {
            const QPainterPath stroke = stroker.createStroke(outline);
            benchmark::DoNotOptimize(stroke.elementCount());
        }
    }
    state.SetItemsProcessed(state.iterations() * kGlyphCount);
}
BENCHMARK(BM_StrokeCjkGlyphs_Qt)->Unit(benchmark::kMillisecond);

} // namespace
