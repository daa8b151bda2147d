// The editor's application object repaints a window that holds an OpenGL
// widget under the engine's GL driver lock: the toolkit composes such a
// window with GL on the engine's display. Other windows repaint without it.
#include "app/shell/KSGlobalApp.h"
#include "engine/render/opengl/EkGlDriverLock.h"
#include "tests/app/shell/KSShellTestSupport.h"

#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <future>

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

} // namespace
