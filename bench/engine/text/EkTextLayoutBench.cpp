// Laying out a caption by the engine (_Ek) beside the same work done with
// QTextDocument and QTextLayout directly (_Qt): lines, glyph origins, ink
// bounds and outlines of a 200-character text at the 256-pixel reference
// size. The shared main prints the ratio. The fitted layout reports how many
// layouts its search built beside the 3 + log2(size) bound.
#include "engine/io/image/EkFont.h"
#include "engine/text/EkQtTextLayout.h"
#include "engine/text/EkTextFontSpec.h"
#include "engine/text/EkTextSizeSearch.h"

#include <benchmark/benchmark.h>

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <cstdlib>

namespace {

// Both sides of the comparison lay out at this size. The box is 14 times as wide and 12 times as
// high, 3584 by 3072 pixels.
constexpr float kReferenceSize = 256.0f;
constexpr float kBoxWidth = 256.0f * 14;
constexpr float kBoxHeight = 256.0f * 12;

// 200 characters of caption text.
const CEkString& captionText()
{
    // Static, so the string is built once.
    static const CEkString text(
        "Under the bridge the river ran slow and brown, and the children threw sticks from "
        "one side to watch them come out on the other; the old dog barked at every one of "
        "them until the sun went down.");
    return text;
}

void ensureApplication()
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // must outlast this call.
    static int argc = 1;
    static char name[] = "bench_ek_text";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // Set before the constructor runs, because that is where Qt picks its platform plugin; the
        // 1 replaces a value inherited from the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QGuiApplication(argc, argv);
    }
}

// One font shared by the two caption benchmarks and held for the life of the process, so callers
// must not release it.
CEkFont* referenceFont()
{
    // Qt's font classes need the application object, so this comes before the font is made.
    ensureApplication();
    static CEkFont* font = [] {
        SEkFontDesc desc;
        desc.family = CEkString("DejaVu Sans");
        desc.size = kReferenceSize;
        desc.letterSpacing = 100.0f;
        CEkFont* made = nullptr;
        EkCreateFont(desc, false, &made);
        made->ensureFont();
        return made;
    }();
    return font;
}

void BM_CaptionLayout200_Ek(benchmark::State& state)
{
    CEkFont* font = referenceFont();
    const SEkTextLayoutStyle style;
    for (auto _ : state) {
        // A new layout every round, released at its end, so each iteration pays for the whole
        // construction.
        CEkQtTextLayout* layout =
            EkCreateTextLayout(captionText(), font, style, kBoxWidth, kBoxHeight, 4);
        benchmark::DoNotOptimize(layout->boundingRect());
        layout->release();
    }
}
BENCHMARK(BM_CaptionLayout200_Ek);

void BM_CaptionLayout200_Qt(benchmark::State& state)
{
    const QFont& font = referenceFont()->toolkitFont();
    // Converted ahead of the loop, which leaves the conversion out of the timing.
    const QString text = captionText().toQString();
    for (auto _ : state) {
        // Rebuilt every round, since a kept document would hold on to its finished layout.
        QTextDocument document;
        document.setDefaultFont(font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        document.setDefaultTextOption(option);
        // Qt's default margin would take width from the text and move the wrap points.
        document.setDocumentMargin(0);
        document.setPlainText(text);
        // The returned width is dropped; the call is made while no text width is set, before the
        // wrapped layout below.
        document.idealWidth();
        document.setTextWidth(kBoxWidth);
        QRectF bounds;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                for (const QGlyphRun& run : line.glyphRuns()) {
                    const QRawFont raw = run.rawFont();
                    const QVector<QPointF> positions = run.positions();
                    for (int k = 0; k < positions.size(); ++k) {
                        QPainterPath path = raw.pathForGlyph(run.glyphIndexes()[k]);
                        // Glyph positions are relative to the block's layout, so its position is
                        // added to reach document coordinates.
                        path.translate(layout->position() + positions[k]);
                        benchmark::DoNotOptimize(path.boundingRect());
                    }
                }
                // Uniting with the null rectangle of the first round gives just the first line's
                // rectangle.
                bounds |= line.naturalTextRect().translated(layout->position());
            }
        }
        benchmark::DoNotOptimize(bounds);
    }
}
BENCHMARK(BM_CaptionLayout200_Qt);

// Shrinking the caption into a box a quarter of its height.
void BM_FittedCaptionLayout(benchmark::State& state)
{
    ensureApplication();
    SEkTextFontSpec spec;
    spec.family = CEkString("DejaVu Sans");
    const SEkTextLayoutStyle style;
    const float boxWidth = 256.0f * 8;
    CEkFont* font = nullptr;
    spec.createFont(kReferenceSize, false, &font);
    // The height of 1e6 leaves the text practically unbounded downwards, so this measures its full
    // wrapped height at 256 pixels.
    CEkQtTextLayout* full = EkCreateTextLayout(captionText(), font, style, boxWidth, 1e6f, 4);
    // Halving the size roughly halves both the line height and the number of lines, so a quarter
    // of the height is met near 128 pixels.
    const float boxHeight = full->boundingRect().height / 4;
    full->release();
    font->release();

    // The sizes the search tries for this text, counted on real layouts.
    struct Try {
        // Holds only the height, so the layout it came from can be released before the attempt is
        // returned.
        float measured = 0;
        explicit operator bool() const { return true; }
        float extent() const { return measured; }
    };
    int layouts = 0;
    // Runs once, outside the timed loop, and its callback counts one layout per size tried. The
    // "layouts" counter comes from here, not from the timed calls.
    EkSearchFittingSize<Try>(int(kReferenceSize), boxHeight, [&](int size, bool) {
        ++layouts;
        CEkFont* sized = nullptr;
        spec.createFont(float(size), false, &sized);
        CEkQtTextLayout* layout =
            EkCreateTextLayout(captionText(), sized, style, boxWidth, boxHeight, 4);
        const Try attempt{layout->boundingRect().height};
        layout->release();
        sized->release();
        return attempt;
    });

    for (auto _ : state) {
        // Takes the spec instead of a finished font, so making fonts at the sizes tried is part of
        // the measured time.
        CEkPlatformTextLayout* layout = EkCreateFittedTextLayout(
            captionText(), spec, int(kReferenceSize), style, boxWidth, boxHeight, 4, nullptr);
        benchmark::DoNotOptimize(layout);
        layout->release();
    }
    state.counters["layouts"] = layouts;
    // For the 256-pixel reference size this is 3 + 8 = 11 layouts.
    state.counters["bound"] = 3 + std::log2(kReferenceSize);
}
BENCHMARK(BM_FittedCaptionLayout);

} // namespace
