#pragma once

// What the application's widget tests share: one QApplication per test
// program with the application's palette and style sheet, and grabbing
// widgets as a user would see them.
#include "app/browser/KSAssetItemInfo.h"
#include "app/shell/KSStartUp.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>

constexpr char kKSXvfbChildVariable[] = "KS_XVFB_CHILD";

inline bool KSInXvfbChild()
{
    return std::getenv(kKSXvfbChildVariable) != nullptr;
}

// The application object: offscreen, or a real X window inside a child
// under Xvfb. Made once and kept to the end of the program.
inline QApplication* KSTestApplication()
{
    static int argc = 1;
    static char name[] = "ks_test";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (KSInXvfbChild())
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The engine's contexts share objects with the toolkit's, as in the editor.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* app = new QApplication(argc, argv);
    KSApplyInterfacePalette(*app);
    KSApplyStyleSheet(*app, ":/res/main.qss");
    registerAssetItemMetaTypes();
    return app;
}

// Runs this test binary's cases matching the filter under an X server of
// their own; they must all pass. With a window manager, openbox manages the
// windows (full screen, for one) and the toolkit draws OpenGL through EGL,
// sharing with the engine's contexts as the editor does. The screen ("WxHxD")
// is Xvfb's default, or 1280x800x24 with the window manager, unless given.
inline void KSRunXvfbChildren(const char* filter, int expectedCount, bool withWindowManager = false,
                              const char* screen = nullptr)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const std::string child = std::string(kKSXvfbChildVariable) + "=1 " + self +
                              " --gtest_filter=\"" + filter + "\"";
    // openbox announces itself on the root window once it manages it.
    const std::string managed =
        "openbox >/dev/null 2>&1 & for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK "
        "2>/dev/null | grep -q \"window id\" && break; sleep 0.1; done; "
        "QT_XCB_GL_INTEGRATION=xcb_egl " + child + "; status=$?; kill $!; exit $status";
    int status = -1;
    const std::string output = EkReadCommandOutput(
        withWindowManager
            ? EkUnderXvfb() + "-s '-screen 0 " + std::string(screen ? screen : "1280x800x24") +
                  "' sh -c '" + managed + "' 2>&1"
            : EkUnderXvfb() + (screen ? "-s '-screen 0 " + std::string(screen) + "' " : "") +
                  "env " + child + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] " + std::to_string(expectedCount) + " test"),
              std::string::npos)
        << output;
}

// The widget as painted, in 32-bit ARGB.
inline QImage KSGrabImage(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Saves a picture of the widget into the build tree for a person to look at.
inline void KSSaveLook(QWidget* widget, const QString& fileName)
{
    widget->grab().save(QString(EkBuildPath("EK_TEST_BINARY_DIR")) + "/look_" + fileName + ".png");
}

class KSWidgetTest : public testing::Test {
protected:
    static void SetUpTestSuite() { KSTestApplication(); }
};
