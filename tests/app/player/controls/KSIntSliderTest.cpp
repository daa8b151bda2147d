/*
 * Drives the integer field and its slider with real key and mouse events and compares the two
 * parts. The slider works in hundredths of the field's unit, so a typed 3 stands at 300 on the
 * slider and in valueChanged. sliderMouseRelease is counted on its own, as the mark of a finished
 * change. The child widgets are looked up by type, so each control must hold just one number field
 * and one slider for the cases to reach the right ones.
 */
#include "app/player/controls/KSIntSlider.h"

#include "app/player/controls/KSSlider.h"
#include "app/player/controls/KSSpinBox.h"
#include "tests/app/support/KSScrubbing.h"
#include "tests/app/support/KSTestApplication.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using KSIntSliderTest = KSWidgetTest;

TEST_F(KSIntSliderTest, TypingAValueMovesTheSliderAndReportsItInHundredths)
{
    CKSIntSlider control;
    control.show();
    control.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    auto* spinBox = control.findChild<CKSSpinBox*>();
    auto* slider = control.findChild<CKSSlider*>();
    QSignalSpy changed(&control, &CKSIntSlider::valueChanged);

    spinBox->setFocus();
    // Selecting all first makes the typed 3 replace the old text instead of joining it.
    QTest::keyClick(spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spinBox, Qt::Key_3);
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(slider->value(), 300);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 300);
}

// The panels record an undo step on each report: a typed value that changed
// the field is one, ending the typing again without a change or a value set
// by the program is none.
TEST_F(KSIntSliderTest, ATypedChangeIsReportedOnce)
{
    CKSIntSlider control;
    control.show();
    control.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    auto* spinBox = control.findChild<CKSSpinBox*>();
    QSignalSpy released(&control, &CKSIntSlider::sliderMouseRelease);
    // The field already holds 7 before 7 is typed, so neither setValue nor the Return that follows
    // may count as a change.
    control.setValue(7);
    spinBox->setFocus();
    QTest::keyClick(spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spinBox, Qt::Key_7);
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(released.count(), 0);
    spinBox->setFocus();
    QTest::keyClick(spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spinBox, Qt::Key_4);
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(released.count(), 1);
    spinBox->setFocus();
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(released.count(), 1);
}

TEST_F(KSIntSliderTest, RangeAndValueFollowTheFieldsUnits)
{
    CKSIntSlider control;
    auto* spinBox = control.findChild<CKSSpinBox*>();
    auto* slider = control.findChild<CKSSlider*>();
    control.setRange(-50, 50);
    EXPECT_EQ(slider->minimum(), -5000);
    EXPECT_EQ(slider->maximum(), 5000);
    // The step grows with the span: 100 units give a step of 1, and the 1000 units below give 10.
    EXPECT_EQ(spinBox->singleStep(), 1);
    control.setRange(0, 1000);
    EXPECT_EQ(spinBox->singleStep(), 10);
    // The fraction is cut, not rounded: 12.9 becomes 12, and the slider follows the field with
    // 1200 rather than 1290.
    control.setValue(12.9);
    EXPECT_EQ(spinBox->value(), 12);
    EXPECT_EQ(slider->value(), 1200);
}

TEST_F(KSIntSliderTest, EveryReleaseOnEitherPartIsReported)
{
    CKSIntSlider control;
    control.resize(300, 24);
    control.show();
    auto* slider = control.findChild<CKSSlider*>();
    QSignalSpy released(&control, &CKSIntSlider::sliderMouseRelease);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, slider->height() / 2));
    // The second click lands on the same pixel and so cannot move the value, yet it must be
    // counted.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(1, slider->height() / 2));
    EXPECT_EQ(released.count(), 2) << "whether the value changed or not";

    // A drag along the field ends in the field's text, and is reported once
    // too: the panels record their step on it.
    control.setRange(0, 360);
    // A span of 360 gives a step of 3, so ten steps from 0 put 30 in the field and 3000 on the
    // slider.
    KSScrubNumberBox(control.findChild<CKSSpinBox*>(), 10);
    EXPECT_EQ(slider->value(), 3000) << "ten steps of 3";
    EXPECT_EQ(released.count(), 3);
}

} // namespace
