#include "app/panels/speed/KSBaseSpeedPanel.h"
#include "app/panels/speed/KSSpeedMultipleScale.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "tests/app/support/KSTestApplication.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class KSBaseSpeedPanelTest : public KSWidgetTest {
protected:
    CKSSlider* slider() const { return page.findChild<CKSSlider*>("slider_multiple"); }
    CKSDoubleSpinBox* multipleBox() const
    {
        return page.findChild<CKSDoubleSpinBox*>("spinBox_multiple");
    }
    CKSDoubleSpinBox* timeBox() const { return page.findChild<CKSDoubleSpinBox*>("spinbox_time"); }
    QPushButton* pitchButton() const { return page.findChild<QPushButton*>("btn_paraphonia"); }
    QString clipTime() const { return page.findChild<QLabel*>("label_clipTime")->text(); }

    static void release(QWidget* control)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(control, &event);
    }

    CKSBaseSpeedPanel page;
};

} // namespace

TEST(KSSpeedMultipleScaleTest, SliderPositionsAndMultiplesMapByPieces)
{
    const struct {
        int position;
        double multiple;
    } positions[] = {{1, 0.005}, {200, 1.0}, {400, 2.0}, {401, 2.015}, {600, 5.0},
                     {800, 10.0}, {801, 10.45}, {1000, 100.0}, {0, 0.0}, {1001, 0.0}};
    for (const auto& c : positions)
        EXPECT_NEAR(speedMultipleAtSliderPosition(c.position), c.multiple, 1e-9) << c.position;
    const struct {
        double multiple;
        int position;
    } multiples[] = {{1.0, 200}, {2.0, 400}, {2.1, 406}, {5.0, 598}, {5.5, 620},
                     {10.0, 800}, {10.1, 800}, {100.0, 1000}, {0.0, 0}, {100.2, 0}};
    for (const auto& c : multiples)
        EXPECT_EQ(sliderPositionForSpeedMultiple(c.multiple), c.position) << c.multiple;
}

TEST_F(KSBaseSpeedPanelTest, StartsAtOneTimesOnAFifteenSecondClip)
{
    EXPECT_EQ(slider()->value(), 200);
    EXPECT_EQ(multipleBox()->value(), 1.0);
    EXPECT_EQ(timeBox()->value(), 15.0);
    EXPECT_EQ(clipTime(), "15s");
    EXPECT_TRUE(pitchButton()->isChecked());
}

TEST_F(KSBaseSpeedPanelTest, SliderPositionsSetTheMultipleAndTheNewDuration)
{
    const struct {
        int position;
        double multiple;
        double seconds;
    } cases[] = {{200, 1, 15}, {400, 2, 7.5}, {600, 5, 3}, {800, 10, 1.5}, {1000, 100, 0.15}};
    QSignalSpy reports(&page, &CKSBaseSpeedPanel::signalSpeedChange);
    for (const auto& c : cases) {
        slider()->setValue(c.position);
        EXPECT_DOUBLE_EQ(multipleBox()->value(), c.multiple) << c.position;
        // The box shows one decimal.
        EXPECT_NEAR(timeBox()->value(), c.seconds, 0.051) << c.position;
    }
    EXPECT_EQ(multipleBox()->singleStep(), 1.0);
    slider()->setValue(10);
    EXPECT_EQ(multipleBox()->singleStep(), 0.1);
    EXPECT_EQ(reports.count(), 0);
}

// The middle piece's slope of 66 puts 5.0 at 598 and 2.1 at 406; the slider
// then snaps to its page step.
TEST_F(KSBaseSpeedPanelTest, MultiplesMoveTheSnappingSlider)
{
    const struct {
        double multiple;
        int shown;
    } cases[] = {{5.0, 600}, {2.1, 410}, {1.5, 300}, {50, 890}};
    for (const auto& c : cases) {
        multipleBox()->setValue(c.multiple);
        EXPECT_EQ(slider()->value(), c.shown) << c.multiple;
        EXPECT_NEAR(timeBox()->value(), 15 / c.multiple, 0.05) << c.multiple;
    }
}

TEST_F(KSBaseSpeedPanelTest, TypedDurationReportsTheExactSpeed)
{
    page.setClipInfo(15000000, 1.0, true);
    QSignalSpy reports(&page, &CKSBaseSpeedPanel::signalSpeedChange);
    timeBox()->setValue(7.0);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_DOUBLE_EQ(reports[0][0].toDouble(), 15.0 / 7.0);
    EXPECT_TRUE(reports[0][1].toBool());
    EXPECT_DOUBLE_EQ(multipleBox()->value(), 2.1);
    EXPECT_DOUBLE_EQ(timeBox()->value(), 7.1);
}

// Dragging or stepping changes the clip once, at the release.
TEST_F(KSBaseSpeedPanelTest, CommitsOnReleaseOnly)
{
    QSignalSpy reports(&page, &CKSBaseSpeedPanel::signalSpeedChange);
    slider()->setValue(400);
    multipleBox()->setValue(3.0);
    EXPECT_EQ(reports.count(), 0);
    release(slider());
    ASSERT_EQ(reports.count(), 1);
    EXPECT_DOUBLE_EQ(reports[0][0].toDouble(), 3.0);
    release(multipleBox());
    EXPECT_EQ(reports.count(), 2);
}

TEST_F(KSBaseSpeedPanelTest, ClipInfoFillsThePageWithoutReporting)
{
    QSignalSpy reports(&page, &CKSBaseSpeedPanel::signalSpeedChange);
    page.setClipInfo(10000000, 2.0, true);
    EXPECT_EQ(clipTime(), "10.0s");
    EXPECT_DOUBLE_EQ(multipleBox()->value(), 2.0);
    EXPECT_EQ(slider()->value(), 400);
    EXPECT_DOUBLE_EQ(timeBox()->value(), 5.0);
    EXPECT_FALSE(pitchButton()->isChecked());
    page.setClipInfo(10000000, 2.0, false);
    EXPECT_TRUE(pitchButton()->isChecked());
    EXPECT_EQ(reports.count(), 0);
    // The time box's handler is connected exactly once again.
    timeBox()->setValue(4.0);
    EXPECT_EQ(reports.count(), 1);
}

TEST_F(KSBaseSpeedPanelTest, PitchSwitchReportsTheStoredSpeed)
{
    page.setClipInfo(10000000, 2.0, true);
    QSignalSpy reports(&page, &CKSBaseSpeedPanel::signalSpeedChange);
    pitchButton()->click();
    ASSERT_EQ(reports.count(), 1);
    EXPECT_DOUBLE_EQ(reports[0][0].toDouble(), 2.0);
    EXPECT_FALSE(reports[0][1].toBool());
    EXPECT_TRUE(pitchButton()->property("checked").toBool());
}

TEST_F(KSBaseSpeedPanelTest, LooksLikeASpeedPage)
{
    page.resize(296, 300);
    page.setClipInfo(15000000, 2.0, true);
    KSSaveLook(&page, "base_speed_page");
    const QImage look = KSGrabImage(&page);
    EXPECT_FALSE(look.isNull());
}
