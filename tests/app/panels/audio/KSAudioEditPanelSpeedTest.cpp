#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "tests/app/panels/audio/KSAudioPanelFixture.h"
#include "tests/app/support/KSScrubbing.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

class KSAudioEditPanelSpeedTest : public KSAudioPanelFixture {
protected:
    void SetUp() override
    {
        KSAudioPanelFixture::SetUp();
        clip = addAudioClip();
        panel->setClip(clip);
        child<QPushButton>("btn_audioSpeed")->click();
        steps.clear();
    }

    CKSSlider* slider() const { return child<CKSSlider>("slider_multiple"); }
    CKSDoubleSpinBox* multiple() const { return child<CKSDoubleSpinBox>("spinBox_multiple"); }
    CKSDoubleSpinBox* customTime() const { return child<CKSDoubleSpinBox>("spinbox_time"); }

    CKSAudioClip* clip = nullptr;
};

} // namespace

// The page shows the clip's source time; a custom time applies its speed at
// once with the container's one step, and the controls follow.
TEST_F(KSAudioEditPanelSpeedTest, CustomTimeAppliesItsSpeedWithOneStep)
{
    EXPECT_EQ(child<QLabel>("label_clipTime")->text(), "12.4s");
    EXPECT_DOUBLE_EQ(customTime()->value(), 12.4);

    customTime()->setValue(6.2);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_EQ(steps, QStringList{"speed change"});
    EXPECT_DOUBLE_EQ(multiple()->value(), 2.0);
    EXPECT_EQ(slider()->value(), 400);
}

// Slider positions map onto multiples piece by piece.
TEST_F(KSAudioEditPanelSpeedTest, SliderPositionsShowTheirMultiples)
{
    const struct {
        int position;
        double multiple;
    } cases[] = {{200, 1}, {400, 2}, {600, 5}, {800, 10}, {1000, 100}, {500, 3.5}, {10, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        slider()->setValue(c.position);
        EXPECT_DOUBLE_EQ(multiple()->value(), c.multiple);
        EXPECT_NEAR(customTime()->value(), 12.4 / (c.position <= 400 ? c.position / 200.0 : c.multiple),
                    0.05);
    }
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.0f) << "moving alone writes nothing";
    EXPECT_TRUE(steps.isEmpty());
}

// Letting go of the slider records the state before, then writes the speed;
// below position 20 the box's minimum 0.1 is what applies.
TEST_F(KSAudioEditPanelSpeedTest, ReleaseRecordsTheOldStateThenTheSpeed)
{
    slider()->setValue(600);
    release(slider());
    EXPECT_FLOAT_EQ(clip->getSpeed(), 5.0f);
    EXPECT_EQ(steps, QStringList({"audio change", "speed change"}));

    steps.clear();
    slider()->setValue(10);
    EXPECT_DOUBLE_EQ(multiple()->value(), 0.1);
    release(multiple());
    EXPECT_FLOAT_EQ(clip->getSpeed(), 0.1f);
    EXPECT_EQ(steps, QStringList({"audio change", "speed change"}));
}

// A multiple typed into its box applies as a release does; leaving the box
// as it shows applies nothing, even where its one decimal rounds the speed.
TEST_F(KSAudioEditPanelSpeedTest, ATypedMultipleIsApplied)
{
    type(multiple(), "2");
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_EQ(steps, QStringList({"audio change", "speed change"}));

    steps.clear();
    clip->changeSpeed(1.25, true);
    panel->setClip(clip);
    QTest::keyClick(multiple(), Qt::Key_Return);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.25f);
    EXPECT_TRUE(steps.isEmpty());
}

// The pitch switch keeps the clip's speed and changes only whether the pitch
// follows it.
TEST_F(KSAudioEditPanelSpeedTest, ParaphoniaKeepsTheSpeed)
{
    clip->changeSpeed(2, false);
    panel->setClip(clip);
    auto* paraphonia = child<QPushButton>("btn_paraphonia");
    EXPECT_TRUE(paraphonia->isChecked());
    steps.clear();

    paraphonia->click();
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_TRUE(clip->getKeepAudioPitch());
    EXPECT_FALSE(paraphonia->property("checked").toBool());
    EXPECT_EQ(steps, QStringList({"speed change", "audio change"}));
}

// A custom time that asks for more than 100x shows 100 and the model clamps
// the clip to it.
TEST_F(KSAudioEditPanelSpeedTest, SpeedsAbove100ShowAndApply100)
{
    customTime()->setValue(0.1);
    EXPECT_DOUBLE_EQ(multiple()->value(), 100);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 100.0f);
}

// Reset on the Speed page gives speed 1 keeping the pitch, then its step.
TEST_F(KSAudioEditPanelSpeedTest, ResetGivesSpeedOneKeepingThePitch)
{
    customTime()->setValue(4);
    steps.clear();
    child<QPushButton>("btn_reSet")->click();
    EXPECT_FLOAT_EQ(clip->getSpeed(), 1.0f);
    EXPECT_TRUE(clip->getKeepAudioPitch());
    EXPECT_FALSE(child<QPushButton>("btn_paraphonia")->isChecked());
    EXPECT_EQ(slider()->value(), 200);
    EXPECT_EQ(steps, QStringList({"speed change", "audio reset change"}));
}

// A speed the model refuses (the slowed clip would end past the end of time)
// leaves the clip and the page as they were, and records no speed.
TEST_F(KSAudioEditPanelSpeedTest, ARefusedSpeedLeavesClipAndPage)
{
    const int64_t lateStart = std::numeric_limits<int64_t>::max() - 20 * kSecond;
    CKSClip* late = timeline->appendAudioTrack()->addClip(
        QString::fromStdString(folder + "/tone.wav"), lateStart, 0, 12400000);
    if (!late)
        GTEST_SKIP() << "the track takes no clip this late";
    panel->setClip(late);
    steps.clear();
    slider()->setValue(20);
    release(slider());
    EXPECT_FLOAT_EQ(late->getSpeed(), 1.0f);
    EXPECT_DOUBLE_EQ(multiple()->value(), 1.0);
    EXPECT_EQ(slider()->value(), 200);
    EXPECT_EQ(steps, QStringList{"audio change"});
}

// A multiple dragged along its box is applied when let go: the box must not
// show a speed the clip does not have.
TEST_F(KSAudioEditPanelSpeedTest, AScrubbedMultipleIsApplied)
{
    KSScrubNumberBox(multiple(), 10);
    EXPECT_DOUBLE_EQ(multiple()->value(), 2.0);
    EXPECT_FLOAT_EQ(clip->getSpeed(), 2.0f);
    EXPECT_EQ(steps, QStringList({"audio change", "speed change"}));
}

// A custom time dragged along its box is applied once, when let go: one
// gesture is one step, not one per pixel.
TEST_F(KSAudioEditPanelSpeedTest, AScrubbedCustomTimeIsOneStep)
{
    KSScrubNumberBox(customTime(), 3, 3);
    EXPECT_GT(customTime()->value(), 12.4);
    EXPECT_NEAR(clip->getSpeed(), 12.4 / customTime()->value(), 1e-4);
    EXPECT_DOUBLE_EQ(multiple()->value(), std::round(124 / customTime()->value()) / 10);
    EXPECT_EQ(steps, QStringList{"speed change"});
}
