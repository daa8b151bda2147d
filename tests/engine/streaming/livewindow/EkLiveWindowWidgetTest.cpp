#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include "tests/support/EkTestProcess.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char kChildVariable[] = "EK_LIVEWINDOW_CHILD";

bool inChild()
{
    return std::getenv(kChildVariable) != nullptr;
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "livewindow";
    static char* argv[] = {name, nullptr};
    // The test main picks the offscreen platform; the widget needs the X server's.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

TEST(EkLiveWindowWidgetChild, PropertiesEmitOnlyOnRealChanges)
{
    if (!inChild())
        GTEST_SKIP() << "run under Xvfb by EkLiveWindowWidgetTest";
    application();
    CEkLiveWindowWidget widget;
    int fillModeSignals = 0, ratioSignals = 0;
    QObject::connect(&widget, &CEkLiveWindowWidget::fillModeChanged, [&] { ++fillModeSignals; });
    QObject::connect(&widget, &CEkLiveWindowWidget::preferredAspectRatioChanged,
                     [&] { ++ratioSignals; });
    widget.setFillMode(3);
    widget.setFillMode(CEkLiveWindowWidget::FillModePreserveAspectCrop);
    EXPECT_EQ(fillModeSignals, 0);
    widget.setFillMode(CEkLiveWindowWidget::FillModeStretch);
    EXPECT_EQ(fillModeSignals, 1);
    EXPECT_EQ(widget.property("fillMode").toInt(), 2);

    widget.setPreferredAspectRatio(4);
    widget.setPreferredAspectRatio(CEkLiveWindowWidget::PreferredAspectRatioNone);
    EXPECT_EQ(ratioSignals, 0);
    EXPECT_FALSE(widget.sizePolicy().hasHeightForWidth());
    const int heights[][2] = {{1, 900}, {2, 1600}, {3, 2844}};
    for (const auto& row : heights) {
        widget.setPreferredAspectRatio(row[0]);
        EXPECT_EQ(widget.heightForWidth(1600), row[1]) << "ratio " << row[0];
        EXPECT_TRUE(widget.sizePolicy().hasHeightForWidth());
    }
    EXPECT_EQ(ratioSignals, 3);
    widget.setPreferredAspectRatio(CEkLiveWindowWidget::PreferredAspectRatioNone);
    EXPECT_FALSE(widget.sizePolicy().hasHeightForWidth());
}

TEST(EkLiveWindowWidgetChild, WithoutFrameTheViewIsBlackAndMapsThroughTheCanvas)
{
    if (!inChild())
        GTEST_SKIP() << "run under Xvfb by EkLiveWindowWidgetTest";
    application();
    CEkLiveWindowWidget widget;
    widget.resize(200, 100);
    widget.show();
    const QImage image = widget.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 0, 0));

    widget.setFillMode(CEkLiveWindowWidget::FillModePreserveAspectFit);
    widget.setCanvasRect({-960.0f, 540.0f, 960.0f, -540.0f});
    const CEkPointF corner = widget.mapCanvasToView({-960.0f, 540.0f});
    EXPECT_NEAR(corner.x, 100.0f - 960.0f * 100.0f / 1080.0f, 0.01f);
    EXPECT_NEAR(corner.y, 0.0f, 0.01f);
    const CEkPointF centre = widget.mapViewToNormalized({100.0f, 50.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
}

TEST(EkLiveWindowWidgetTest, UnderXvfb)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    int status = -1;
    const std::string output = EkReadCommandOutput(
        std::string("xvfb-run -a env QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_egl ") +
            kChildVariable + "=1 " + self + " --gtest_filter='EkLiveWindowWidgetChild.*' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

} // namespace
