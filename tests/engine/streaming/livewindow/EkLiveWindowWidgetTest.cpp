/*
 * Checks the widget's property signals, its height for a width, and its point mapping on real
 * widgets, which need an X server. The child cases skip unless the child variable is set; the
 * parent case at the end starts this binary again under Xvfb with a filter that picks only them,
 * so the child never starts children of its own.
 */
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include "tests/engine/streaming/livewindow/EkLiveWindowTestSupport.h"

#include <QImage>

namespace {

TEST(EkLiveWindowWidgetChild, PropertiesEmitOnlyOnRealChanges)
{
    EK_LIVEWINDOW_CHILD_ONLY();
    CEkLiveWindowWidget widget;
    int fillModeSignals = 0, ratioSignals = 0;
    QObject::connect(&widget, &CEkLiveWindowWidget::fillModeChanged, [&] { ++fillModeSignals; });
    QObject::connect(&widget, &CEkLiveWindowWidget::preferredAspectRatioChanged,
                     [&] { ++ratioSignals; });
    // Mode 3 is refused and crop is the mode a new widget has, so neither call counts as a change.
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
    // Height for a width of 1600: 1600 * 9 / 16 = 900, then the width itself, then 1600 * 16 / 9 =
    // 2844.4, given as 2844.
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
    EK_LIVEWINDOW_CHILD_ONLY();
    CEkLiveWindowWidget widget;
    widget.resize(200, 100);
    widget.show();
    const QImage image = widget.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 0, 0));

    widget.setFillMode(CEkLiveWindowWidget::FillModePreserveAspectFit);
    widget.setCanvasRect({-960.0f, 540.0f, 960.0f, -540.0f});
    // Fit takes the smaller scale, 100 / 1080, so the picture is 177.8 wide and its left edge lies
    // at 100 - 88.9 = 11.1.
    const CEkPointF corner = widget.mapCanvasToView({-960.0f, 540.0f});
    EXPECT_NEAR(corner.x, 100.0f - 960.0f * 100.0f / 1080.0f, 0.01f);
    EXPECT_NEAR(corner.y, 0.0f, 0.01f);
    const CEkPointF centre = widget.mapViewToNormalized({100.0f, 50.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
}

TEST(EkLiveWindowWidgetTest, UnderXvfb)
{
    // The count must equal the number of child cases above, because the child's summary line is
    // searched for it.
    EkRunLiveWindowChildren("EkLiveWindowWidgetChild.*", 2);
}

} // namespace
