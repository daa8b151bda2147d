/*
 * Sends clicks on timeline items through the main edit window and checks which panel the edit area
 * then shows and what that panel holds. The cases build their tracks on the model first and call
 * showTimeline after that, because the row widgets they click come from that reload. Items without
 * a row widget here are clicked through a widget made over the model object. The edit area keeps
 * its state from one click to the next, so the order of the clicks is part of what is checked.
 */
#include "app/panels/KSBlankPanel.h"
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/panels/filter/KSFilterEditPanel.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/panels/KSEditPanelFixture.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

class KSEditPanelTest : public KSEditPanelFixture {
protected:
    // The clip panel's tabs that a user can see, by title.
    QStringList visibleClipTabs() const
    {
        QStringList titles;
        // isHidden tells whether the button itself was hidden. isVisible would also need its
        // ancestors on screen, and these cases never show the window.
        for (auto* button : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
            if (!button->isHidden())
                titles << button->text();
        return titles;
    }
};

} // namespace

// Each kind of selection shows its panel filled with the selected object.
TEST_F(KSEditPanelTest, EachSelectionShowsItsPanel)
{
    EXPECT_EQ(edit->currentPanel(), edit->blankPanel());
    EXPECT_NE(edit->blankPanel()->findChild<QLabel*>()->text().indexOf("No clip Selected"), -1);

    const EveryKind items = timelineOfEveryKind();
    CKSVideoTrack* track = items.track;
    CKSAudioTrack* audioTrack = items.audioTrack;
    CKSTrackCaption* caption = items.caption;
    // The helper's own EXPECT checks do not stop the test and do not cover this pointer, so it is
    // checked here before items are made over it.
    ASSERT_NE(caption, nullptr);
    CKSTimelineFilter* tint = items.tint;
    ASSERT_NE(tint, nullptr);
    showTimeline();

    const QList<CKSClipWidget*> clips = mainRow()->clipWidgets();
    // Three trimmed video clips and the image appended after them, so clips[3] is the image. The
    // fade is not counted here; it has its widget in transitionWidgets.
    ASSERT_EQ(clips.size(), 4);
    click(clips[0]);
    EXPECT_EQ(edit->currentPanel(), edit->clipPanel());
    EXPECT_EQ(visibleClipTabs(), (QStringList{"Frame", "Audio", "Speed", "Animation", "Adjust"}));
    EXPECT_EQ(edit->timeline(), timeline);

    click(clips[3]);
    EXPECT_EQ(edit->currentPanel(), edit->clipPanel());
    EXPECT_EQ(visibleClipTabs(), (QStringList{"Frame", "Animation", "Adjust"})) << "an image";

    // Goes back to the blank panel first. The image click left the clip panel showing, so without
    // this the check after the audio clip would pass even if the slot did nothing.
    click(nullptr);
    edit->on_editVideoAudioClipClicked(audioTrack->getClipByIndex(0));
    EXPECT_EQ(edit->currentPanel(), edit->clipPanel());

    ASSERT_FALSE(mainRow()->transitionWidgets().isEmpty());
    click(mainRow()->transitionWidgets().first());
    EXPECT_EQ(edit->currentPanel(), edit->transitionPanel());
    EXPECT_EQ(edit->transitionPanel()->transition(), track->getTransitionBySourceClipIndex(0));

    for (int subtype : {CKSClipWidget::CaptionSubtype, CKSClipWidget::RendererCaptionSubtype}) {
        click(nullptr);
        click(effectItem(subtype, caption));
        EXPECT_EQ(edit->currentPanel(), edit->captionPanel()) << subtype;
    }
    for (int subtype : {CKSClipWidget::EffectSubtypeFx, CKSClipWidget::FilterSubtype}) {
        click(nullptr);
        // The item's label differs from the effect name "Tint", so the label check below proves
        // the title comes from the clicked item.
        click(effectItem(subtype, tint, "Tint item"));
        EXPECT_EQ(edit->currentPanel(), edit->filterPanel()) << subtype;
        EXPECT_EQ(edit->filterPanel()->filter(), tint);
        EXPECT_EQ(edit->filterPanel()->findChild<QLabel*>("label_transName")->text(), "Tint item");
    }

    // Compound captions and stickers, here models without an engine object.
    CKSTrackCompoundCaption compound(0, 0, QString());
    click(effectItem(CKSClipWidget::CompoundCaptionSubtype, &compound));
    EXPECT_EQ(edit->currentPanel(), edit->compoundCaptionPanel());
    CKSTrackSticker sticker(0, 2 * kSecond, "sticker-id");
    click(effectItem(CKSClipWidget::StickerSubtype, &sticker));
    EXPECT_EQ(edit->currentPanel(), edit->stickerPanel());

    // An adjustment item opens the clip panel on its Adjust tab alone; null
    // entries of its list are left out.
    CKSClipWidget* adjust = effectItem(CKSClipWidget::AdjustSubtype, nullptr);
    adjust->filters = {tint, nullptr};
    // Brings back the full set of tabs, so that the list checked below is narrowed by the
    // adjustment item and not left over from an earlier click.
    click(clips[0]);
    click(adjust);
    EXPECT_EQ(edit->currentPanel(), edit->clipPanel());
    EXPECT_EQ(visibleClipTabs(), QStringList{"Adjust"});

    // A caption item holding something else, and subtype 3, leave the page
    // but still reset the panels.
    click(clips[0]);
    click(mainRow()->transitionWidgets().first());
    click(effectItem(CKSClipWidget::CaptionSubtype, tint));
    EXPECT_EQ(edit->currentPanel(), edit->transitionPanel());
    // Fills the transition panel again, as the click before has already reset it. The null
    // transition below is then the work of the subtype 3 click.
    click(mainRow()->transitionWidgets().first());
    click(effectItem(CKSClipWidget::SpeechCaptionSubtype, caption));
    EXPECT_EQ(edit->currentPanel(), edit->transitionPanel());
    EXPECT_EQ(edit->transitionPanel()->transition(), nullptr);
    // The reset clears the selected object but keeps the timeline.
    EXPECT_EQ(edit->timeline(), timeline);

    click(nullptr);
    EXPECT_EQ(edit->currentPanel(), edit->blankPanel());
    EXPECT_EQ(edit->currentClipWidget(), nullptr);
}

// A marker over a cut whose transition is gone shows the blank panel rather
// than a stale transition panel.
TEST_F(KSEditPanelTest, ACutWithoutItsTransitionShowsTheBlankPanel)
{
    mainTrackOf({20, 20});
    showTimeline();
    // Starts from the clip panel, so that the blank panel below is a change made by the marker.
    click(mainRow()->clipWidgets().first());
    ASSERT_EQ(edit->currentPanel(), edit->clipPanel());
    // Has the row as parent but lives on the stack: it ends with the test body, before TearDown
    // deletes the window, so Qt does not delete it a second time.
    CKSClipWidget marker(CKSClipWidget::TransitionKind, mainRow());
    marker.setTrackWidget(mainRow());
    marker.setPreClipWidget(mainRow()->clipWidgets()[0]);
    marker.setPostClipWidget(mainRow()->clipWidgets()[1]);
    click(&marker);
    EXPECT_EQ(edit->currentPanel(), edit->blankPanel());
}

// The longest transition is the whole seconds of the shorter neighbour, at
// most 5, but never less than the transition's own duration, which the
// panel shows as it is.
TEST_F(KSEditPanelTest, TransitionMaximumFollowsTheNeighbours)
{
    struct Case {
        int preTenths, postTenths, maxSeconds;
    };
    // Lengths are in tenths: 0.6 s beside 10 s has no whole second, 3.9 s beside 20 s gives 3, and
    // two clips of 30 s stop at the limit of 5.
    for (const Case& c : {Case{6, 100, 0}, Case{39, 200, 3}, Case{300, 300, 5}}) {
        SCOPED_TRACE(c.preTenths);
        CKSVideoTrack* track = mainTrackOf({c.preTenths, c.postTenths});
        CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
        ASSERT_NE(fade, nullptr);
        // Read before the click, so that the last check can tell whether filling the panel wrote
        // to the transition.
        const int64_t duration = fade->getDuration();
        showTimeline();
        click(mainRow()->transitionWidgets().first());
        ASSERT_EQ(edit->currentPanel(), edit->transitionPanel());
        auto* spin = edit->transitionPanel()->durationControl()->findChild<QDoubleSpinBox*>();
        const double seconds = double(duration) / kSecond;
        // In the first case the fade's own duration wins over 0. A spin box clamps its value to
        // its maximum, so a maximum of 0 would show 0 instead of the real duration.
        EXPECT_DOUBLE_EQ(spin->maximum(), std::max(seconds, double(c.maxSeconds)));
        EXPECT_DOUBLE_EQ(spin->value(), seconds);
        EXPECT_EQ(fade->getDuration(), duration) << "binding writes nothing";
        // Removes this round's main track, so that the next pair of lengths gets a main row of its
        // own.
        timeline->removeVideoTrack(1);
    }
}
