// The speed panel's work against the plain calls beneath it: one drag step of
// a 30-key-point curve in the 500 x 120 editor (the move rebuilds the two
// segments beside the point, then the widget paints into an image) beside
// stroking the same 29 cubics with one painter path; a preset chosen in the
// panel beside giving the clip its curve directly; and the resident memory
// over 10,000 drag steps (counter "rss_growth_kib", expected near 0).
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/speed/KSBezierCurveEditor.h"
#include "app/panels/speed/KSCurveSpeedWidget.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Key points are numbered 0 to 29, which makes 29 segments between neighbours.
constexpr int kKeyPoints = 30;
// An interior point, so a move affects the segments on both sides of it, 14 to 15 and 15 to 16. An
// end point would have only one.
constexpr int kDraggedPoint = 15;
const QSize kEditorSize(500, 120);

// Thirty key points zig-zagging between 0.5x and 4x.
QString zigZagCurve()
{
    // Each key point is written as three equal groups: index 0 gives (0,0.5) three times and index
    // 1 gives (1,4) three times, 90 groups in all.
    QString curve;
    for (int i = 0; i < kKeyPoints; ++i) {
        const QString group = QString("(%1,%2)").arg(i).arg(i % 2 ? 4.0 : 0.5);
        curve += group + group + group;
    }
    return curve;
}

// Keeps one drag open for its whole life: the constructor presses on the point and no release is
// sent, so every step() is a further move of that same drag.
struct SDragBench {
    SDragBench()
    {
        editor.resize(kEditorSize);
        editor.setCurveString(zigZagCurve());
        // Read after the size and the curve are set, because the press has to land on the point
        // where the editor now places it.
        const QPoint point = editor.keyPoints()[kDraggedPoint].toPoint();
        QMouseEvent press(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &press);
    }
    void step(int index)
    {
        // The x is read back from the point each time, so the drag is vertical. The y runs from 20
        // to 99 and starts again, index 79 giving 99 and index 80 giving 20, which stays inside
        // the height of 120.
        const QPoint point(int(editor.keyPoints()[kDraggedPoint].x()), 20 + index % 80);
        QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &move);
        editor.render(&image);
    }
    // The application comes before the widget.
    bool applicationMade = (KSEnsureBenchApplication(), true);
    CKSBezierCurveEditor editor;
    QImage image{kEditorSize, QImage::Format_ARGB32_Premultiplied};
};

void BM_CurveDragStep_Ek(benchmark::State& state)
{
    SDragBench bench;
    int index = 0;
    for (auto _ : state)
        bench.step(index++);
}

void BM_CurveDragStep_QPainterPath(benchmark::State& state)
{
    KSEnsureBenchApplication();
    CKSBezierCurveEditor editor;
    editor.resize(kEditorSize);
    editor.setCurveString(zigZagCurve());
    // Taken once before timing, so the loop measures path building and stroking without the
    // editor.
    const QVector<QPointF> points = editor.keyPoints();
    QImage image(kEditorSize, QImage::Format_ARGB32_Premultiplied);
    int index = 0;
    for (auto _ : state) {
        QPainterPath path(points.first());
        for (int i = 0; i + 1 < points.size(); ++i) {
            // Only the dragged point moves, through the same 20 to 99 cycle as SDragBench::step();
            // the others keep the editor's layout.
            const QPointF to(points[i + 1].x(), i + 1 == kDraggedPoint ? 20 + index % 80
                                                                       : points[i + 1].y());
            // Both control points share the x halfway along the segment: ends at x 0 and 16 put
            // them at 8.
            const double middle = (points[i].x() + to.x()) / 2;
            path.cubicTo(QPointF(middle, points[i].y()), QPointF(middle, to.y()), to);
        }
        ++index;
        // The painter ends with each pass, which frees the image for the next one; a paint device
        // takes one active painter at a time.
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawPath(path);
    }
}

void BM_DragMemory_Ek(benchmark::State& state)
{
    SDragBench bench;
    // These steps visit all 80 heights before the baseline is read, so first-use allocations are
    // not counted as growth.
    for (int i = 0; i < 100; ++i)
        bench.step(i);
    const long before = KSResidentKilobytes();
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            bench.step(i);
    state.counters["rss_growth_kib"] = double(KSResidentKilobytes() - before);
}

CKSClip* benchClip()
{
    // The application has to exist before the panels that the callers build after this call.
    KSEnsureBenchApplication();
    EkRegisterBuiltinEffectsOnce();
    CKSTimeline* timeline = CKSEngineManager::getInstance()->createDefaultTimeline();
    return timeline->appendVideoTrack()->appendClip(":/default_black.png");
}

void BM_ApplyPreset_Ek(benchmark::State& state)
{
    CKSClip* clip = benchClip();
    CKSSpeedEditPanel panel;
    panel.init();
    panel.setClip(clip);
    CKSListWidget* list = panel.presetList();
    // Row 2 has to be the preset that BM_ApplyPreset_Clip looks up as "montage", or the two
    // timings compare different curves.
    auto* montage = qobject_cast<CKSIconItem*>(list->itemWidget(list->item(2)));
    // Emitting the signal directly leaves mouse event delivery out of the measured time.
    for (auto _ : state)
        emit montage->itemClicked();
}

void BM_ApplyPreset_Clip(benchmark::State& state)
{
    CKSClip* clip = benchClip();
    CKSSpeedEditPanel panel;
    panel.init();
    panel.setClip(clip);
    // The panel serves here to supply the curve text, fetched outside the loop so that only the
    // clip call is timed.
    const QString curve = panel.presetCurve("montage");
    for (auto _ : state)
        clip->changeCurvesVariableSpeed(curve, true);
}

} // namespace

BENCHMARK(BM_CurveDragStep_Ek);
BENCHMARK(BM_CurveDragStep_QPainterPath);
// One iteration, since the body already makes 10,000 steps and the counter is the growth over the
// whole loop.
BENCHMARK(BM_DragMemory_Ek)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyPreset_Ek);
BENCHMARK(BM_ApplyPreset_Clip);
