#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSSlider.h"
#include "app/player/controls/KSSpinBox.h"
#include "tests/app/panels/audio/KSAudioPanelFixture.h"
#include "tests/app/support/KSScrubbing.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTranslator>

namespace {

using KSAudioEditPanelTest = KSAudioPanelFixture;

// Shows the voice names in another language.
class KSVoiceTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) == "CKSAudioEditPanel" && QLatin1String(source) == "Male Voice")
            return QStringLiteral("Voix d'homme");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The gain shows as a whole percentage and the slider 100 below it; loading
// writes nothing, moving the slider writes the gain, and letting go of the
// field records "audio change" even without a change.
TEST_F(KSAudioEditPanelTest, VolumeShowsWholePercentAndWritesTheGain)
{
    CKSAudioClip* clip = addAudioClip();
    const struct {
        float gain;
        int percent;
    } cases[] = {{0.5f, 50}, {1.237f, 123}, {1.0f, 100}, {2.0f, 200}, {0.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        clip->setVolume(c.gain);
        audioChanges->clear();
        panel->setClip(clip);
        EXPECT_EQ(child<CKSSpinBox>("spinBox_volum")->value(), c.percent);
        EXPECT_EQ(child<CKSSlider>("slider_volum")->value(), c.percent - 100);
        EXPECT_EQ(audioChanges->count(), 0);
        EXPECT_FLOAT_EQ(clip->getVolume(), c.gain);
    }

    child<CKSSlider>("slider_volum")->setValue(-50);
    EXPECT_EQ(child<CKSSpinBox>("spinBox_volum")->value(), 50);
    EXPECT_FLOAT_EQ(clip->getVolume(), 0.5f);
    EXPECT_EQ(audioChanges->count(), 1);
    EXPECT_TRUE(steps.isEmpty());
    release(child<CKSSpinBox>("spinBox_volum"));
    release(child<CKSSlider>("slider_volum"));
    EXPECT_EQ(steps, QStringList({"audio change", "audio change"}));
}

// A volume or a fade typed into its field is written and recorded as a step
// of its own when the typing ends; ending it again without a change records
// nothing.
TEST_F(KSAudioEditPanelTest, ATypedVolumeOrFadeIsOneStep)
{
    CKSAudioClip* clip = addAudioClip();
    panel->setClip(clip);
    auto* volume = child<CKSSpinBox>("spinBox_volum");
    type(volume, "50");
    EXPECT_FLOAT_EQ(clip->getVolume(), 0.5f);
    EXPECT_EQ(steps, QStringList{"audio change"});
    QTest::keyClick(volume, Qt::Key_Return);
    EXPECT_EQ(steps, QStringList{"audio change"});

    steps.clear();
    auto* fadeIn = child<CKSDoubleSlider>("slider_fadeIn")->findChild<QDoubleSpinBox*>();
    type(fadeIn, "2");
    EXPECT_EQ(clip->getFadeInDuration(), 2000000);
    EXPECT_EQ(steps, QStringList{"audio change"});
    QTest::keyClick(fadeIn, Qt::Key_Return);
    EXPECT_EQ(steps, QStringList{"audio change"});
}

// A volume dragged along its field is written as it moves and recorded as
// one step when let go.
TEST_F(KSAudioEditPanelTest, AScrubbedVolumeIsOneStep)
{
    CKSAudioClip* clip = addAudioClip();
    panel->setClip(clip);
    KSScrubNumberBox(child<CKSSpinBox>("spinBox_volum"), 20);
    EXPECT_FLOAT_EQ(clip->getVolume(), 1.2f);
    EXPECT_EQ(steps, QStringList{"audio change"});
}

// Fades span 0 to 10 s in steps of 0.1 s and are written in microseconds.
TEST_F(KSAudioEditPanelTest, FadesAreWrittenInMicroseconds)
{
    CKSAudioClip* clip = addAudioClip();
    clip->setFadeOutDuration(1500000);
    panel->setClip(clip);
    auto* fadeIn = child<CKSDoubleSlider>("slider_fadeIn");
    auto* fadeOut = child<CKSDoubleSlider>("slider_fadeOut");
    EXPECT_DOUBLE_EQ(fadeOut->value(), 1.5);
    auto* field = fadeIn->findChild<QDoubleSpinBox*>();
    EXPECT_DOUBLE_EQ(field->maximum(), 10);
    EXPECT_DOUBLE_EQ(field->singleStep(), 0.1);

    field->setValue(2.5);
    fadeOut->findChild<QDoubleSpinBox*>()->setValue(2.3);
    EXPECT_EQ(clip->getFadeInDuration(), 2500000);
    EXPECT_EQ(clip->getFadeOutDuration(), 2300000);
    release(fadeIn->findChild<QSlider*>());
    EXPECT_EQ(steps, QStringList{"audio change"});
}

// A voice tile replaces the clip's voice; the current voice's tile and "none"
// on a clip without a voice write nothing.
TEST_F(KSAudioEditPanelTest, VoiceTilesReplaceTheClipsOneVoice)
{
    CKSAudioClip* clip = addAudioClip();
    ASSERT_NE(clip->appendFx("Audio Echo"), nullptr);
    panel->setClip(clip);
    EXPECT_EQ(selectedTile(), tile("Audio Echo"));

    clickTile(tile("Audio Echo"));
    EXPECT_EQ(voicesOf(clip), QStringList{"Audio Echo"});
    EXPECT_EQ(audioChanges->count(), 0);
    EXPECT_TRUE(steps.isEmpty());

    clickTile(tile("Male Voice"));
    EXPECT_EQ(voicesOf(clip), QStringList{"Male Voice"});
    EXPECT_EQ(selectedTile(), tile("Male Voice"));
    EXPECT_EQ(audioChanges->count(), 1);
    EXPECT_EQ(steps, QStringList{"audio change"});

    clickTile(tile("none"));
    EXPECT_TRUE(voicesOf(clip).isEmpty());
    clickTile(tile("none"));
    EXPECT_TRUE(voicesOf(clip).isEmpty());
    EXPECT_EQ(audioChanges->count(), 3) << "none without a voice still reports";
    EXPECT_EQ(steps, QStringList({"audio change", "audio change", "audio change"}));
}

// A voice the engine does not know appends nothing, keeps the old voice and
// puts the selection back on its tile.
TEST_F(KSAudioEditPanelTest, AnUnknownVoiceKeepsTheOldOne)
{
    CKSAudioClip* clip = addAudioClip();
    ASSERT_NE(clip->appendFx("Audio Reverb"), nullptr);
    panel->setClip(clip);
    SKSAssetItemInfo unknown;
    unknown.itemType = KSItemNone;
    unknown.name = "Robot Voice";
    CKSIconItem* stranger =
        child<CKSListWidget>("listWidget_Voice")->addIconItem(QSize(65, 85), unknown, false);
    QObject::connect(stranger, &CKSBaseItem::itemClicked, panel.get(),
                     &CKSAudioEditPanel::onAudioFxitemClicked);

    clickTile(stranger);
    EXPECT_EQ(voicesOf(clip), QStringList{"Audio Reverb"});
    EXPECT_EQ(selectedTile(), tile("Audio Reverb"));
    EXPECT_EQ(audioChanges->count(), 0);
    EXPECT_TRUE(steps.isEmpty());
}

// With a translation installed the tile shows the translation, while the
// engine gets the catalogue name and the clip's voice is found again by it.
TEST_F(KSAudioEditPanelTest, TranslatedTilesApplyTheCatalogueVoice)
{
    KSVoiceTranslator translator;
    QCoreApplication::installTranslator(&translator);
    panel = std::make_unique<CKSAudioEditPanel>();
    panel->initPanel();
    QCoreApplication::removeTranslator(&translator);
    CKSAudioClip* clip = addAudioClip();
    ASSERT_NE(clip->appendFx("Audio Echo"), nullptr);
    panel->setClip(clip);

    CKSIconItem* male = tile("Male Voice");
    ASSERT_NE(male, nullptr);
    EXPECT_EQ(male->assetInfo().displayName, "Voix d'homme");
    EXPECT_NE(male->findChild<QLabel*>("label_10px")->text().indexOf("Voix"), -1);
    clickTile(male);
    EXPECT_EQ(voicesOf(clip), QStringList{"Male Voice"});
    panel->setClip(clip);
    EXPECT_EQ(selectedTile(), male);
}

// A video clip gets volume and fades only; once the panel hides it lets the
// video clip go, while an audio clip stays bound.
TEST_F(KSAudioEditPanelTest, VideoClipsShowBaseOnlyAndHidingUnbindsThem)
{
    CKSClip* video = addVideoClip();
    CKSAudioClip* audio = addAudioClip();
    panel->show();
    panel->setClip(audio);
    EXPECT_TRUE(child<QWidget>("widget_Tab")->isVisible());
    child<QPushButton>("btn_audioSpeed")->click();
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentWidget(), child<QWidget>("page_speed"));

    panel->setClip(video);
    EXPECT_FALSE(child<QWidget>("widget_Tab")->isVisible());
    EXPECT_FALSE(child<QWidget>("listWidget_Voice")->isVisible());
    EXPECT_FALSE(child<QWidget>("label_voiceText")->isVisible());
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentWidget(), child<QWidget>("page_base"));
    clickTile(tile("Male Voice"));
    EXPECT_EQ(audioChanges->count(), 0) << "no voice on a video clip";

    panel->hide();
    child<CKSSlider>("slider_volum")->setValue(-40);
    EXPECT_FLOAT_EQ(video->getVolume(), 1.0f);
    EXPECT_EQ(audioChanges->count(), 0);

    panel->setClip(audio);
    panel->show();
    panel->hide();
    child<CKSSlider>("slider_volum")->setValue(-40);
    EXPECT_FLOAT_EQ(audio->getVolume(), 0.6f);
}

// Reset on the Base page returns volume, fades and voice to their defaults
// and records "audio reset change", even when nothing changed.
TEST_F(KSAudioEditPanelTest, BaseResetRecordsItsStepEvenAtDefaults)
{
    CKSAudioClip* clip = addAudioClip();
    panel->setClip(clip);
    child<QPushButton>("btn_reSet")->click();
    EXPECT_EQ(steps, QStringList{"audio reset change"});

    clip->setVolume(0.3f);
    clip->setFadeInDuration(2 * kSecond);
    ASSERT_NE(clip->appendFx("Monster Voice"), nullptr);
    panel->setClip(clip);
    steps.clear();
    child<QPushButton>("btn_reSet")->click();
    EXPECT_FLOAT_EQ(clip->getVolume(), 1.0f);
    EXPECT_EQ(clip->getFadeInDuration(), 0);
    EXPECT_TRUE(voicesOf(clip).isEmpty());
    EXPECT_EQ(selectedTile(), tile("none"));
    EXPECT_EQ(steps, QStringList{"audio reset change"});
}

// Apply hands the bound clip to the container; without one it stays quiet.
TEST_F(KSAudioEditPanelTest, ApplyHandsOnTheBoundClip)
{
    QVector<CKSClip*> applied;
    QObject::connect(panel.get(), &CKSAudioEditPanel::signalApplyAllClip,
                     [&](CKSClip* clip) { applied << clip; });
    child<QPushButton>("btn_apply")->click();
    EXPECT_TRUE(applied.isEmpty());
    CKSAudioClip* clip = addAudioClip();
    panel->setClip(clip);
    child<QPushButton>("btn_apply")->click();
    EXPECT_EQ(applied, QVector<CKSClip*>{clip});
}

// A clip destroyed while bound is skipped by every control.
TEST_F(KSAudioEditPanelTest, AClipDestroyedWhileBoundIsSkipped)
{
    CKSAudioClip* clip = addAudioClip();
    panel->setClip(clip);
    ASSERT_TRUE(timeline->getAudioTrackByIndex(0)->removeClip(0, false));
    child<CKSSlider>("slider_volum")->setValue(30);
    child<CKSDoubleSlider>("slider_fadeIn")->setValue(1);
    clickTile(tile("Male Voice"));
    child<QPushButton>("btn_reSet")->click();
    EXPECT_EQ(audioChanges->count(), 0);
    EXPECT_EQ(steps, QStringList{"audio reset change"});
}

// The panel as the user sees it, on both pages of an audio clip.
TEST_F(KSAudioEditPanelTest, ShowsBothPagesOfAnAudioClip)
{
    CKSAudioClip* clip = addAudioClip();
    ASSERT_NE(clip->appendFx("Female Voice"), nullptr);
    panel->resize(360, 560);
    panel->show();
    panel->setClip(clip);
    KSSaveLook(panel.get(), "audio_panel_base");
    child<QPushButton>("btn_audioSpeed")->click();
    KSSaveLook(panel.get(), "audio_panel_speed");
    EXPECT_TRUE(child<QWidget>("page_speed")->isVisible());
}
