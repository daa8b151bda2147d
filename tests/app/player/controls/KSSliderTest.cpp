/*
 * Checks how the slider turns a click into a value, how it snaps set values and how it paints its
 * ticks. A click maps the position linearly onto the range, with the product of span and position
 * taken in 64 bits. Snapping and ticks each depend on an interval, and zero for both must leave
 * the slider usable.
 */
#include "app/player/controls/KSSlider.h"

#include "tests/app/support/KSTestApplication.h"

#include <QTest>

namespace {

using KSSliderTest = KSWidgetTest;

TEST_F(KSSliderTest, AClickSetsTheValueUnderThePointerExactlyOnWideRanges)
{
    struct Case {
        int minimum, maximum, width, x, expected;
    };
    // The expected value is minimum + span * x / width: 1000 * 50 / 200 = 250, and -1000 + 2000 *
    // 100 / 400 = -500.
    const Case cases[] = {
        {0, 1000, 200, 50, 250},
        {-1000, 1000, 400, 100, -500},
        // The span times the position overflows 32 bits here.
        {-10000000, 10000000, 2000, 1900, 9000000},
        {-10000000, 10000000, 2000, 3, -9970000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        CKSSlider slider;
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(c.minimum, c.maximum);
        slider.resize(c.width, 20);
        slider.show();
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(c.x, 10));
        EXPECT_EQ(slider.value(), c.expected);
    }
    // The span here is 2147483647, the largest 32-bit int, so multiplying it by 1999 needs the
    // wider type. The cast stands on the first operand so that the whole product is computed in 64
    // bits.
    EXPECT_EQ(CKSSlider::valueAtPosition(INT_MIN / 2, INT_MAX / 2, 1999, 2000),
              int(INT_MIN / 2 + (int64_t(INT_MAX / 2) - INT_MIN / 2) * 1999 / 2000));
}

TEST_F(KSSliderTest, SnappingRoundsToThePageStep)
{
    struct Case {
        int set, expected;
    };
    // A value halfway between two steps goes down: 15 gives 10, and only 16 reaches 20.
    for (const Case c : {Case{14, 10}, Case{15, 10}, Case{16, 20}, Case{20, 20}, Case{94, 90}}) {
        CKSSlider slider(nullptr, true);
        slider.setRange(0, 100);
        slider.setPageStep(10);
        slider.setValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.set;
    }
}

TEST_F(KSSliderTest, SnappingWithoutAPageStepOrTickIntervalLeavesTheValueAndPaints)
{
    CKSSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(1, 1000);
    slider.setSnapToPageStep(true);
    slider.setPageStep(0);
    slider.setTickInterval(0);
    slider.setValue(417);
    EXPECT_EQ(slider.value(), 417);
    slider.resize(200, 20);
    // grab() paints at once, so drawing with a tick interval of zero is exercised too and has to
    // come to an end.
    EXPECT_FALSE(slider.grab().isNull());
}

TEST_F(KSSliderTest, TickMarksAreDrawnAcrossTheWholeHeight)
{
    CKSSlider slider(nullptr, true);
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(1, 1000);
    slider.setTickInterval(200);
    slider.setValue(1);
    slider.resize(300, 20);
    slider.show();
    const QImage image = KSGrabImage(&slider);
    KSSaveLook(&slider, "slider_ticks");
    int tickColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        // A column counts only if both its top and bottom pixels have the tick colour, so shorter
        // parts of the slider are left out. Ticks must be one pixel wide for the count to match;
        // the next one would be at 1001, outside the range.
        if (QColor(image.pixel(x, 0)) == QColor("#56565A") &&
            QColor(image.pixel(x, image.height() - 1)) == QColor("#56565A"))
            ++tickColumns;
    }
    EXPECT_EQ(tickColumns, 5) << "ticks at 1, 201, 401, 601 and 801";
}

} // namespace
