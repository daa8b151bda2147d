// The caption panel's animation page over modular captions.
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "tests/app/panels/caption/KSCaptionPanelFixture.h"
#include "tests/app/support/KSCapturedLog.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

class KSCaptionEditPanelTest : public KSCaptionPanelFixture {
protected:
    void SetUp() override
    {
        KSCaptionPanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        caption = addModular();
        ASSERT_NE(caption, nullptr);
        owned = std::make_unique<CKSCaptionEditPanel>();
        panel().setCaption(caption);
        loop = makeCaptionPackage(10, 10);
        in = makeCaptionPackage(11, 11);
        out = makeCaptionPackage(12, 12);
    }
    QList<ANIMATIONTYPE> types(const QSignalSpy& spy) const
    {
        QList<ANIMATIONTYPE> list;
        for (const QList<QVariant>& arguments : spy)
            list << arguments.at(1).value<ANIMATIONTYPE>();
        return list;
    }

    void TearDown() override
    {
        owned.reset();
        KSCaptionPanelFixture::TearDown();
    }

    CKSTrackCaption* caption = nullptr;
    std::unique_ptr<CKSCaptionEditPanel> owned;
    CKSCaptionEditPanel& panel() { return *owned; }
    std::string loop, in, out;
};

} // namespace

// An entrance or exit removes the loop, a loop removes both; "none" on the
// loop list removes all three.
TEST_F(KSCaptionEditPanelTest, AnimationsExcludeEachOther)
{
    QSignalSpy steps(&panel(), &CKSCaptionEditPanel::signalSaveCurrentOperator);
    QSignalSpy changes(&panel(), &CKSCaptionEditPanel::signalCaptionAnimatioChange);
    pick(&panel(), "pageAnimation_Loop", packageTile(loop));
    EXPECT_FALSE(caption->getCaptionAnimationPackageId().isEmpty());
    pick(&panel(), "pageAnimation_In", packageTile(in));
    EXPECT_FALSE(caption->getCaptionInAnimationPackageId().isEmpty());
    EXPECT_TRUE(caption->getCaptionAnimationPackageId().isEmpty());
    pick(&panel(), "pageAnimation_Out", packageTile(out));
    EXPECT_FALSE(caption->getCaptionOutAnimationPackageId().isEmpty());
    EXPECT_FALSE(caption->getCaptionInAnimationPackageId().isEmpty());

    pick(&panel(), "pageAnimation_Loop", packageTile(loop));
    EXPECT_FALSE(caption->getCaptionAnimationPackageId().isEmpty());
    EXPECT_TRUE(caption->getCaptionInAnimationPackageId().isEmpty());
    EXPECT_TRUE(caption->getCaptionOutAnimationPackageId().isEmpty());

    pick(&panel(), "pageAnimation_In", packageTile(in));
    pick(&panel(), "pageAnimation_Loop", noneTile());
    EXPECT_TRUE(caption->getCaptionAnimationPackageId().isEmpty());
    EXPECT_TRUE(caption->getCaptionInAnimationPackageId().isEmpty());
    EXPECT_TRUE(caption->getCaptionOutAnimationPackageId().isEmpty());
    EXPECT_EQ(types(changes),
              (QList<ANIMATIONTYPE>{CaptionAnimationLoop, CaptionAnimationIn, CaptionAnimationOut,
                                    CaptionAnimationLoop, CaptionAnimationIn, AnimationNone}));
    EXPECT_EQ(steps.count(), 6);
    EXPECT_EQ(names(steps), QVector<QString>(6, "caption change").toList());
    EXPECT_TRUE(control<QWidget>(&panel(), "widget_animationTime")->isHidden());
}

// A package that fails to install leaves the caption's own in place and
// records nothing; a style caption and a gone caption ignore the tiles.
TEST_F(KSCaptionEditPanelTest, FailuresAndForeignCaptionsChangeNothing)
{
    pick(&panel(), "pageAnimation_In", packageTile(in));
    const QString kept = caption->getCaptionInAnimationPackageId();
    QSignalSpy steps(&panel(), &CKSCaptionEditPanel::signalSaveCurrentOperator);
    {
        KSCapturedLog log;
        pick(&panel(), "pageAnimation_In", packageTile(folder + "/absent.captioninanimation"));
        EXPECT_TRUE(log.contains("applyCaptionInAnimation failed srcPath: "));
    }
    EXPECT_EQ(caption->getCaptionInAnimationPackageId(), kept);

    CKSTrackCaption* styled = addStyleCaption();
    ASSERT_NE(styled, nullptr);
    panel().setCaption(styled);
    pick(&panel(), "pageAnimation_Loop", packageTile(loop));
    EXPECT_TRUE(styled->getCaptionAnimationPackageId().isEmpty());

    auto* doomed = new CKSTrackCaption(QString(), 0, 0);
    doomed->setEngineCaption(caption->engineCaption());
    panel().setCaption(doomed);
    delete doomed;
    pick(&panel(), "pageAnimation_Loop", packageTile(loop));
    control<CKSDoubleSlider>(&panel(), "slider_animationTime")->setValue(2.5);
    EXPECT_TRUE(caption->getCaptionAnimationPackageId().isEmpty());
    EXPECT_EQ(steps.count(), 0);
}

// The duration slider writes milliseconds rounded to the nearest one and
// records a step when the mouse lets go of it, not while it moves.
TEST_F(KSCaptionEditPanelTest, DurationSliderWritesRoundedMilliseconds)
{
    pick(&panel(), "pageAnimation_In", packageTile(in));
    control<QPushButton>(&panel(), "btnAnimation_In")->click();
    auto* slider = control<CKSDoubleSlider>(&panel(), "slider_animationTime");
    QSignalSpy steps(&panel(), &CKSCaptionEditPanel::signalSaveCurrentOperator);
    for (const auto& [seconds, milliseconds] : {std::pair{1.25, 1250}, std::pair{2.01, 2010}}) {
        slider->findChild<QDoubleSpinBox*>()->setValue(seconds);
        EXPECT_EQ(caption->getCaptionInAnimationDuration(), milliseconds) << seconds;
    }
    EXPECT_EQ(steps.count(), 0);
    QTest::mouseRelease(slider->findChild<QSlider*>(), Qt::LeftButton);
    EXPECT_EQ(names(steps), QStringList{"caption change"});

    // The page shows the duration of the current sub-page.
    caption->setCaptionInAnimationDuration(500);
    panel().setCaption(caption);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_FALSE(control<QWidget>(&panel(), "widget_animationTime")->isHidden());
}

// Until a sub-page button is used the loop sub-page is current: the panel
// shows the loop period, and the duration row only while a loop is applied.
TEST_F(KSCaptionEditPanelTest, LoopSubPageIsShownFirst)
{
    auto* row = control<QWidget>(&panel(), "widget_animationTime");
    EXPECT_TRUE(row->isHidden());
    pick(&panel(), "pageAnimation_Loop", packageTile(loop));
    caption->setCaptionAnimationPeriod(1500);
    QSignalSpy changes(&panel(), &CKSCaptionEditPanel::signalCaptionAnimatioChange);
    panel().setCaption(caption);
    EXPECT_FALSE(row->isHidden());
    EXPECT_DOUBLE_EQ(control<CKSDoubleSlider>(&panel(), "slider_animationTime")->value(), 1.5);
    // Showing the period writes nothing back.
    EXPECT_EQ(changes.count(), 0);
}
