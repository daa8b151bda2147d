// Run by hand: the resident memory that 1000 message boxes and toasts leave
// behind (target: within 2 MB of the start) and the GUI time of one scrub
// step of a number field (target: under 1 ms per move event).
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "bench/support/EkPeakMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>

#include <cstdlib>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_ks_app_player";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* app = new QApplication(argc, argv);
    QFile styleSheet(":/res/main.qss");
    if (styleSheet.open(QIODevice::ReadOnly))
        app->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

// One message box and one toast, each shown, closed and deleted as in use.
void openAndCloseOnePair(QWidget* owner)
{
    auto* box = new CKSMsgDialog("Import failed", "The file cannot be read.", owner);
    box->show();
    box->close();
    auto* toast = new CKSReminderWidget("Saved", owner);
    toast->showReminder();
    toast->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_MessageBoxesAndToasts(benchmark::State& state)
{
    ensureApplication();
    QWidget owner;
    owner.show();
    // The first openings fill the toolkit's font and style caches.
    for (int i = 0; i < 50; ++i)
        openAndCloseOnePair(&owner);
    malloc_trim(0);
    const long startKilobytes = EkStatusKilobytes("VmRSS:");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            openAndCloseOnePair(&owner);
    }
    malloc_trim(0);
    const long growth = EkStatusKilobytes("VmRSS:") - startKilobytes;
    state.counters["rss_growth_kb"] = double(growth);
    state.counters["within_2mb"] = growth <= 2048 ? 1 : 0;
}
BENCHMARK(BM_MessageBoxesAndToasts)->Iterations(1)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget* target, QEvent::Type type, QPoint position)
{
    QMouseEvent event(type, position, target->mapToGlobal(position),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// One move event of a running scrub, with the repaint it causes.
void BM_ScrubMoveEvent(benchmark::State& state)
{
    ensureApplication();
    CKSDoubleSpinBox box;
    box.setRange(-1e9, 1e9);
    box.setSingleStep(0.1);
    box.show();
    QLineEdit* edit = box.findChild<QLineEdit*>();
    const QPoint grip(20, 10);
    sendMouse(edit, QEvent::MouseButtonPress, grip);
    sendMouse(edit, QEvent::MouseMove, grip + QPoint(0, 30));
    int step = 1;
    for (auto _ : state) {
        sendMouse(edit, QEvent::MouseMove, grip + QPoint(step, 30));
        box.repaint();
        step = -step;
    }
    sendMouse(edit, QEvent::MouseButtonRelease, grip);
}
BENCHMARK(BM_ScrubMoveEvent)->Unit(benchmark::kMicrosecond);

} // namespace
