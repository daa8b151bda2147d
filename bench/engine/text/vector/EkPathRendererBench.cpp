// Filling and flattening vector paths beside the toolkit and ImageMagick:
//   FillText1080p:         a 100-glyph text path filled at 1920 x 1080 with
//                          4x multisampling on llvmpipe / QPainter's
//                          antialiased fillPath into a QImage of that size;
//   FillText1080pConvert:  the same fill / ImageMagick's convert -draw "path"
//                          of the same path (a whole process per frame);
//   Flatten200Glyphs:      flattening 200 CJK glyph outlines at 256 pixels /
//                          QPainterPath::toSubpathPolygons at the same
//                          tolerance (half a pixel, the toolkit's own).
// "--ek_multisample=0" fills without multisampling.
// The engine's fill also reports how many render-API resources the frames
// after the first left behind ("resources_added"; there must be none).
#include "bench/support/EkBenchOptions.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/render/api/XraContext.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathFlattening.h"
#include "engine/text/vector/EkPathRenderer.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/text/vector/EkPathTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The render target, the projection, the QImage and the convert command all take their size from
// here, so both sides of a ratio fill the same area.
constexpr int kWidth = 1920, kHeight = 1080;

// 100 glyphs in four lines of 25.
QPainterPath textPath()
{
    QPainterPath text;
    // The text has 26 characters, so left(25) cuts the last one; the 25 that stay include the
    // spaces. The rows below are shifted down by 0, 250, 500 and 750.
    const QString line = "Vector paths filled on GPU";
    for (int row = 0; row < 4; ++row)
        text.addPath(
            EkGlyphOutline("DejaVu Sans", line.left(25), 120, 20).translated(0, 250 * row));
    return text;
}

// 200 CJK glyphs, eight lines of 25, at 256 pixels.
QPainterPath cjkPath()
{
    QString line;
    // Steps of 97 along a line and 31 between lines never meet within 25 columns and 8 rows, so
    // all 200 characters differ. The last is 0x4e00 + 97 * 24 + 31 * 7 = 0x57f1.
    for (int i = 0; i < 25; ++i)
        line.append(QChar(0x4e00 + 97 * i));
    QPainterPath text;
    for (int row = 0; row < 8; ++row) {
        QString shifted = line;
        for (QChar& c : shifted)
            c = QChar(c.unicode() + 31 * row);
        text.addPath(
            EkGlyphOutline("WenQuanYi Micro Hei", shifted, 256, 0).translated(0, 300 * row));
    }
    return text;
}

// The path as SVG path data for ImageMagick.
std::string svgPathData(const QPainterPath& path)
{
    std::ostringstream data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A cubic is stored as one CurveToElement and two data elements. The first writes " C x y"
        // and the default case appends the other two points, giving " C x1 y1 x2 y2 x3 y3". A move
        // after the first element closes the subpath before it; the last one is closed after the
        // loop.
        switch (e.type) {
        case QPainterPath::MoveToElement:
            data << (i ? " Z M " : "M ") << e.x << " " << e.y;
            break;
        case QPainterPath::LineToElement:
            data << " L " << e.x << " " << e.y;
            break;
        case QPainterPath::CurveToElement:
            data << " C " << e.x << " " << e.y;
            break;
        default:
            data << " " << e.x << " " << e.y;
            break;
        }
    }
    data << " Z";
    return data.str();
}

// Times whole frames by hand: the path, target, renderer and one warm-up frame are made before the
// loop, so an iteration holds just the draw and the read that waits for it.
void fillEk(benchmark::State& state)
{
    EkGpuTestContext context;
    if (!context) {
        state.SkipWithError("no render context");
        return;
    }
    EkPathRef path(EkGraphicsPathFromQPainterPath(textPath()));
    auto target = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, {kWidth, kHeight}, 1, XraTextureRenderTarget));
    CEkPathRenderer renderer;
    renderer.preparePipelines();
    CEkMatrix4x4 mvp;
    // Bottom is kHeight and top is 0, so y grows downwards as in the path's coordinates: (0, 0)
    // lands in the top left corner. The correction matrix then goes on the left, to act on the
    // projected result.
    mvp.ortho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 1.0f);
    mvp = context->GetClipSpaceCorrectionMatrix() * mvp;
    SEkPathFill white;
    // Without the option the fallback "1" turns multisampling on. atoi gives 0 for text that is
    // not a number, so "--ek_multisample=no" turns it off just as "=0" does.
    const int32_t flags =
        EkPathDrawClear |
        (std::atoi(EkBenchOption("multisample", "1")) ? EkPathDrawMultisample : 0);
    uint8_t pixel[4];
    const auto frame = [&] {
        renderer.drawPath(target.Get(), {0, 0, kWidth, kHeight}, mvp, 0, flags, path.get(),
                          CEkTransform(), white);
        // Reading a pixel waits for the GPU to finish the frame.
        context->DownloadTexture(target.Get(), pixel, 4, 0, 0, 1, 1, 0, 0);
    };
    // This frame must come before the count below: what the first draw creates and keeps then
    // belongs to the baseline and not to "resources_added".
    frame();
    const size_t resources = context->GetLiveResourceCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Both counts become doubles before the subtraction, so a drop shows as a negative number
    // instead of wrapping around.
    state.counters["resources_added"] = double(context->GetLiveResourceCount()) - double(resources);
}

void BM_FillText1080p_Ek(benchmark::State& state)
{
    fillEk(state);
}

// The same fill under a second name, because the reporter pairs by the name before the last '_'
// and keeps one reference for each such name.
void BM_FillText1080pConvert_Ek(benchmark::State& state)
{
    fillEk(state);
}

void BM_FillText1080p_QPainter(benchmark::State& state)
{
    QPainterPath text = textPath();
    // QPainterPath defaults to the odd-even rule, which would leave holes where contours of the
    // same direction overlap.
    text.setFillRule(Qt::WindingFill);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Clearing is timed here because the engine's frame clears its target too.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(text, Qt::white);
        painter.end();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_FillText1080pConvert_ImageMagick(benchmark::State& state)
{
    // Built once, outside the timing. The path data holds only letters, numbers and spaces, so it
    // cannot end the quotes around it. "null:" discards the picture, so no image file is encoded
    // or written.
    const std::string command = "convert -size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " xc:none -fill white -draw \"path '" +
                                svgPathData(textPath()) + "'\" null:";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("convert failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Every curve of the path flattened as the renderer's tessellation does,
// into one reused array.
void BM_Flatten200Glyphs_Ek(benchmark::State& state)
{
    EkPathRef path(EkGraphicsPathFromQPainterPath(cjkPath()));
    constexpr float kTolerance = 0.5f;
    // Two floats, x and y, for each point. Every call writes from the front again, so the array
    // needs room for one curve, not for the whole path.
    std::vector<float> points(2 * kEkMaxFlattenPoints);
    size_t flattened = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter reports the points of one pass and not the sum over
        // all iterations.
        flattened = 0;
        CEkGraphicsPath::Iterator iterator(*path, true);
        CEkVector2D e[4];
        for (int kind = iterator.next(e); kind != EkPathIteratorEnd; kind = iterator.next(e)) {
            const CEkPointF p0(e[0].x(), e[0].y()), p1(e[1].x(), e[1].y()), p2(e[2].x(), e[2].y()),
                p3(e[3].x(), e[3].y());
            // A quad uses three of the points and a cubic all four. Any other element adds one to
            // the count without touching the array.
            if (kind == EkPathElementQuad)
                flattened += size_t(EkFlattenQuadWithin(p0, p1, p2, kTolerance, points.data()));
            else if (kind == EkPathElementCubic)
                flattened +=
                    size_t(EkFlattenCubicWithin(p0, p1, p2, p3, kTolerance, points.data()));
            else
                ++flattened;
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = double(flattened);
}

void BM_Flatten200Glyphs_QPainterPath(benchmark::State& state)
{
    const QPainterPath path = cjkPath();
    size_t flattened = 0;
    for (auto _ : state) {
        // Unlike the engine's loop, this builds new polygons in each pass, and their allocation is
        // part of the time.
        const QList<QPolygonF> polygons = path.toSubpathPolygons();
        flattened = 0;
        for (const QPolygonF& polygon : polygons)
            flattened += size_t(polygon.size());
        benchmark::DoNotOptimize(flattened);
    }
    state.counters["points"] = double(flattened);
}

} // namespace

// UseManualTime makes the library take the times given to SetIterationTime. These settings also
// become part of the reported name after a '/', which the reporter keeps in its key, so both
// benchmarks of a pair need the same ones.
BENCHMARK(BM_FillText1080p_Ek)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_FillText1080p_QPainter)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
// A fixed count of three, since each iteration of the reference starts a whole process.
BENCHMARK(BM_FillText1080pConvert_Ek)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_FillText1080pConvert_ImageMagick)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_Flatten200Glyphs_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flatten200Glyphs_QPainterPath)->Unit(benchmark::kMillisecond);
