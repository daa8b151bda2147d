/*
 * Holds both number fields, integer and floating point, to the same rules for dragging, typing,
 * wheel and menu. The typed cases run once per field type on a fixture that starts at 10 in 0 to
 * 1000 with a step of 1, so one pixel of sideways drag is one unit. Mouse events go to the line
 * edit inside the field, while keys and the wheel go to the field itself. The last cases use the
 * floating-point field alone, and the one that needs a real pointer is started in a child process
 * under Xvfb.
 */
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSpinBox.h"

#include "tests/app/support/KSTestApplication.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A number field shown in a window of its own, and the mouse on its text.
template <class SpinBox>
class KSScrubSpinBoxTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        box.setRange(0, 1000);
        box.setSingleStep(1);
        box.setValue(10);
        box.resize(90, 24);
        box.show();
        // The template keyword is required because the type of box depends on the template
        // parameter. The edit belongs to the box and is not deleted here. If it is missing, the
        // fatal failure in SetUp keeps the test body from running, so the cases use the pointer
        // unchecked.
        edit = box.template findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
    }

    // Builds the event by hand so that a case controls the position, button and modifiers exactly.
    // As with events from Qt itself, a move names no button and carries it only among the held
    // ones, while a release names its button and holds none. The real pointer stays where it is.
    void mouse(QEvent::Type type, QPoint position, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, position, edit->mapToGlobal(position),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(edit, &event);
    }

    // Needed by the cases that expect the field to gain the focus, since hasFocus() is true only
    // in the active window. Call it before setFocus(), because it ends by clearing the focus.
    void activate()
    {
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        // An activated window hands its only field the focus; a panel has many.
        box.clearFocus();
    }

    SpinBox box;
    QLineEdit* edit = nullptr;
};

using SpinBoxTypes = testing::Types<CKSDoubleSpinBox, CKSSpinBox>;
// Inside the typed cases the members are reached through this->, because the fixture is a template
// and plain names would not be looked up in it.
TYPED_TEST_SUITE(KSScrubSpinBoxTest, SpinBoxTypes);

TYPED_TEST(KSScrubSpinBoxTest, AScrubAddsOneStepPerPixelAndReportsItsStartAndEnd)
{
    QSignalSpy started(&this->box, &TypeParam::startTracking);
    QSignalSpy ended(&this->box, &TypeParam::endTracking);
    const QPoint grip(20, 10);
    // Read from the application rather than written as a number, so the move below passes the
    // threshold whatever the platform sets.
    const int distance = QApplication::startDragDistance();
    this->mouse(QEvent::MouseButtonPress, grip);
    // Straight down past the start distance: the drag starts without a step.
    this->mouse(QEvent::MouseMove, grip + QPoint(0, distance + 1));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(this->box.value(), 10);
    // Only the sideways part counts: 7 pixels right of the grip turn 10 into 17.
    this->mouse(QEvent::MouseMove, grip + QPoint(7, distance + 1));
    EXPECT_EQ(this->box.value(), 17);
    // Each move is measured from the grip, not from the move before: 3 pixels left of it give 17 -
    // 3 = 14, although the pointer travelled 10 pixels.
    this->mouse(QEvent::MouseMove, grip + QPoint(-3, 0));
    EXPECT_EQ(this->box.value(), 14);
    this->mouse(QEvent::MouseButtonRelease, grip);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(this->box.hasFocus()) << "a scrub does not start editing";
}

TYPED_TEST(KSScrubSpinBoxTest, AScrubIsClampedToTheRange)
{
    const QPoint grip(20, 10);
    this->mouse(QEvent::MouseButtonPress, grip);
    this->mouse(QEvent::MouseMove, grip + QPoint(0, 30));
    // 40 pixels left would lead to 10 - 40 = -30, so the value stops at the minimum, 0.
    this->mouse(QEvent::MouseMove, grip + QPoint(-40, 30));
    EXPECT_EQ(this->box.value(), 0);
    this->mouse(QEvent::MouseButtonRelease, grip);
}

TYPED_TEST(KSScrubSpinBoxTest, AShortMoveThenReleaseOpensTheTextForEditing)
{
    this->activate();
    QSignalSpy started(&this->box, &TypeParam::startTracking);
    QSignalSpy ended(&this->box, &TypeParam::endTracking);
    const QPoint grip(20, 10);
    this->mouse(QEvent::MouseButtonPress, grip);
    // Two pixels across and one down stay below the usual start distance, so the press and release
    // count as a click and no tracking signal is sent.
    this->mouse(QEvent::MouseMove, grip + QPoint(2, 1));
    this->mouse(QEvent::MouseButtonRelease, grip + QPoint(2, 1));
    EXPECT_TRUE(this->box.hasFocus());
    EXPECT_EQ(this->edit->selectedText(), this->edit->text());
    // Without this check an empty text with an empty selection would satisfy the comparison above.
    EXPECT_FALSE(this->edit->selectedText().isEmpty());
    EXPECT_EQ(this->box.value(), 10);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(ended.count(), 0);
}

TYPED_TEST(KSScrubSpinBoxTest, TheWheelAndTheArrowKeysChangeNothing)
{
    this->activate();
    this->box.setFocus();
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(&this->box, key);
        EXPECT_EQ(this->box.value(), 10) << key;
    }
    for (int delta : {120, -120}) {
        // A delta of 120 is one notch of a common wheel. An event left unaccepted would be passed
        // on to the parent widget, hence the check on isAccepted() as well as on the value.
        QWheelEvent wheel(QPointF(20, 10), QPointF(this->box.mapToGlobal(QPoint(20, 10))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&this->box, &wheel);
        EXPECT_TRUE(wheel.isAccepted()) << "the panel behind does not scroll either";
        EXPECT_EQ(this->box.value(), 10);
    }
}

TYPED_TEST(KSScrubSpinBoxTest, EscapeAfterATypedDigitRemovesItAndLeavesTheField)
{
    this->activate();
    this->box.setFocus();
    const QString before = this->edit->text();
    // Home puts the cursor in front, so the 5 goes ahead of the old text. Comparing with the saved
    // text keeps the case independent of how many decimals a field type shows.
    QTest::keyClick(&this->box, Qt::Key_Home);
    QTest::keyClick(&this->box, Qt::Key_5);
    EXPECT_EQ(this->edit->text(), "5" + before);
    QTest::keyClick(&this->box, Qt::Key_Escape);
    EXPECT_EQ(this->edit->text(), before);
    EXPECT_FALSE(this->box.hasFocus());
    // Escape drops the typed text before the focus leaves; otherwise leaving the field could
    // commit 510.
    EXPECT_EQ(this->box.value(), 10);
}

TYPED_TEST(KSScrubSpinBoxTest, EnterCommitsTheTypedValue)
{
    this->activate();
    this->box.setFocus();
    QTest::keyClick(&this->box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&this->box, "42");
    // The value has to wait for Return, or receivers would see 4 on the way to 42.
    EXPECT_EQ(this->box.value(), 10) << "no commit per keystroke";
    QTest::keyClick(&this->box, Qt::Key_Return);
    EXPECT_EQ(this->box.value(), 42);
    EXPECT_FALSE(this->box.hasFocus());
}

// A typed value that changed the field ends a gesture, so that the panels
// record it as a step of its own; ending the typing again without a change
// ends none.
TYPED_TEST(KSScrubSpinBoxTest, ATypedChangeEndsAGesture)
{
    this->activate();
    QSignalSpy ended(&this->box, &TypeParam::endTracking);
    this->box.setFocus();
    QTest::keyClick(&this->box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&this->box, "42");
    QTest::keyClick(&this->box, Qt::Key_Return);
    EXPECT_EQ(ended.count(), 1);
    // Return has taken the focus away, so it is set again before each further ending. Both ways of
    // ending are tried without a change, Return and loss of focus, and neither may add to the
    // count.
    this->box.setFocus();
    QTest::keyClick(&this->box, Qt::Key_Return);
    this->box.setFocus();
    this->box.clearFocus();
    EXPECT_EQ(ended.count(), 1);
}

TYPED_TEST(KSScrubSpinBoxTest, AReadOnlyFieldSwallowsTheMouse)
{
    this->box.setReadOnly(true);
    QSignalSpy started(&this->box, &TypeParam::startTracking);
    const QPoint grip(20, 10);
    this->mouse(QEvent::MouseButtonPress, grip);
    // Far enough to start a drag in a writable field, so the absent signal is due to the read-only
    // state and not to a short move.
    this->mouse(QEvent::MouseMove, grip + QPoint(30, 30));
    this->mouse(QEvent::MouseButtonRelease, grip + QPoint(30, 30));
    EXPECT_EQ(this->box.value(), 10);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(this->box.hasFocus());
}

TYPED_TEST(KSScrubSpinBoxTest, ARightClickAsksForAFunctionMenuFirst)
{
    this->activate();
    bool offer = true;
    // The signal asks a question: the receiver answers through the bool reference, so it must run
    // directly within the emission. The lambda captures offer by reference, and changing it below
    // changes the next answer.
    QObject::connect(&this->box, &TypeParam::showFunctionMenu, [&](bool& isShown) {
        isShown = offer;
    });
    this->mouse(QEvent::MouseButtonRelease, QPoint(20, 10), Qt::RightButton);
    EXPECT_FALSE(this->box.hasFocus()) << "the receiver showed its menu";
    offer = false;
    // With no menu shown, the same click falls back to opening the field for editing.
    this->mouse(QEvent::MouseButtonRelease, QPoint(20, 10), Qt::RightButton);
    EXPECT_TRUE(this->box.hasFocus());
}

using KSDoubleSpinBoxScrubTest = KSScrubSpinBoxTest<CKSDoubleSpinBox>;

TEST_F(KSDoubleSpinBoxScrubTest, ShiftScrubsTenTimesFaster)
{
    box.setSingleStep(0.1);
    box.setValue(1);
    const QPoint grip(20, 10);
    mouse(QEvent::MouseButtonPress, grip);
    mouse(QEvent::MouseMove, grip + QPoint(0, 20));
    mouse(QEvent::MouseMove, grip + QPoint(7, 20));
    // Seven pixels at 0.1 each take 1 to 1.7. The comparison allows for rounding, as 0.1 has no
    // exact binary form.
    EXPECT_DOUBLE_EQ(box.value(), 1.7);
    // The same offset from the grip counts again, now tenfold: 1.7 + 7 * 0.1 * 10 = 8.7.
    mouse(QEvent::MouseMove, grip + QPoint(7, 20), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(box.value(), 8.7);
    mouse(QEvent::MouseButtonRelease, grip);
    // SetUp asked for 90 by 24, but this field holds to a size of its own.
    EXPECT_EQ(box.size(), QSize(65, 20));
}

// Offscreen the toolkit ignores pointer warps: this one runs under Xvfb.
TEST_F(KSDoubleSpinBoxScrubTest, ThePointerGoesBackWhereTheDragBegan)
{
    if (!KSInXvfbChild())
        GTEST_SKIP() << "run under Xvfb by ScrubUnderXvfb.PointerWarp";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setSingleStep(0.1);
    box.setValue(1);
    const QPoint grip(20, 10);
    QCursor::setPos(edit->mapToGlobal(grip));
    mouse(QEvent::MouseButtonPress, grip);
    mouse(QEvent::MouseMove, grip + QPoint(0, 20));
    // The sent events do not move the real pointer, so it is placed here by hand. Left at the
    // grip, it would pass the check below without any warp.
    QCursor::setPos(edit->mapToGlobal(grip + QPoint(7, 20)));
    mouse(QEvent::MouseMove, grip + QPoint(7, 20));
    EXPECT_DOUBLE_EQ(box.value(), 1.7);
    // Gives the warp time to take effect before the position is read back.
    QTest::qWait(50);
    EXPECT_EQ(QCursor::pos(), edit->mapToGlobal(grip));
    mouse(QEvent::MouseButtonRelease, grip);
}

TEST(ScrubUnderXvfb, PointerWarp)
{
    // The child process must not start children in turn. The case to run is passed as text, which
    // the compiler does not check, so renaming that case means changing this string too.
    if (KSInXvfbChild())
        GTEST_SKIP() << "the parent case";
    KSRunXvfbChildren("KSDoubleSpinBoxScrubTest.ThePointerGoesBackWhereTheDragBegan", 1);
}

} // namespace
