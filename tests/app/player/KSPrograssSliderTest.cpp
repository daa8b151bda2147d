#include "app/player/KSPrograssSlider.h"
#include "tests/app/support/KSTestApplication.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

class KSPrograssSliderTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        qRegisterMetaType<int64_t>("int64_t");
        slider.resize(400, 20);
        slider.show();
    }
    void send(QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, QPointF(x, 10), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
    }
    QRect handle()
    {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.orientation = slider.orientation();
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                              &slider);
    }

    CKSPrograssSlider slider;
};

} // namespace

TEST_F(KSPrograssSliderTest, IsAHorizontalSliderNamedForTheStyleSheet)
{
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    EXPECT_EQ(slider.objectName(), "slider_prograss");
    EXPECT_EQ(slider.getStep(), 1);
}

// Microsecond times become millisecond positions and come back in 64 bits.
TEST_F(KSPrograssSliderTest, TheStepDividesTimesBeyondThe32BitRange)
{
    slider.setStep(1000);
    slider.setPrograssRange(0, 4000000000);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 4000000);
    slider.setPrograssValue(2500000000);
    EXPECT_EQ(slider.value(), 2500000);

    QSignalSpy chosen(&slider, &CKSPrograssSlider::sliderValueChanged);
    send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<int64_t>(), 2500000000);
}

// A press on the groove jumps there before the slider's own handling, and
// the time is reported only when the button is let go.
TEST_F(KSPrograssSliderTest, AGroovePressJumpsAndReportsAtTheRelease)
{
    slider.setRange(0, 1000);
    ASSERT_FALSE(handle().contains(100, 10));
    QSignalSpy values(&slider, &QSlider::valueChanged);
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    QSignalSpy chosen(&slider, &CKSPrograssSlider::sliderValueChanged);

    send(QEvent::MouseButtonPress, 100);
    ASSERT_GE(values.count(), 1);
    EXPECT_EQ(values[0][0].toInt(), 250);
    EXPECT_GE(pressed.count(), 1);
    EXPECT_EQ(chosen.count(), 0);

    send(QEvent::MouseButtonRelease, 100, Qt::NoButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<int64_t>(), slider.value());
}

// Dragging the handle reports the time under the pointer at every move.
TEST_F(KSPrograssSliderTest, AHandleDragReportsEveryMove)
{
    slider.setStep(1000);
    slider.setPrograssRange(0, 10000000);
    const QPoint grip = handle().center();
    send(QEvent::MouseButtonPress, grip.x());
    EXPECT_EQ(slider.value(), 0) << "a press on the handle does not jump";

    QSignalSpy chosen(&slider, &CKSPrograssSlider::sliderValueChanged);
    send(QEvent::MouseMove, 200);
    send(QEvent::MouseMove, 300);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[0][0].value<int64_t>(), 5000000);
    EXPECT_EQ(chosen[1][0].value<int64_t>(), 7500000);
    send(QEvent::MouseButtonRelease, 300, Qt::NoButton);
    EXPECT_EQ(chosen.count(), 3);

    // After the release, moves report nothing.
    send(QEvent::MouseMove, 100, Qt::NoButton);
    EXPECT_EQ(chosen.count(), 3);
}
