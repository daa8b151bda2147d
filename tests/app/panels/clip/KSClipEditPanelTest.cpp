#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "tests/app/panels/clip/KSClipPanelFixture.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace {

using KSClipEditPanelTest = KSClipPanelFixture;

} // namespace

// Which tabs a clip offers: an image has no sound and no speed, an audio
// clip only its sound; a video clip shows all five again and keeps the tab
// that was current.
TEST_F(KSClipEditPanelTest, TabsFollowTheKindOfClip)
{
    auto shownTabs = [this] {
        QStringList shown;
        for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
            if (!button->isHidden())
                shown << button->text();
        return shown;
    };
    auto* pages = child<QStackedWidget>("stackedWidget");

    panel->setClip(addImageClip());
    EXPECT_EQ(shownTabs(), QStringList({"Frame", "Animation", "Adjust"}));

    panel->setClip(addAudioClip());
    EXPECT_EQ(shownTabs(), QStringList{"Audio"});
    EXPECT_EQ(pages->currentWidget(), panel->audioPanel());

    panel->setClip(addVideoClip());
    EXPECT_EQ(shownTabs(), QStringList({"Frame", "Audio", "Speed", "Animation", "Adjust"}));
    EXPECT_EQ(pages->currentWidget(), panel->audioPanel());

    // A picture shown with the sound or speed page open goes to its Frame tab.
    auto tab = [this](const QString& text) {
        for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
            if (button->text() == text)
                return button;
        return static_cast<QToolButton*>(nullptr);
    };
    for (const char* hidden : {"Audio", "Speed"}) {
        panel->setClip(addVideoClip());
        tab(hidden)->click();
        panel->setClip(addImageClip());
        EXPECT_EQ(pages->currentWidget(), child<QWidget>("pageFrame")) << hidden;
        EXPECT_TRUE(tab("Frame")->isChecked()) << hidden;
    }
}

// The Base page writes the positioner relative to the crop: opacity as it
// stands, the zoom times the crop scale and the position plus the crop
// translation; showing a clip writes nothing back.
TEST_F(KSClipEditPanelTest, BaseValuesAreWrittenRelativeToTheCrop)
{
    CKSVideoClip* clip = addVideoClip();
    clip->setCropTransform(QPointF(10, -20), 2.0f);
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    positioner->setFloatVal("Scale X", 2);
    positioner->setFloatVal("Trans X", 10);
    positioner->setFloatVal("Trans Y", -20);
    panel->setClip(clip);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSlider>("slider_zoom")->value(), 1.0);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSpinBox>("spinbos_X")->value(), 0.0);
    EXPECT_TRUE(bounds.empty());

    child<CKSDoubleSlider>("slider_opacity")->setValue(0.5);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Opacity"), 0.5f);
    child<CKSDoubleSlider>("slider_zoom")->setValue(1.5);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Scale X"), 3.0f);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Scale Y"), 3.0f);
    child<CKSDoubleSpinBox>("spinbos_X")->setValue(5);
    child<CKSDoubleSpinBox>("spinbox_Y")->setValue(7);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Trans X"), 15.0f);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Trans Y"), -13.0f);
    child<CKSDoubleSlider>("slider_rotation")->setValue(90);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Rotation"), 90.0f);

    std::vector<std::pair<CKSVideoClip*, EDITOPERATION>> expected;
    for (EDITOPERATION operation : {EditOther, ClipScale, ClipTranslate, ClipTranslate, ClipRotate})
        expected.push_back({clip, operation});
    EXPECT_EQ(bounds, expected);
    EXPECT_TRUE(steps.isEmpty()) << "values set by the program record no step";
    emit child<CKSDoubleSpinBox>("spinbos_X")->endTracking();
    EXPECT_EQ(steps, QStringList{"clip base change"});
}

// The player's overlay writes its value, and the controls show it without
// announcing or recording anything; a rotation past the slider's end is
// stored as given.
TEST_F(KSClipEditPanelTest, PlayerChangesAreShownSilently)
{
    CKSVideoClip* clip = addVideoClip();
    clip->setCropTransform(QPointF(4, 6), 2.0f);
    panel->setClip(clip);
    CKSVideoClipFilter* positioner = clip->getPositionerFx();

    panel->rotationChangebyPlayPanel(400);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Rotation"), 400.0f);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSlider>("slider_rotation")->value(), 360.0);
    panel->scaleChangebyPlayPanel(3, 3);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSlider>("slider_zoom")->value(), 1.5);
    positioner->setFloatVal("Trans X", 4);
    positioner->setFloatVal("Trans Y", 6);
    panel->translationChangebyPlayPanel(CEkPointF{12, -3});
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Trans X"), 16.0f);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSpinBox>("spinbos_X")->value(), 12.0);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSpinBox>("spinbox_Y")->value(), -3.0);
    EXPECT_TRUE(bounds.empty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Rotation"), 400.0f) << "showing never writes back";
}

// The first Reset moves the hidden strength slider and so announces a
// change; a second finds every value in place, writes nothing and still
// records its step.
TEST_F(KSClipEditPanelTest, ResetReturnsToTheCropAndRecordsAlways)
{
    CKSVideoClip* clip = addVideoClip();
    clip->setCropTransform(QPointF(0, 0), 2.0f);
    panel->setClip(clip);
    auto* reset = child<QWidget>("pageFrame_Base")->findChild<QPushButton*>("btn_reset");
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_NE(std::find(bounds.begin(), bounds.end(), std::make_pair(clip, EditOther)),
              bounds.end());
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Scale X"), 2.0f);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Opacity"), 1.0f);
    EXPECT_EQ(steps, QStringList{"clip reset change"});

    bounds.clear();
    reset->click();
    EXPECT_TRUE(bounds.empty());
    EXPECT_EQ(steps, QStringList({"clip reset change", "clip reset change"}));
}

// A clip with an effect and a filter shows both rows; deleting the filter
// removes only it, hides its rows, keeps the separator for the effect,
// clears the clip widget's filter mark and records the step. The strength
// goes to the filter in hundredths.
TEST_F(KSClipEditPanelTest, EffectAndFilterRows)
{
    CKSVideoClip* clip = addVideoClip();
    CKSVideoClipFilter* effect = clip->appendBuiltinFx("Sharpen");
    CKSVideoClipFilter* filter = clip->appendBuiltinFx("Tint");
    ASSERT_TRUE(effect && filter);
    effect->setAttachment("TagEffect", "Sharp");
    filter->setAttachment("TagFilter", "Warm");
    filter->setFilterIntensity(0.6f);
    panel->setClip(clip);
    panel->show();
    EXPECT_EQ(child<QLabel>("lable_filterName")->text(), "Warm");
    EXPECT_EQ(child<QLabel>("label_effectName")->text(), "Sharp");
    EXPECT_DOUBLE_EQ(child<CKSDoubleSlider>("slider_filterStrength")->value(), 60.0);
    EXPECT_FALSE(child<QWidget>("widget_Filter")->isHidden());
    EXPECT_FALSE(child<QWidget>("widget_effect")->isHidden());
    EXPECT_FALSE(child<QWidget>("line_top")->isHidden());

    child<CKSDoubleSlider>("slider_filterStrength")->setValue(35);
    EXPECT_FLOAT_EQ(filter->getFilterIntensity(), 0.35f);
    panel->setClip(clip);
    EXPECT_DOUBLE_EQ(child<CKSDoubleSlider>("slider_filterStrength")->value(), 35.0);

    CKSVideoClipWidget clipWidget(0);
    clipWidget.effectMark = true;
    clipWidget.filterMark = true;
    CKSTrackWidget::setCurClipWidget(&clipWidget);
    child<QPushButton>("btnFilterDelete")->click();
    CKSTrackWidget::setCurClipWidget(nullptr);
    EXPECT_EQ(clip->fxCount(), 1);
    EXPECT_EQ(clip->getFxByIndex(0), effect);
    EXPECT_FALSE(clipWidget.filterMark);
    EXPECT_TRUE(clipWidget.effectMark);
    for (const char* row : {"widget_Filter", "label_filterStrengthtext", "label_filternametext",
                            "slider_filterStrength"})
        EXPECT_TRUE(child<QWidget>(row)->isHidden()) << row;
    EXPECT_FALSE(child<QWidget>("line_top")->isHidden());
    EXPECT_EQ(baseChanges, 1);
    EXPECT_EQ(steps, QStringList{"clip delete filter"});

    // Nothing left to delete: nothing removed, the step still recorded.
    child<QPushButton>("btnFilterDelete")->click();
    EXPECT_EQ(clip->fxCount(), 1);
    EXPECT_EQ(steps, QStringList({"clip delete filter", "clip delete filter"}));
}

// A clip that is gone, or the panel hidden, leaves every handler without
// effect; deleting without a clip records nothing.
TEST_F(KSClipEditPanelTest, HandlersWithoutAClipDoNothing)
{
    CKSVideoClip* clip = addVideoClip();
    panel->setClip(clip);
    panel->show();
    panel->hide();
    child<CKSDoubleSlider>("slider_opacity")->setValue(0.25);
    child<QPushButton>("btnEffectDelete")->click();
    panel->rotationChangebyPlayPanel(30);
    EXPECT_FLOAT_EQ(clip->getPositionerFx()->getFloatVal("Opacity"), 1.0f);
    EXPECT_FLOAT_EQ(clip->getPositionerFx()->getFloatVal("Rotation"), 0.0f);
    EXPECT_TRUE(bounds.empty());
    EXPECT_TRUE(steps.isEmpty());
}

// The Adjust tab hands the clip's default raw effects to the adjust panel;
// a set of adjust filters alone shows only the Adjust tab.
TEST_F(KSClipEditPanelTest, AdjustTabShowsTheDefaultRawEffects)
{
    CKSVideoClip* clip = addVideoClip();
    CKSVideoClipFilter* adjust = clip->appendBuiltinRawFx("BasicImageAdjust");
    ASSERT_NE(adjust, nullptr);
    adjust->setAttachment("default", "true");
    panel->setClip(clip);
    QToolButton* adjustTab = nullptr;
    for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
        if (button->text() == "Adjust")
            adjustTab = button;
    ASSERT_NE(adjustTab, nullptr);
    adjustTab->click();
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentWidget(), panel->adjustPanel());

    panel->setAdjustFilters({adjust}, true);
    int shown = 0;
    for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
        shown += button->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(adjustTab->isChecked());
}

// The Base page as the user sees it, with the rows of a clip's effect (its
// delete button drawn) and filter above the transform, and the Animation
// tab with its page buttons.
TEST_F(KSClipEditPanelTest, LooksOfTheBaseAndAnimationPages)
{
    CKSVideoClip* clip = addVideoClip();
    clip->appendBuiltinFx("Sharpen")->setAttachment("TagEffect", "Sharp");
    panel->resize(360, 720);
    panel->setClip(clip);
    panel->show();
    QCoreApplication::processEvents();
    KSSaveLook(panel.get(), "clip_base");
    EXPECT_TRUE(child<QWidget>("widget_effect")->isVisible());
    const QImage deleteButton = KSGrabImage(child<QPushButton>("btnEffectDelete"));
    int light = 0;
    for (int y = 0; y < deleteButton.height(); ++y)
        for (int x = 0; x < deleteButton.width(); ++x)
            light += qGray(deleteButton.pixel(x, y)) > 150;
    EXPECT_GT(light, 10) << "the effect's delete button shows its cross";
    EXPECT_FALSE(child<QWidget>("widget_Filter")->isVisible());
    EXPECT_GT(child<QWidget>("slider_opacity")->width(), 150) << "the sliders take the width";

    for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
        if (button->text() == "Animation")
            button->click();
    QCoreApplication::processEvents();
    KSSaveLook(panel.get(), "clip_animation");
    EXPECT_TRUE(child<QWidget>("btnAnimation_In")->isVisible());
    EXPECT_TRUE(child<QPushButton>("btnAnimation_In")->isChecked());
    EXPECT_LE(child<QWidget>("widget_container")->width(), panel->width())
        << "no page widens the panel";
}

// A clip without an engine clip has no positioner, and a destroyed clip is
// forgotten: controls then write, announce and record nothing.
TEST_F(KSClipEditPanelTest, ClipsWithoutPositionerOrDestroyedAreLeftAlone)
{
    CKSVideoClip* placed = addVideoClip();
    auto* detached = new CKSVideoClip(placed->currentPath.toQString(), placed->getTrack());
    ASSERT_EQ(detached->getPositionerFx(), nullptr);
    panel->setClip(detached);
    child<CKSDoubleSlider>("slider_opacity")->setValue(0.3);
    child<CKSDoubleSpinBox>("spinbos_X")->setValue(8);
    panel->scaleChangebyPlayPanel(2, 2);
    child<QPushButton>("btn_FrameBackgound")->click();
    EXPECT_TRUE(bounds.empty());

    delete detached;
    child<CKSDoubleSlider>("slider_opacity")->setValue(0.6);
    child<QPushButton>("btnEffectDelete")->click();
    EXPECT_TRUE(bounds.empty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(baseChanges, 0);
}
