// The edit area after an undo or a redo: the panel shown is the one of the
// item that stays selected, with the item's values of that step, whichever
// rows the rebuild makes after the item's own.

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/filter/KSFilterEditPanel.h"
#include "app/panels/speed/KSBaseSpeedPanel.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/app/panels/KSEditPanelFixture.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace {

class KSEditPanelUndoTest : public KSEditPanelFixture {
protected:
    CKSTimeLineWidget* panel() const { return window->timeLineWidget(); }
    void select(CKSClipWidget* block)
    {
        ASSERT_NE(block, nullptr);
        block->setSelected(true);
        CKSTrackWidget::setCurClipWidget(block);
        click(block);
    }
    QByteArray projectXml() const
    {
        return manager->writeProjectXml(manager->currentTimeline.data(), 0, {}, {});
    }
    void showTab(const char* title)
    {
        for (auto* tab : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
            if (tab->text() == title)
                tab->click();
    }
    // Lets go of a slider or a box as the mouse does after a change.
    static void release(QWidget* control)
    {
        QMouseEvent up(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(control, &up);
    }
    // The speed-curve presets of the Speed tab, shown for the one clip of a
    // 40 s main track in a shown window, the history started.
    CKSListWidget* curvePresetsOfOneClip()
    {
        mainTrackOf({40});
        window->resize(1600, 900);
        window->show();
        showTimeline();
        manager->startHistoryAt("seed");
        select(mainRow()->clipWidgets().value(0));
        showTab("Speed");
        CKSSpeedEditPanel* speed = edit->clipPanel()->speedPanel();
        speed->findChild<QPushButton*>("btn_CurveSpeed")->click();
        return speed->presetList();
    }
};

// A caption above the main row: the main row is rebuilt after it.
TEST_F(KSEditPanelUndoTest, UndoingACaptionEditShowsTheCaptionAsItWas)
{
    mainTrackOf({60});
    showTimeline();
    SKSAssetItemInfo caption;
    caption.itemType = KSItemDefaultCaption;
    caption.filePath = "default-caption";
    caption.name = "caption";
    caption.duration = 2 * kSecond;
    panel()->addItem(&caption);
    CKSClipWidget* block = panel()->trackListWidget()->trackAt(1)->clipWidgets().value(0);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->getClipWidgetType(), CKSClipWidget::EffectKind);
    select(block);
    ASSERT_EQ(edit->currentPanel(), edit->captionPanel());
    auto* text = edit->captionPanel()->findChild<QTextEdit*>("textEdit");
    ASSERT_NE(text, nullptr);
    text->selectAll();
    QTest::keyClicks(text, "ab");

    panel()->on_btn_undo_clicked();
    ASSERT_NE(CKSTrackWidget::curClipWidget(), nullptr);
    EXPECT_EQ(CKSTrackWidget::curClipWidget()->getClipWidgetType(), CKSClipWidget::EffectKind);
    EXPECT_EQ(edit->currentPanel(), edit->captionPanel());
    EXPECT_EQ(text->toPlainText(), "a");
    panel()->on_btn_redo_clicked();
    EXPECT_EQ(edit->currentPanel(), edit->captionPanel());
    EXPECT_EQ(text->toPlainText(), "ab");
}

// A clip on a row above the main row, which the rebuild makes after it: a
// volume typed after the undo must reach that clip, not the main one.
TEST_F(KSEditPanelUndoTest, AfterAnUndoThePanelEditsTheSelectedClip)
{
    mainTrackOf({40});
    CKSVideoTrack* overlay = timeline->appendVideoTrack();
    ASSERT_NE(overlay->appendClip(makeClip("overlay.mp4", 2, "160x90")), nullptr);
    overlay->uiIndex = 1;
    showTimeline();
    manager->startHistoryAt("seed");
    CKSTrackWidget* overlayRow = window->timeLineWidget()->trackListWidget()->trackAt(1);
    ASSERT_NE(overlayRow, mainRow());
    select(overlayRow->clipWidgets().value(0));
    ASSERT_EQ(edit->currentPanel(), edit->clipPanel());
    panel()->on_btn_mirror_clicked();

    panel()->on_btn_undo_clicked();
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->trackWidget(), mainRow());
    for (auto* tab : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
        if (tab->text() == "Audio")
            tab->click();
    auto* volume = edit->clipPanel()->findChild<QSpinBox*>("spinBox_volum");
    ASSERT_NE(volume, nullptr);
    volume->setValue(50);
    EXPECT_FLOAT_EQ(timeline->getVideoTrackByIndex(2)->getClipByIndex(0)->getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->getVolume(), 1.0f);
}

// Each edit a user makes in the edit area is undone to the project before it
// and redone to the project after it, in a long session and back again.
TEST_F(KSEditPanelUndoTest, EveryPanelEditUndoesAndRedoesExactly)
{
    CKSVideoTrack* main = mainTrackOf({40, 40});
    // As the browser adds them: with the effects the adjust page works on.
    for (unsigned i = 0; i < unsigned(main->clipCount()); ++i) {
        static_cast<CKSVideoClip*>(main->getClipByIndex(i))->setPositionerEnabled(true);
        CKSTimeLineWidget::applyDefaultClipEffects(main->getClipByIndex(i));
    }
    ASSERT_NE(main->setBuiltinTransition(0, "Fade"), nullptr);
    CKSTimelineFilter* tint = timeline->addBuiltinTimelineVideoFx(0, 2 * kSecond, "Tint");
    ASSERT_NE(tint, nullptr);
    tint->uiIndex = 1;
    showTimeline();
    manager->startHistoryAt("seed");
    CKSTrackListWidget* list = window->timeLineWidget()->trackListWidget();
    auto mainClip = [&](int index) {
        select(mainRow()->clipWidgets().value(index));
        ASSERT_EQ(edit->currentPanel(), edit->clipPanel());
    };
    auto rotationShown = [&] {
        return edit->clipPanel()->findChild<CKSDoubleSlider*>("slider_rotation")->value();
    };
    auto volumeShown = [&] {
        return double(edit->clipPanel()->findChild<QSpinBox*>("spinBox_volum")->value());
    };
    auto speedShown = [&] {
        return edit->clipPanel()
            ->speedPanel()
            ->basePage()
            ->findChild<CKSDoubleSpinBox*>("spinBox_multiple")
            ->value();
    };
    auto strengthShown = [&] { return edit->filterPanel()->strengthControl()->value(); };
    // An edit, and for some the control that shows its value with the value
    // it shows before the edit, as the undone edit must show it again.
    const struct {
        const char* name;
        std::function<void()> edit;
        std::function<double()> shown;
        double before;
    } edits[] = {
        {"rotation",
         [&] {
             mainClip(0);
             auto* rotation = edit->clipPanel()->findChild<CKSDoubleSlider*>("slider_rotation");
             rotation->setValue(90);
             emit rotation->sliderMouseReleaseValueChange(90);
         },
         rotationShown, 0},
        {"volume",
         [&] {
             mainClip(1);
             showTab("Audio");
             auto* volume = edit->clipPanel()->findChild<QSpinBox*>("spinBox_volum");
             volume->setValue(40);
             emit volume->editingFinished();
         },
         volumeShown, 100},
        {"fade in",
         [&] {
             mainClip(1);
             showTab("Audio");
             auto* fade = edit->clipPanel()->findChild<CKSDoubleSlider*>("slider_fadeIn");
             fade->setValue(1);
             emit fade->sliderMouseRelease();
         },
         {},
         0},
        {"speed",
         [&] {
             mainClip(0);
             showTab("Speed");
             auto* multiple =
                 edit->clipPanel()->speedPanel()->basePage()->findChild<CKSDoubleSpinBox*>(
                     "spinBox_multiple");
             multiple->setValue(2.0);
             release(multiple);
         },
         speedShown, 1},
        {"brightness",
         [&] {
             mainClip(1);
             showTab("Adjust");
             auto* brightness =
                 edit->clipPanel()->adjustPanel()->findChild<CKSDoubleSlider*>("slider_Brightness");
             brightness->setValue(brightness->value() + 0.5);
             emit brightness->sliderMouseRelease();
         },
         {},
         0},
        {"filter strength",
         [&] {
             select(list->trackAt(1)->clipWidgets().value(0));
             ASSERT_EQ(edit->currentPanel(), edit->filterPanel());
             CKSDoubleSlider* strength = edit->filterPanel()->strengthControl();
             strength->setValue(30);
             emit strength->sliderMouseRelease();
         },
         strengthShown, 100},
        {"transition duration",
         [&] {
             select(mainRow()->transitionWidgets().value(0));
             ASSERT_EQ(edit->currentPanel(), edit->transitionPanel());
             CKSDoubleSlider* duration = edit->transitionPanel()->durationControl();
             duration->setValue(0.5);
             emit duration->sliderMouseRelease();
         },
         {},
         0},
    };

    std::vector<QByteArray> projects{projectXml()};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        const int before = manager->undoHistory().index();
        e.edit();
        ASSERT_GT(manager->undoHistory().index(), before) << "the edit recorded its step";
        ASSERT_NE(projectXml(), projects.back()) << "the edit changed the project";
        projects.push_back(projectXml());
        // Undo goes back to the project before the edit; a few edits record
        // that project once more first, a step that changes nothing.
        window->timeLineWidget()->on_btn_undo_clicked();
        while (manager->undoHistory().index() > before && projectXml() == projects.back())
            window->timeLineWidget()->on_btn_undo_clicked();
        EXPECT_EQ(projectXml().toStdString(), projects[projects.size() - 2].toStdString());
        if (e.shown) {
            EXPECT_DOUBLE_EQ(e.shown(), e.before) << "the panel shows the undone value";
        }
        while (manager->canRedo())
            window->timeLineWidget()->on_btn_redo_clicked();
        ASSERT_EQ(projectXml().toStdString(), projects.back().toStdString());
    }
    while (manager->canUndo())
        window->timeLineWidget()->on_btn_undo_clicked();
    EXPECT_EQ(projectXml().toStdString(), projects.front().toStdString());
    while (manager->canRedo())
        window->timeLineWidget()->on_btn_redo_clicked();
    EXPECT_EQ(projectXml().toStdString(), projects.back().toStdString());
}

// The curve editor writes its curve again whenever it is laid out at another
// width: the preset chosen is one step, however often the Speed tab is laid
// out after it, and one undo takes the clip back to its constant speed.
TEST_F(KSEditPanelUndoTest, APresetCurveIsOneStepWhateverTheLayoutAfterIt)
{
    CKSListWidget* presets = curvePresetsOfOneClip();
    emit qobject_cast<CKSIconItem*>(presets->itemWidget(presets->item(2)))->itemClicked();
    QCoreApplication::processEvents();
    auto* clip = static_cast<CKSVideoClip*>(timeline->getVideoTrackByIndex(1)->getClipByIndex(0));
    ASSERT_TRUE(clip->isVariableSpeed());
    EXPECT_EQ(manager->undoHistory().size(), 2);
    for (int width : {1300, 1700}) {
        window->resize(width, 900);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(manager->undoHistory().size(), 2);
    panel()->on_btn_undo_clicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->undoHistory().index(), 0);
    EXPECT_FALSE(timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->isVariableSpeed());
}

// A step restored writes the document it holds: every preset's curve, undone
// and redone, is the step the history stands at. Else the next action that
// records only a change would record a step that changes nothing and drop
// the redo steps.
TEST_F(KSEditPanelUndoTest, APresetCurveRedoneIsTheCurrentStep)
{
    CKSListWidget* presets = curvePresetsOfOneClip();
    ASSERT_GT(presets->count(), 2);
    for (int row = 2; row < presets->count(); ++row) {
        SCOPED_TRACE(testing::Message() << "preset " << row);
        emit qobject_cast<CKSIconItem*>(presets->itemWidget(presets->item(row)))->itemClicked();
        QCoreApplication::processEvents();
        panel()->on_btn_undo_clicked();
        panel()->on_btn_redo_clicked();
        QCoreApplication::processEvents();
        EXPECT_TRUE(manager->undoHistory().isCurrent(projectXml()));
    }
}

} // namespace
