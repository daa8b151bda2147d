#include "app/panels/clip/KSClipBackgrounds.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "tests/app/panels/clip/KSClipPanelFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace {

class KSClipEditPanelBackgroundTest : public KSClipPanelFixture {
protected:
    QComboBox* typeBox() const { return child<QComboBox>("comboBox_backgroundType"); }
    QListWidget* list(const char* name) const { return child<QListWidget>(name); }
    // Presses the item as the user does: it becomes current, then reports.
    void press(QListWidget* list, int row)
    {
        ASSERT_LT(row, list->count());
        list->setCurrentRow(row);
        emit list->itemPressed(list->item(row));
    }
    // Opens the Background page, which marks the clip's current value.
    void openBackgroundPage() { child<QPushButton>("btn_FrameBackgound")->click(); }
    static SEkColor opaque(float red, float green, float blue) { return {red, green, blue, 1.0f}; }
};

} // namespace

// Showing a clip selects the type that matches its background and marks
// its value; a colour outside the palette shows "null" and is left as it
// is, with no undo step.
TEST_F(KSClipEditPanelBackgroundTest, ShowingAClipMarksItsBackground)
{
    CKSVideoClip* clip = addVideoClip();
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    const int undoSteps = manager->undoHistory().size();

    positioner->setColorVal("Background Color", KSClipBackgroundColor("#E46459"));
    panel->setClip(clip);
    openBackgroundPage();
    EXPECT_EQ(typeBox()->currentIndex(), 1);
    EXPECT_EQ(list("listWidget_bkColor")->currentRow(), 7);
    EXPECT_EQ(child<QStackedWidget>("stackedWidget_Bk")->currentWidget()->objectName(),
              "page_bkColor");

    positioner->setColorVal("Background Color", KSClipBackgroundColor("#989898"));
    panel->setClip(clip);
    EXPECT_EQ(list("listWidget_bkColor")->currentRow(), 2) << "the first of the two swatches";

    const SEkColor black = opaque(0, 0, 0);
    positioner->setColorVal("Background Color", black);
    panel->setClip(clip);
    panel->setClip(clip);
    EXPECT_EQ(typeBox()->currentIndex(), 0);
    EXPECT_TRUE(positioner->getColorVal("Background Color").fuzzyEquals(black));
    EXPECT_EQ(baseChanges, 0);
    EXPECT_EQ(manager->undoHistory().size(), undoSteps);

    const struct {
        double radius;
        int row;
    } blurs[] = {{37.5, 2}, {12.5, 0}, {30, -1}};
    positioner->setMenuVal("Background Mode", 1);
    for (const auto& blur : blurs) {
        SCOPED_TRACE(blur.radius);
        positioner->setFloatVal("Background Blur Radius", blur.radius);
        panel->setClip(clip);
        openBackgroundPage();
        EXPECT_EQ(typeBox()->currentIndex(), 2);
        EXPECT_EQ(list("listWidget_bkBlur")->currentRow(), blur.row);
    }
    EXPECT_EQ(manager->undoHistory().size(), undoSteps);
}

// Pressing an item writes the mode and the value, records its own step,
// announces the change and clears the other lists' choice; choosing "null"
// by hand empties the background and records "set background color".
TEST_F(KSClipEditPanelBackgroundTest, PressingAnItemWritesModeAndValue)
{
    CKSVideoClip* clip = addVideoClip();
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    panel->setClip(clip);
    openBackgroundPage();

    typeBox()->setCurrentIndex(2);
    press(list("listWidget_bkBlur"), 1);
    EXPECT_EQ(positioner->getIntVal("Background Mode"), 1);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Background Blur Radius"), 25.0f);
    const QList<CKSReminderWidget*> toasts = panel->findChildren<CKSReminderWidget*>();
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.last()->findChild<QLabel*>()->text(), "Clip background changed");

    typeBox()->setCurrentIndex(1);
    press(list("listWidget_bkColor"), 7);
    EXPECT_EQ(positioner->getIntVal("Background Mode"), 0);
    EXPECT_TRUE(positioner->getColorVal("Background Color")
                    .fuzzyEquals(opaque(228 / 255.0f, 100 / 255.0f, 89 / 255.0f)));
    EXPECT_EQ(list("listWidget_bkBlur")->currentRow(), -1);

    typeBox()->setCurrentIndex(3);
    ASSERT_GT(list("listWidget_bkStyle")->count(), 0);
    press(list("listWidget_bkStyle"), 0);
    EXPECT_EQ(positioner->getIntVal("Background Mode"), 2);
    EXPECT_EQ(positioner->getStringVal("Background Image"),
              KSClipBackgroundPictures(KSClipBackgroundFolder()).first());
    EXPECT_EQ(list("listWidget_bkColor")->currentRow(), -1);

    typeBox()->setCurrentIndex(0);
    EXPECT_EQ(positioner->getIntVal("Background Mode"), 0);
    EXPECT_TRUE(positioner->getStringVal("Background Image").isEmpty());
    EXPECT_FLOAT_EQ(positioner->getColorVal("Background Color").alpha, 0.0f);
    EXPECT_EQ(recordedSteps(), QStringList({"set background blur", "set background color",
                                            "set background pic", "set background color"}));
    EXPECT_EQ(baseChanges, 4);
    EXPECT_TRUE(steps.isEmpty()) << "the page records through the engine manager itself";
}

// The picture list shows the pictures that are in the folder beside the
// program, sorted by name, with their absolute paths.
TEST_F(KSClipEditPanelBackgroundTest, PictureListShowsTheFolder)
{
    panel->setClip(addVideoClip());
    openBackgroundPage();
    typeBox()->setCurrentIndex(3);
    const QStringList pictures = KSClipBackgroundPictures(KSClipBackgroundFolder());
    ASSERT_GE(pictures.size(), 6);
    QListWidget* styles = list("listWidget_bkStyle");
    ASSERT_EQ(styles->count(), pictures.size());
    for (int row = 0; row < styles->count(); ++row)
        EXPECT_EQ(styles->item(row)->data(Qt::UserRole).toString(), pictures.at(row));
    EXPECT_TRUE(pictures.first().endsWith("/clipbackground/bk0.jpg"));
}

// Apply writes the chosen background to every other normal clip, never to
// the background track or to the carriers of stickers and captions, and
// records one step; "blur" without a chosen level writes radius 0.
TEST_F(KSClipEditPanelBackgroundTest, ApplyToAllSkipsBackgroundTrackAndCarriers)
{
    CKSVideoTrack* track = timeline->appendVideoTrack();
    CKSVideoClip* current = addVideoClip(2, "320x240", track);
    CKSVideoClip* other = addVideoClip(2, "320x240", track);
    CKSVideoClip* caption = addVideoClip(2, "320x240", timeline->appendVideoTrack());
    caption->carrierType = CKSVideoClip::CarriesCaption;
    auto* background =
        dynamic_cast<CKSVideoClip*>(timeline->getVideoTrackByIndex(0)->getClipByIndex(0));
    ASSERT_NE(background, nullptr);
    background->setPositionerEnabled(true);
    for (CKSVideoClip* clip : {current, other, caption, background})
        clip->getPositionerFx()->setColorVal("Background Color", opaque(0, 0, 1));

    panel->setClip(current);
    openBackgroundPage();
    typeBox()->setCurrentIndex(1);
    press(list("listWidget_bkColor"), 7);
    child<QPushButton>("btn_applyall_bk")->click();
    const SEkColor red = KSClipBackgroundColor("#E46459");
    EXPECT_TRUE(other->getPositionerFx()->getColorVal("Background Color").fuzzyEquals(red));
    for (CKSVideoClip* untouched : {caption, background})
        EXPECT_TRUE(untouched->getPositionerFx()
                        ->getColorVal("Background Color")
                        .fuzzyEquals(opaque(0, 0, 1)));
    EXPECT_EQ(recordedSteps().last(), "bk setting applyall");

    typeBox()->setCurrentIndex(2);
    list("listWidget_bkBlur")->setCurrentRow(-1);
    child<QPushButton>("btn_applyall_bk")->click();
    EXPECT_EQ(other->getPositionerFx()->getIntVal("Background Mode"), 1);
    EXPECT_FLOAT_EQ(other->getPositionerFx()->getFloatVal("Background Blur Radius"), 0.0f);
    EXPECT_EQ(recordedSteps().last(), "bk setting applyall");
}

// The colour page as the user sees it: each swatch is painted in its own
// colour, the chosen one among them.
TEST_F(KSClipEditPanelBackgroundTest, SwatchesShowTheirColours)
{
    CKSVideoClip* clip = addVideoClip();
    clip->getPositionerFx()->setColorVal("Background Color", KSClipBackgroundColor("#E46459"));
    panel->resize(360, 720);
    panel->setClip(clip);
    panel->show();
    openBackgroundPage();
    QListWidget* swatches = list("listWidget_bkColor");
    QCoreApplication::processEvents();
    KSSaveLook(panel.get(), "clip_background_colors");
    const QImage look = KSGrabImage(swatches->viewport());
    for (int row : {0, 4, 7}) {
        SCOPED_TRACE(row);
        const QPoint centre = swatches->visualItemRect(swatches->item(row)).center();
        EXPECT_EQ(QColor(look.pixel(centre)).name().toUpper(), KSClipBackgroundPalette().at(row));
    }
    typeBox()->setCurrentIndex(2);
    KSSaveLook(panel.get(), "clip_background_blur");
    typeBox()->setCurrentIndex(3);
    KSSaveLook(panel.get(), "clip_background_pictures");
}
