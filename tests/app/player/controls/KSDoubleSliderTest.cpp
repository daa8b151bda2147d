#include "app/player/controls/KSDoubleSlider.h"

#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "app/player/frames/KSBasePanel.h"
#include "tests/app/support/KSTestApplication.h"

#include <QLinearGradient>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <climits>
#include <cmath>

namespace {

class KSDoubleSliderTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        panel.resize(420, 40);
        control.setParent(&panel);
        control.move(10, 8);
        control.setRange(-1, 1);
        control.resize(400, 24);
        panel.show();
        slider = control.findChild<CKSSlider*>();
        ASSERT_NE(slider, nullptr);
        QObject::connect(&control, &CKSDoubleSlider::sliderMouseReleaseValueChange,
                         [this](double value) { log << QString("value %1").arg(value); });
        QObject::connect(&control, &CKSDoubleSlider::sliderMouseRelease,
                         [this] { log << "release"; });
    }

    CKSBasePanel panel;
    CKSDoubleSlider control;
    CKSSlider* slider = nullptr;
    QStringList log;
};

TEST_F(KSDoubleSliderTest, RangeScalesTheSliderByAThousand)
{
    EXPECT_EQ(slider->minimum(), -1000);
    EXPECT_EQ(slider->maximum(), 1000);
    QSignalSpy changed(&control, &CKSDoubleSlider::valueChanged);
    control.setValue(0.25);
    EXPECT_EQ(slider->value(), 250);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(control.value(), 0.25);

    control.setTag("operator", "contrast change");
    EXPECT_EQ(control.tag("operator"), "contrast change");
    EXPECT_EQ(control.tag("missing"), "");
}

// A range or value beyond the slider's thousandths (a transition a project
// file makes hours long) pins the handle to the slider's ends, where the
// field shows the whole value.
TEST_F(KSDoubleSliderTest, ValuesBeyondTheSlidersUnitsPinItsHandle)
{
    const double huge = 9223372036854.775807;
    const struct {
        double min, max, value;
        int sliderMin, sliderMax, sliderValue;
    } cases[] = {
        {0.1, huge, huge, 100, INT_MAX, INT_MAX},
        {0.1, huge, 2, 100, INT_MAX, 2000},
        {-huge, 0, -huge, INT_MIN, 0, INT_MIN},
    };
    for (const auto& c : cases) {
        control.setRange(c.min, c.max);
        control.setValue(c.value);
        EXPECT_EQ(slider->minimum(), c.sliderMin) << c.value;
        EXPECT_EQ(slider->maximum(), c.sliderMax) << c.value;
        EXPECT_EQ(slider->value(), c.sliderValue) << c.value;
        EXPECT_DOUBLE_EQ(control.value(), c.value);
        EXPECT_GE(slider->singleStep(), 1);
    }
}

TEST_F(KSDoubleSliderTest, ADragReportsItsFinalValueOnceThenTheRelease)
{
    const int y = slider->height() / 2;
    // On the handle, which sits in the middle at 0, then to the left end.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
    for (int x : {slider->width() / 4, 0}) {
        QMouseEvent move(QEvent::MouseMove, QPoint(x, y), slider->mapToGlobal(QPoint(x, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(0, y));
    EXPECT_EQ(log, QStringList({"value -1", "release"}));

    // A click on the handle, where the value already is, reports nothing.
    log.clear();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(0, y));
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

// A typed value is reported as the field loses the focus, before anything
// else happens: a later report would follow the user's next action, an undo
// among them. Setting the value from the program afterwards reports nothing.
TEST_F(KSDoubleSliderTest, ATypedValueIsReportedWhenTheFieldLosesTheFocus)
{
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    auto* field = control.findChild<CKSDoubleSpinBox*>();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "0.5");
    EXPECT_TRUE(log.isEmpty());
    field->clearFocus();
    EXPECT_EQ(log, QStringList({"value 0.5", "release"}));

    log.clear();
    control.setValue(0);
    QEvent later(QEvent::UpdateRequest);
    QApplication::sendEvent(field, &later);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

// A value the program loads (a panel showing another clip, or the clip an
// undo brought back) is no gesture: a click on the handle or a visit to the
// field that changes nothing afterwards reports nothing, so no empty undo
// step is recorded and the redo steps stay.
TEST_F(KSDoubleSliderTest, AValueSetByTheProgramIsNoGestureToReport)
{
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    control.setValue(-1);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(0, slider->height() / 2));
    EXPECT_DOUBLE_EQ(control.value(), -1);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();

    control.setValue(0.5);
    auto* field = control.findChild<CKSDoubleSpinBox*>();
    field->setFocus();
    field->clearFocus();
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

// The wheel on the slider moves by the field's steps: a move by thousandths
// the field rounds away would leave the handle off the value it shows.
TEST_F(KSDoubleSliderTest, TheWheelOnTheSliderMovesTheFieldWithIt)
{
    struct Case {
        double min, max;
    };
    auto* field = control.findChild<CKSDoubleSpinBox*>();
    for (const Case c : {Case{-1, 1}, Case{0, 100}, Case{0, 1000}}) {
        SCOPED_TRACE(c.max);
        control.setRange(c.min, c.max);
        control.setValue(c.min);
        QSignalSpy changed(&control, &CKSDoubleSlider::valueChanged);
        for (int notch = 1; notch <= 2; ++notch) {
            QWheelEvent wheel(QPointF(5, 5), QPointF(slider->mapToGlobal(QPoint(5, 5))), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(slider, &wheel);
            EXPECT_GT(control.value(), c.min);
            EXPECT_EQ(slider->value(), qRound(control.value() * 1000))
                << "the handle shows the field's value";
            EXPECT_EQ(changed.count(), notch);
        }
        const double steps = (control.value() - c.min) / field->singleStep();
        EXPECT_NEAR(steps, std::round(steps), 1e-6) << "whole steps of the field";
    }
}

TEST_F(KSDoubleSliderTest, TheFillRunsFromTheMiddleToTheHandle)
{
    struct Case {
        double value;
        bool leftFilled, rightFilled;
    };
    const QColor fill("#EDEDED");
    for (const Case c : {Case{0, false, false}, Case{0.5, false, true}, Case{-0.5, true, false}}) {
        SCOPED_TRACE(c.value);
        control.setValue(c.value);
        const QImage image = KSGrabImage(slider);
        KSSaveLook(&panel, QString("double_slider_%1").arg(c.value));
        const int y = image.height() / 2;
        // Between the middle and where a handle at +-0.5 would sit.
        const int left = image.width() * 37 / 100;
        const int right = image.width() * 63 / 100;
        EXPECT_EQ(QColor(image.pixel(left, y)) == fill, c.leftFilled);
        EXPECT_EQ(QColor(image.pixel(right, y)) == fill, c.rightFilled);
    }
}

TEST_F(KSDoubleSliderTest, AGradientReplacesTheGroove)
{
    QLinearGradient gradient;
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    control.setGradient(gradient);
    control.setValue(0.9);
    const QImage image = KSGrabImage(slider);
    KSSaveLook(&panel, "double_slider_gradient");
    const int y = image.height() / 2;
    const QColor nearStart = image.pixel(image.width() / 10, y);
    const QColor nearEnd = image.pixel(image.width() * 8 / 10, y);
    EXPECT_GT(nearStart.red(), nearStart.blue());
    EXPECT_GT(nearEnd.blue(), nearEnd.red()) << "the fill stays practically invisible";
}

} // namespace
