#pragma once

// What the application's widget tests share: one QApplication per test
// program with the application's style sheet, and grabbing widgets as a user
// would see them.
#include "app/browser/KSAssetItemInfo.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>

constexpr char kKSXvfbChildVariable[] = "KS_XVFB_CHILD";

inline bool KSInXvfbChild()
{
    return std::getenv(kKSXvfbChildVariable) != nullptr;
}

// The application object: offscreen, or a real X window inside an xvfb-run
// child. Made once and kept to the end of the program.
inline QApplication* KSTestApplication()
{
    static int argc = 1;
    static char name[] = "ks_test";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (KSInXvfbChild())
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    auto* app = new QApplication(argc, argv);
    QFile styleSheet(":/res/main.qss");
    if (styleSheet.open(QIODevice::ReadOnly))
        app->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    registerAssetItemMetaTypes();
    return app;
}

// Runs this test binary's cases matching the filter under an X server of
// their own; they must all pass.
inline void KSRunXvfbChildren(const char* filter, int expectedCount)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    int status = -1;
    const std::string output =
        EkReadCommandOutput(std::string("xvfb-run -a env ") + kKSXvfbChildVariable + "=1 " + self +
                                " --gtest_filter='" + filter + "' 2>&1",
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
