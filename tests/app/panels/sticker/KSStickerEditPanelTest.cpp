// The sticker panel's Edit page: transform, flip and sound of real stickers
// from the page's controls and from the player.
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "tests/app/panels/sticker/KSStickerPanelFixture.h"
#include "tests/app/support/KSScrubbing.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

class KSStickerEditPanelTest : public KSStickerPanelFixture {
protected:
    void SetUp() override
    {
        KSStickerPanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        sticker = addSticker();
        ASSERT_NE(sticker, nullptr);
        panel->setSticker(sticker);
    }
    int shownZoom() const
    {
        return widget<CKSIntSlider>("slider_StickerZoom")->findChild<QSpinBox*>()->value();
    }
    int shownRotation() const
    {
        return widget<CKSIntSlider>("slider_StickerRotate")->findChild<QSpinBox*>()->value();
    }

    CKSTrackSticker* sticker = nullptr;
};

} // namespace

// Zoom and rotation from the sliders are announced; from the player they
// are only mirrored.
TEST_F(KSStickerEditPanelTest, ZoomAndRotation)
{
    widget<CKSIntSlider>("slider_StickerZoom")->setValue(150);
    EXPECT_FLOAT_EQ(sticker->getScale(), 1.5f);
    widget<CKSIntSlider>("slider_StickerRotate")->setValue(90);
    EXPECT_FLOAT_EQ(sticker->getRotationZ(), 90.0f);
    EXPECT_EQ(operations, (QList<EDITOPERATION>{StickerScale, StickerRotate}));
    EXPECT_TRUE(steps.isEmpty()) << "recorded on release only";

    clearRecords();
    panel->rotationChangebyPlayPanel(45);
    EXPECT_FLOAT_EQ(sticker->getRotationZ(), 45.0f);
    EXPECT_EQ(shownRotation(), 45);
    panel->scaleChangebyPlayPanel(0.256f);
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.256f);
    EXPECT_EQ(shownZoom(), 25);
    panel->translationChangebyPlayPanel(CEkPointF(3, 4));
    EXPECT_DOUBLE_EQ(widget<CKSDoubleSpinBox>("spinbox_StickerX")->value(),
                     sticker->getTranslation().x());
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(steps.isEmpty());

    sticker->setScale(0.256f);
    panel->setSticker(sticker);
    EXPECT_EQ(shownZoom(), 25);
}

// A typed position moves the sticker at once but records no step: only a
// mouse-button release on a box or a slider does.
TEST_F(KSStickerEditPanelTest, TypedPositionMovesWithoutAStep)
{
    const double y = sticker->getTranslation().y();
    auto* x = widget<CKSDoubleSpinBox>("spinbox_StickerX");
    x->selectAll();
    QTest::keyClicks(x, "12.5");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(sticker->getTranslation().x(), 12.5);
    EXPECT_NEAR(sticker->getTranslation().y(), y, 0.01);
    ASSERT_FALSE(operations.isEmpty());
    EXPECT_EQ(operations.count(StickerTranslate), operations.size());
    EXPECT_TRUE(steps.isEmpty());

    const struct {
        QWidget* target;
        const char* step;
    } releases[] = {{x, "sticker change"},
                    {widget<QWidget>("slider_StickerRotate"), "sticker rotate change"},
                    {widget<QWidget>("slider_StickerZoom"), "sticker zoom change"},
                    {widget<QWidget>("slider_animationTime"), "sticker animationtime change"}};
    for (const auto& release : releases) {
        steps.clear();
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(release.target, &event);
        EXPECT_EQ(steps, QStringList{release.step}) << release.step;
    }
    steps.clear();
    emit widget<CKSIntSlider>("slider_StickerZoom")->sliderMouseRelease();
    EXPECT_EQ(steps, QStringList{"sticker zoom change"});
}

// Each flip is one "sticker change" step; the player is not told (0).
TEST_F(KSStickerEditPanelTest, FlipTwice)
{
    auto* flip = widget<QPushButton>("btn_stickerreverse");
    flip->click();
    EXPECT_TRUE(sticker->getHorizontalFlip());
    flip->click();
    EXPECT_FALSE(sticker->getHorizontalFlip());
    EXPECT_EQ(operations, (QList<EDITOPERATION>{EditOther, EditOther}));
    EXPECT_EQ(steps, (QStringList{"sticker change", "sticker change"}));
}

// The sound button shows only for a sticker with sound; checked is muted,
// and switching the sound back on plays it at full volume.
TEST_F(KSStickerEditPanelTest, SoundButtonMutesAndRestores)
{
    EXPECT_FALSE(widget<QRadioButton>("btn_stickervoice")->isVisibleTo(panel.get()));

    CKSTrackSticker* loud = addSticker(true);
    ASSERT_NE(loud, nullptr);
    ASSERT_TRUE(loud->hasAudio());
    loud->setVolumeGain(0.5f);
    panel->setSticker(loud);
    auto* voice = widget<QRadioButton>("btn_stickervoice");
    EXPECT_TRUE(voice->isVisibleTo(panel.get()));
    EXPECT_FALSE(voice->isChecked());
    KSSaveLook(panel.get(), "sticker_panel");
    voice->click();
    EXPECT_FLOAT_EQ(loud->getVolumeGain(), 0.0f);
    EXPECT_TRUE(voice->isChecked());
    voice->click();
    EXPECT_FLOAT_EQ(loud->getVolumeGain(), 1.0f);
    EXPECT_EQ(steps, (QStringList{"sticker change", "sticker change"}));
}

// Binding refills the page from the sticker without a signal or a step.
TEST_F(KSStickerEditPanelTest, BindingAgainRefillsSilently)
{
    sticker->setRotationZ(30);
    sticker->setHorizontalFlip(true);
    panel->setSticker(sticker);
    EXPECT_EQ(shownRotation(), 30);
    EXPECT_TRUE(widget<QPushButton>("btn_stickerreverse")->isChecked());
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(animationChanges.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}

// Once the sticker is destroyed every handler is a no-op.
TEST_F(KSStickerEditPanelTest, GoneStickerChangesNothing)
{
    auto* doomed = new CKSTrackSticker(0, kSecond, "gone");
    panel->setSticker(doomed);
    delete doomed;
    widget<CKSIntSlider>("slider_StickerRotate")->setValue(120);
    widget<QPushButton>("btn_stickerreverse")->click();
    widget<CKSDoubleSpinBox>("spinbox_StickerX")->setValue(40);
    panel->rotationChangebyPlayPanel(10);
    panel->scaleChangebyPlayPanel(2);
    panel->translationChangebyPlayPanel(CEkPointF(1, 1));
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FLOAT_EQ(sticker->getRotationZ(), 0.0f);
}

// Dragging along a position box moves the sticker and, let go, records
// the move as one step, as the caption's and the clip's boxes do.
TEST_F(KSStickerEditPanelTest, ScrubbedPositionIsOneStep)
{
    for (const char* name : {"spinbox_StickerX", "spinbox_StickerY"}) {
        SCOPED_TRACE(name);
        steps.clear();
        const QPointF before = sticker->getTranslation();
        KSScrubNumberBox(widget<CKSDoubleSpinBox>(name), 30);
        EXPECT_NE(sticker->getTranslation(), before);
        EXPECT_EQ(steps, QStringList{"sticker change"});
    }
}
