#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/filter/KSFilterEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/app/panels/KSEditPanelFixture.h"
#include "tests/app/support/KSLabelText.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <limits>

namespace {

// What the engine reports of seeks and playback.
class KSPreviewRecorder : public CEkDummyStreamingContextCallback {
public:
    void onStreamingEngineStateChanged(uint32_t state) override { states.push_back(state); }
    std::vector<uint32_t> states;
};

constexpr uint32_t kPlaybackState = 3;

class KSEditPanelEditsTest : public KSEditPanelFixture {
protected:
    void SetUp() override
    {
        KSEditPanelFixture::SetUp();
        ASSERT_EQ(manager->setStreamingContextCallback(&recorder), 0);
    }
    void TearDown() override
    {
        manager->stop(0);
        KSEditPanelFixture::TearDown();
    }
    // Seeks the preview to the position and forgets what it reported.
    void parkAt(int64_t position)
    {
        ASSERT_TRUE(manager->seekTimeline(timeline, position, 1, 0));
        recorder.states.clear();
    }
    CKSClipWidget* filterItem(CKSFilter* filter)
    {
        auto* item =
            new CKSClipWidget(CKSClipWidget::EffectKind, window, CKSClipWidget::FilterSubtype);
        item->setModelObject(filter);
        item->setLabel("Tint");
        return item;
    }

    KSPreviewRecorder recorder;
};

} // namespace

// Strength 0 to 100 over the intensity: binding shows it without writing it
// back, moving writes it and refreshes the preview at the unchanged
// position, letting go and Reset record their steps.
TEST_F(KSEditPanelEditsTest, FilterStrengthEditsTheIntensity)
{
    mainTrackOf({40});
    CKSTimelineFilter* tint = timeline->addBuiltinTimelineVideoFx(0, 2 * kSecond, "Tint");
    ASSERT_NE(tint, nullptr);
    tint->setFilterIntensity(0.12345f);
    showTimeline();
    click(filterItem(tint));
    CKSDoubleSlider* strength = edit->filterPanel()->strengthControl();
    EXPECT_FLOAT_EQ(tint->getFilterIntensity(), 0.12345f) << "binding writes nothing back";

    tint->setFilterIntensity(0.35f);
    click(filterItem(tint));
    EXPECT_DOUBLE_EQ(strength->value(), 35);
    parkAt(kSecond);
    strength->setValue(80);
    EXPECT_FLOAT_EQ(tint->getFilterIntensity(), 0.8f);
    EXPECT_EQ(manager->getTimelineCurrentPosition(timeline), kSecond);
    EXPECT_TRUE(steps().isEmpty()) << "no step while dragging";
    emit strength->sliderMouseRelease();
    EXPECT_EQ(steps(), QStringList{"filter change"});

    QSignalSpy changes(edit->filterPanel(), &CKSFilterEditPanel::signalFilterParamChange);
    edit->filterPanel()->resetButton()->click();
    EXPECT_FLOAT_EQ(tint->getFilterIntensity(), 1.0f);
    edit->filterPanel()->resetButton()->click();
    EXPECT_EQ(changes.count(), 3) << "the second Reset sets nothing new but still refreshes";
    EXPECT_EQ(steps(), (QStringList{"filter change", "filter reset"}))
        << "a Reset that changes nothing records no step";
}

// The duration in seconds over the transition's microseconds: loading
// writes nothing, a move keeps the mode, the engine's floor shows on the
// next binding; ApplyAll names the cut.
TEST_F(KSEditPanelEditsTest, TransitionDurationEditsTheTransition)
{
    CKSVideoTrack* track = mainTrackOf({40, 40, 40, 40, 40});
    CKSVideoTransition* fade = track->setBuiltinTransition(3, "Fade");
    ASSERT_NE(fade, nullptr);
    fade->displayName = "Fade in and out";
    const int32_t mode = fade->getDurationMode();
    fade->setDuration(1250000, mode);
    showTimeline();
    CKSTransitionEditPanel* panel = edit->transitionPanel();
    edit->on_editTransition(fade, "ignored", 5);
    CKSDoubleSlider* duration = panel->durationControl();
    EXPECT_DOUBLE_EQ(duration->value(), 1.25);
    EXPECT_EQ(panel->findChild<QLabel*>("label_transName")->text(), "Fade in and out");
    EXPECT_EQ(fade->getDuration(), 1250000);

    QSignalSpy relayed(edit, &CKSEditPanel::signalTransitionParamChange);
    duration->setValue(2);
    EXPECT_EQ(fade->getDuration(), 2000000);
    EXPECT_EQ(fade->getDurationMode(), mode);
    EXPECT_EQ(relayed.count(), 1);
    duration->setValue(0.1);
    EXPECT_EQ(fade->getDuration(), 250000) << "the engine's floor";
    EXPECT_DOUBLE_EQ(duration->value(), 0.1);
    edit->on_editTransition(fade, "", 5);
    EXPECT_DOUBLE_EQ(duration->value(), 0.25);
    emit duration->sliderMouseRelease();
    EXPECT_EQ(steps(), QStringList{"transition change"});

    QSignalSpy applyAll(panel, &CKSTransitionEditPanel::signalTransitionApplyAll);
    panel->applyAllButton()->click();
    ASSERT_EQ(applyAll.count(), 1);
    EXPECT_EQ(applyAll.first().first().toUInt(), 3u);
    panel->clearTransition();
    panel->applyAllButton()->click();
    EXPECT_EQ(applyAll.count(), 1) << "nothing without a transition";
}

// A transition a project file made far longer than the slider reaches shows
// its own seconds, and its slider still picks a duration.
TEST_F(KSEditPanelEditsTest, AnEndlessTransitionKeepsAUsableSlider)
{
    CKSVideoTrack* track = mainTrackOf({40, 40});
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    const int64_t endless = std::numeric_limits<int64_t>::max();
    fade->setDuration(endless, fade->getDurationMode());
    showTimeline();
    edit->on_editTransition(fade, "", 5);
    CKSDoubleSlider* duration = edit->transitionPanel()->durationControl();
    EXPECT_DOUBLE_EQ(duration->value(), double(endless) / 1e6);
    EXPECT_EQ(fade->getDuration(), endless);
    auto* slider = duration->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    slider->setValue(2000);
    EXPECT_EQ(fade->getDuration(), 2000000);
}

// Material names come from the material centre: one that reads as markup
// shows as written on the transition and filter panels.
TEST_F(KSEditPanelEditsTest, MaterialNamesShowAsWritten)
{
    CKSVideoTrack* track = mainTrackOf({40, 40});
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    fade->displayName = kKSMarkupName;
    showTimeline();
    edit->on_editTransition(fade, "", 0);
    edit->filterPanel()->setFilter(nullptr, kKSMarkupName);
    for (QWidget* panel :
         std::initializer_list<QWidget*>{edit->transitionPanel(), edit->filterPanel()}) {
        auto* name = panel->findChild<QLabel*>("label_transName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), kKSMarkupName);
        EXPECT_TRUE(KSLabelShowsTextAsWritten(*name)) << panel->metaObject()->className();
    }
}

// Undo steps reach the history only while the container holds a live
// timeline: none before the first selection, none after a reset.
TEST_F(KSEditPanelEditsTest, UndoStepsNeedALiveTimeline)
{
    mainTrackOf({40});
    historyStart = manager->undoHistory().size();
    edit->onSaveCurrentOperator("early");
    EXPECT_TRUE(steps().isEmpty());
    showTimeline();

    click(mainRow()->clipWidgets().first());
    edit->onSaveCurrentOperator("clip base change");
    EXPECT_EQ(steps(), QStringList{"clip base change"});
    emit window->timeLineWidget()->signalTimelineUpdate(timeline, nullptr);
    EXPECT_EQ(edit->timeline(), nullptr);
    edit->onSaveCurrentOperator("late");
    EXPECT_EQ(steps(), QStringList{"clip base change"});
}

// The animation previews: a clip's out-animation plays its last span; the
// empty ranges make no request at all.
TEST_F(KSEditPanelEditsTest, AnimationPreviewPlaysTheAnimatedSpan)
{
    CKSVideoTrack* track = mainTrackOf({100, 40});
    showTimeline();
    click(mainRow()->clipWidgets()[1]);
    auto* clip = static_cast<CKSVideoClip*>(track->getClipByIndex(1));
    ASSERT_EQ(clip->getInPoint(), 10 * kSecond);
    clip->setPositionerEnabled(true);
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    positioner->setFloatVal("Package2 Effect In", 3500000);
    positioner->setFloatVal("Package2 Effect Out", 4000000);

    parkAt(kSecond);
    for (ANIMATIONTYPE empty : {AnimationNone, ClipAnimationNone, CaptionAnimationIn}) {
        edit->updateTimelineseek(clip, empty);
        EXPECT_EQ(std::count(recorder.states.begin(), recorder.states.end(), kPlaybackState), 0)
            << empty;
        EXPECT_EQ(manager->getTimelineCurrentPosition(timeline), kSecond) << empty;
    }
    emit edit->clipPanel()->signalClipAnimatioChange(clip, ClipAnimationOut);
    ASSERT_EQ(manager->getStreamingEngineState(), kPlaybackState);
    EXPECT_GE(manager->getTimelineCurrentPosition(timeline), 13500000);
    EXPECT_LT(manager->getTimelineCurrentPosition(timeline), 14 * kSecond);
}

// A rotation made on the player's overlay reaches the clip and its panel and
// refreshes the preview, without an undo step.
TEST_F(KSEditPanelEditsTest, OverlayRotationReachesTheClipPanel)
{
    CKSVideoTrack* track = mainTrackOf({40});
    showTimeline();
    click(mainRow()->clipWidgets().first());
    parkAt(kSecond);
    emit window->playerPanel()->signalGraphisRectRotateChange(30, RectVideoClip);
    auto* clip = static_cast<CKSVideoClip*>(track->getClipByIndex(0));
    EXPECT_DOUBLE_EQ(clip->getPositionerFx()->getFloatVal("Rotation"), 30);
    bool shown = false;
    for (auto* spin : edit->clipPanel()->findChildren<QDoubleSpinBox*>())
        shown = shown || (spin->isVisibleTo(edit->clipPanel()) && spin->value() == 30);
    EXPECT_TRUE(shown);
    EXPECT_EQ(manager->getTimelineCurrentPosition(timeline), kSecond);
    EXPECT_TRUE(steps().isEmpty());
}

// Direct edits with null objects, and a refresh sent back while the
// container itself emits a speed change, change nothing.
TEST_F(KSEditPanelEditsTest, BadInputChangesNothing)
{
    mainTrackOf({40});
    showTimeline();
    click(mainRow()->clipWidgets().first());
    QWidget* page = edit->currentPanel();
    edit->on_editVideoAudioClipClicked(nullptr);
    edit->on_editTransition(nullptr, "x", 5);
    edit->on_editFilter(nullptr, "x");
    edit->on_editCaption(nullptr);
    edit->onCaptionChange(nullptr, CaptionRotate);
    EXPECT_EQ(edit->currentPanel(), page);

    int refreshes = 0;
    QObject::connect(edit, &CKSEditPanel::signalSpeedChange, edit, [&] {
        emit window->timeLineWidget()->signalTimelineUpdate(timeline, nullptr);
        ++refreshes;
    });
    edit->onSpeedChange();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(edit->currentPanel(), page) << "the refresh was ignored";
    EXPECT_EQ(steps(), QStringList{"speed change"});
}
