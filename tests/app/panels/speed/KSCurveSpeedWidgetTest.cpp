#include "app/panels/speed/KSBezierCurveEditor.h"
#include "app/panels/speed/KSCurveSpeedWidget.h"
#include "tests/app/support/KSTestApplication.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class KSCurveSpeedWidgetTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        registerEditMetaTypes();
        page.editor()->resize(500, 120);
        page.setCurveString(QString());
    }

    QString text(const char* label) const { return page.findChild<QLabel*>(label)->text(); }
    QPushButton* addDelete() const { return page.findChild<QPushButton*>("btnAddDel"); }
    // Whether the button shows the picture of that file.
    bool showsIcon(const char* path) const
    {
        const QIcon icon = addDelete()->icon();
        return !icon.isNull() &&
               icon.pixmap(20, 20).toImage() == QIcon(path).pixmap(20, 20).toImage();
    }

    CKSCurveSpeedWidget page;
};

} // namespace

TEST_F(KSCurveSpeedWidgetTest, ShowsDurationsWithTwoDecimals)
{
    EXPECT_EQ(text("label_time"), "0s");
    page.setClipDuration(12345678);
    page.setClipSpeed(2);
    EXPECT_EQ(text("label_time"), "12.35s");
    EXPECT_EQ(text("label_afterTime"), "6.17s");
}

// Before a clip duration is known the line stands at the start instead of
// at a NaN position.
TEST_F(KSCurveSpeedWidgetTest, LinePositionsConvertBetweenFractionsAndMicroseconds)
{
    QSignalSpy offsets(&page, &CKSCurveSpeedWidget::signalCurveVLinePosChange);
    page.setCurrentTime(3000000);
    EXPECT_EQ(page.editor()->linePosition(), 0.0);
    emit page.editor()->signalCurtimeLinePos(0.25);
    ASSERT_EQ(offsets.count(), 1);
    EXPECT_EQ(offsets[0][0].toDouble(), 0.0);

    page.setClipDuration(10000000);
    page.setCurrentTime(3000000);
    EXPECT_DOUBLE_EQ(page.editor()->linePosition(), 150.0);
    emit page.editor()->signalCurtimeLinePos(0.25);
    EXPECT_DOUBLE_EQ(offsets.last()[0].toDouble(), 2500000.0);
    page.setClipDuration(-1);
    page.setCurrentTime(3000000);
    EXPECT_EQ(page.editor()->linePosition(), 0.0);
}

TEST_F(KSCurveSpeedWidgetTest, AddDeleteButtonFollowsTheLine)
{
    page.setClipDuration(10000000);
    page.setCurrentTime(0);
    EXPECT_FALSE(addDelete()->isEnabled());
    EXPECT_TRUE(addDelete()->icon().isNull());
    page.setCurrentTime(2500000);
    EXPECT_TRUE(addDelete()->isEnabled());
    EXPECT_TRUE(addDelete()->isChecked());
    EXPECT_TRUE(showsIcon(":/res/images/clipEdit/del.png"));
    page.setCurrentTime(1000000);
    EXPECT_TRUE(addDelete()->isEnabled());
    EXPECT_FALSE(addDelete()->isChecked());
    EXPECT_TRUE(showsIcon(":/res/images/clipEdit/add.png"));
}

TEST_F(KSCurveSpeedWidgetTest, AddDeleteButtonInsertsAndRemovesAtTheLine)
{
    QSignalSpy curves(&page, &CKSCurveSpeedWidget::signalCurveSpeedChange);
    page.setClipDuration(10000000);
    page.setCurrentTime(1000000);
    addDelete()->click();
    EXPECT_EQ(page.editor()->keyPoints().size(), 6);
    EXPECT_TRUE(addDelete()->isChecked());
    EXPECT_TRUE(showsIcon(":/res/images/clipEdit/del.png"));
    addDelete()->click();
    EXPECT_EQ(page.editor()->keyPoints().size(), 5);
    EXPECT_FALSE(addDelete()->isChecked());
    EXPECT_TRUE(showsIcon(":/res/images/clipEdit/add.png"));
    ASSERT_EQ(curves.count(), 2);
    EXPECT_EQ(curves.last()[0].toString(), page.editor()->curveString());
}

TEST_F(KSCurveSpeedWidgetTest, ResetRestoresTheLoadedCurveThenAsksForThePreset)
{
    page.setCurveString("(0,2)(0,2)(0,2)(1,3)(1,3)(1,3)");
    const QString loaded = page.editor()->curveString();
    page.setClipDuration(10000000);
    page.setCurrentTime(5000000);
    addDelete()->click();
    QSignalSpy curves(&page, &CKSCurveSpeedWidget::signalCurveSpeedChange);
    QSignalSpy resets(&page, &CKSCurveSpeedWidget::signaleReserCurve);
    page.findChild<QPushButton*>("m_btnReset")->click();
    ASSERT_EQ(curves.count(), 1);
    EXPECT_EQ(curves[0][0].toString(), loaded);
    EXPECT_EQ(resets.count(), 1);
}
