// The editor's application object repaints a window that holds an OpenGL
// widget under the engine's GL driver lock: the toolkit composes such a
// window with GL on the engine's display. Other windows repaint without it.
// The engine's threads report to the GUI through it too.
#include "app/shell/KSGlobalApp.h"
#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/render/opengl/EkGlDriverLock.h"
#include "tests/app/shell/KSShellTestSupport.h"

#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

// Whether the driver lock is held, here by the calling thread: another
// thread cannot take it.
bool driverLockHeld()
{
    return std::async(std::launch::async,
                      [] {
                          if (!EkGlDriverMutex().try_lock())
                              return true;
                          EkGlDriverMutex().unlock();
                          return false;
                      })
        .get();
}

// A plain widget that notes, as it paints, whether the lock was held.
class CLockProbe : public QWidget {
public:
    bool painted = false;
    bool lockHeld = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        painted = true;
        lockHeld = driverLockHeld();
    }
};

TEST(KSGlobalApp, AWindowWithAnOpenGLWidgetRepaintsUnderTheDriverLock)
{
    KSShellApplication();
    for (const bool withOpenGLWidget : {true, false}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* probe = new CLockProbe;
        layout->addWidget(probe);
        if (withOpenGLWidget)
            layout->addWidget(new QOpenGLWidget);
        window.resize(200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe->painted; }));
        probe->painted = false;
        probe->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe->painted; }));
        EXPECT_EQ(probe->lockHeld, withOpenGLWidget)
            << "with an OpenGL widget: " << withOpenGLWidget;
    }
}

// Notes the engine events the bridge delivers, in order.
class CEventRecorder : public CEkPlatformEventHandler {
public:
    std::vector<int> types;
    std::atomic<int> delivered{0};

    void onEvent(CEkEvent* event) override
    {
        types.push_back(event->type());
        ++delivered;
    }
};

// The engine's threads report to the GUI through toolkit events that pass
// through the application object first. Built with ThreadSanitizer, this
// also checks that the detector sees them handed over to it there.
TEST(KSGlobalApp, EngineEventsPostedFromAnotherThreadReachTheGuiThread)
{
    KSShellApplication();
    ASSERT_TRUE(EkEnsureQtEventHandler());
    CEventRecorder recorder;
    constexpr int kEvents = 20;
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        // One at a time, each after the one before has arrived: every event
        // comes in a toolkit event of its own.
        for (int i = 0; i < kEvents && !stop; ++i) {
            CEkPlatformEventHandler::postEvent(&recorder, new CEkEvent(uint16_t(2000 + i)));
            while (recorder.delivered < i + 1 && !stop)
                std::this_thread::yield();
        }
    });
    const bool allArrived = QTest::qWaitFor([&] { return recorder.delivered == kEvents; }, 20000);
    stop = true;
    poster.join();
    ASSERT_TRUE(allArrived);
    for (int i = 0; i < kEvents; ++i)
        EXPECT_EQ(recorder.types[size_t(i)], 2000 + i);
}

} // namespace
