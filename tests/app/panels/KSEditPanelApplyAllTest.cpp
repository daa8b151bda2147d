/*
 * Checks that "apply all" copies one item's settings to its peers and leaves the rest alone. The
 * tests build a timeline with real clips, show it in the window, and then emit a panel's signal or
 * press its button. The results are read straight back from the timeline model, so the handlers
 * have to finish within that call. Settings on the source and targets are made to differ
 * beforehand, so that a copied value can be told from one that was there already.
 */
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/panels/KSEditPanelFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Adds shortcuts to the shared fixture for reaching clips, their positioner and their tagged
// effects, and for following the toast through its life.
class KSEditPanelApplyAllTest : public KSEditPanelFixture {
protected:
    CKSVideoClip* videoClip(CKSTrack* track, int index) const
    {
        // The cast gives null when the item at this index is no video clip.
        return dynamic_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(index)));
    }
    CKSVideoClipFilter* positioner(CKSVideoClip* clip) const
    {
        // Enabling comes first so that there is a positioner to return. Even a check that only
        // reads through this helper therefore switches the positioner on in that clip.
        clip->setPositionerEnabled(true);
        return clip->getPositionerFx();
    }
    // The clip's effects as "tag value" or "-" for an untagged one.
    QStringList tagsOf(const CKSVideoClip* clip) const
    {
        // The list follows the effect order, so tests can check position as well as presence. A
        // filter tag wins if an effect carries both.
        QStringList tags;
        for (int i = 0; i < clip->fxCount(); ++i) {
            const CKSVideoClipFilter* fx = clip->getFxByIndex(i);
            if (!fx->getAttachment("TagFilter").isEmpty())
                tags << "filter " + fx->getAttachment("TagFilter");
            else if (!fx->getAttachment("TagEffect").isEmpty())
                tags << "effect " + fx->getAttachment("TagEffect");
            else
                tags << "-";
        }
        return tags;
    }
    // With key "TagFilter" this writes "TagFilter" and "TagFilterSrc", the name and the package
    // path. It returns the same effect so that a call can wrap the append.
    CKSVideoClipFilter* tag(CKSVideoClipFilter* fx, const QString& key, const QString& name,
                            const QString& src)
    {
        fx->setAttachment(key, name);
        fx->setAttachment(key + "Src", src);
        return fx;
    }
    // The toast is a child of the container, timed to go within 2.5 s. The
    // wait for it to go is longer: a loaded machine delays the event loop.
    void expectToastComesAndGoes()
    {
        // The QPointer turns null when the toast is deleted, which is what the wait at the end
        // looks for; a plain pointer would dangle.
        QPointer<CKSReminderWidget> toast = edit->findChild<CKSReminderWidget*>();
        ASSERT_FALSE(toast.isNull());
        EXPECT_NE(toast->findChild<QLabel*>()->text().indexOf("Applied to all!"), -1);
        const QTimer* timer = toast->findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_TRUE(timer->isActive());
        EXPECT_LE(timer->interval(), 2500);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 10000));
    }
};

} // namespace

// The source's transform (Scale X on both axes) and its tagged filter and
// effect go to every content clip; untagged effects stay, the background
// track is untouched, one step records it all.
TEST_F(KSEditPanelApplyAllTest, ClipApplyAllCopiesTransformAndTaggedEffects)
{
    const std::string filterId = "0badcafe-1234-4abc-8def-000000000991";
    const QString filterPackage = QString::fromStdString(EkMakeVideoFxPackage(folder, filterId));
    CKSVideoTrack* main = mainTrackOf({20, 20, 20});
    // A second content track shows that the copy reaches beyond the source's own track.
    CKSVideoTrack* upper = timeline->appendVideoTrack();
    ASSERT_NE(upper->appendClip(makeClip("upper.mp4", 2, "160x90")), nullptr);
    CKSVideoClip* source = videoClip(main, 1);
    CKSVideoClipFilter* place = positioner(source);
    // The two scales differ on purpose: the targets must end with 1.5 on both axes, while the
    // source keeps its 0.8.
    place->setFloatVal("Scale X", 1.5);
    place->setFloatVal("Scale Y", 0.8);
    place->setFloatVal("Rotation", 30);
    place->setFloatVal("Opacity", 0.5);
    const QString id = manager->installAssetPackage(filterPackage, 0);
    CKSVideoClipFilter* sourceFilter =
        tag(source->appendPackagedFx(id), "TagFilter", "Warm", filterPackage);
    sourceFilter->setFilterIntensity(0.6f);
    // The empty source path leaves apply-all no package to install for this effect, so "Glow" must
    // not turn up on any target.
    tag(source->appendBuiltinFx("Tint"), "TagEffect", "Glow", "");
    CKSVideoClip* target = videoClip(main, 0);
    // The target starts as "filter Old", "effect Older", "-". Both tagged entries must go even
    // though only a filter arrives to replace them.
    tag(target->appendBuiltinFx("Tint"), "TagFilter", "Old", "");
    tag(target->appendBuiltinFx("Tint"), "TagEffect", "Older", "");
    target->appendBuiltinFx("Tint");
    CKSVideoClip* background = videoClip(timeline->getVideoTrackByIndex(0), 0);
    // Read before applying, as the value to compare with afterwards. Track 0 is the background.
    const double backgroundScale = positioner(background)->getFloatVal("Scale X");
    showTimeline();
    click(mainRow()->clipWidgets()[1]);

    emit edit->clipPanel()->signalclipBaseApplyall(source);
    // The other two clips of the main track and the one on the upper track; the source at index 1
    // is checked separately below.
    for (CKSVideoClip* clip : {videoClip(main, 0), videoClip(main, 2), videoClip(upper, 0)}) {
        EXPECT_DOUBLE_EQ(positioner(clip)->getFloatVal("Scale X"), 1.5);
        EXPECT_DOUBLE_EQ(positioner(clip)->getFloatVal("Scale Y"), 1.5);
        EXPECT_DOUBLE_EQ(positioner(clip)->getFloatVal("Rotation"), 30);
        EXPECT_DOUBLE_EQ(positioner(clip)->getFloatVal("Opacity"), 0.5);
    }
    EXPECT_EQ(tagsOf(target), (QStringList{"-", "filter Warm"}))
        << "the effect's package path is empty: nothing installs, nothing is appended";
    EXPECT_EQ(tagsOf(videoClip(main, 2)), QStringList{"filter Warm"});
    // The untagged effect has moved from index 2 to 0 once the two tagged ones are gone, so the
    // new filter sits at 1.
    CKSVideoClipFilter* copied = target->getFxByIndex(1);
    EXPECT_FLOAT_EQ(copied->getFilterIntensity(), 0.6f);
    EXPECT_EQ(copied->getAttachment("TagFilterSrc"), filterPackage);
    // The test never set this attachment on the source; the copy must carry the id of the
    // installed package.
    EXPECT_EQ(copied->getAttachment("TagFilterUUid"), QString::fromStdString(filterId));
    EXPECT_DOUBLE_EQ(positioner(background)->getFloatVal("Scale X"), backgroundScale);
    EXPECT_DOUBLE_EQ(positioner(source)->getFloatVal("Scale Y"), 0.8);
    // Three clips changed, yet a single undo step must cover them.
    EXPECT_EQ(steps(), QStringList{"clip applyall change"});
    expectToastComesAndGoes();
}

// The transparent clips that carry captions and stickers are no clips of the
// user's: the clip panel never shows them, so a transform or filter given
// to them could not be seen or taken back there.
TEST_F(KSEditPanelApplyAllTest, ClipApplyAllPassesOverCarrierClips)
{
    const QString sticker = QString::fromStdString(
        EkMakeAnimatedStickerPackage(folder + "/packages", "11111111-2222-3333-4444-555555555555"));
    CKSVideoTrack* main = mainTrackOf({30, 30});
    showTimeline();
    // One item of each kind, a caption given by name and a sticker by its package path, so that
    // both sorts of carrier are covered.
    for (const auto& [type, path] :
         {std::pair<KSItemType, QString>{KSItemDefaultCaption, "default-caption"},
          {KSItemSticker, sticker}}) {
        SKSAssetItemInfo info;
        info.itemType = type;
        info.filePath = path;
        info.name = "carried";
        info.duration = 2 * kSecond;
        window->timeLineWidget()->addItem(&info);
    }
    std::vector<CKSVideoClip*> carriers;
    // Tracks 0 and 1 are the background and the main track, so whatever the added items created
    // starts at 2.
    for (int t = 2; t < int(timeline->videoTrackCount()); ++t)
        carriers.push_back(videoClip(timeline->getVideoTrackByIndex(unsigned(t)), 0));
    ASSERT_EQ(carriers.size(), 2u);
    // Confirms the setup: if these were ordinary clips, the checks below would say nothing about
    // carriers.
    for (CKSVideoClip* carrier : carriers)
        ASSERT_NE(carrier->carrierType, CKSVideoClip::CarriesNothing);
    CKSVideoClip* source = videoClip(main, 0);
    positioner(source)->setFloatVal("Scale X", 1.5);
    positioner(source)->setFloatVal("Trans X", 40);
    const QString filter = QString::fromStdString(
        EkMakeVideoFxPackage(folder, "0badcafe-1234-4abc-8def-000000000992"));
    tag(source->appendPackagedFx(manager->installAssetPackage(filter, 0)), "TagFilter", "Warm",
        filter);
    // Moves the starting point of steps() past the setup, so that adding the caption and the
    // sticker does not count as part of apply-all.
    historyStart = manager->undoHistory().size();

    emit edit->clipPanel()->signalclipBaseApplyall(source);
    // The ordinary clip does change, which proves that apply-all ran and that the carriers were
    // passed over rather than everything being skipped.
    EXPECT_DOUBLE_EQ(positioner(videoClip(main, 1))->getFloatVal("Scale X"), 1.5);
    EXPECT_EQ(tagsOf(videoClip(main, 1)), QStringList{"filter Warm"});
    for (CKSVideoClip* carrier : carriers) {
        SCOPED_TRACE(carrier->carrierType);
        // 1.0 and 0.0 are the untouched values; a copied transform would show as 1.5 and 40.
        EXPECT_DOUBLE_EQ(positioner(carrier)->getFloatVal("Scale X"), 1.0);
        EXPECT_DOUBLE_EQ(positioner(carrier)->getFloatVal("Trans X"), 0.0);
        EXPECT_EQ(carrier->fxCount(), 0);
    }
    EXPECT_EQ(steps(), QStringList{"clip applyall change"});
}

// The audio settings of an audio clip go to every other audio clip, and
// a source without a voice removes theirs.
TEST_F(KSEditPanelApplyAllTest, AudioApplyAllCopiesVolumeFadesAndVoice)
{
    const QString tone = QString::fromStdString(folder + "/tone.wav");
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=4 " + tone.toStdString()));
    CKSVideoTrack* main = mainTrackOf({20});
    // Source and target sit on separate audio tracks, so the copy has to cross tracks.
    CKSAudioTrack* first = timeline->appendAudioTrack();
    CKSAudioTrack* second = timeline->appendAudioTrack();
    auto* source = dynamic_cast<CKSAudioClip*>(first->appendClip(tone));
    auto* other = dynamic_cast<CKSAudioClip*>(second->appendClip(tone));
    ASSERT_TRUE(source && other);
    // Only the target gets a voice, so an empty effect list afterwards means that it was taken
    // away.
    ASSERT_NE(other->appendFx("Male Voice"), nullptr);
    source->setVolume(0.5f);
    source->setFadeInDuration(kSecond);
    showTimeline();
    // Selects the video clip to bring up the panel; the signal below names the audio clip as its
    // source itself.
    click(mainRow()->clipWidgets().first());
    QSignalSpy rebuilt(edit, &CKSEditPanel::signalapplyAll);

    emit edit->clipPanel()->audioPanel()->signalApplyAllClip(source);
    EXPECT_FLOAT_EQ(other->getVolume(), 0.5f);
    EXPECT_EQ(other->getFadeInDuration(), kSecond);
    EXPECT_EQ(other->fxCount(), 0) << "the voice is removed";
    EXPECT_FLOAT_EQ(main->getClipByIndex(0)->getVolume(), 1.0f) << "video clips keep theirs";
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(steps(), QStringList{"audio applyall change"});
    expectToastComesAndGoes();
}

// The audio settings of a video clip go to the other video clips, but a
// freeze clip stays silent: given the volume, it would play the sound of
// the file under its still picture.
TEST_F(KSEditPanelApplyAllTest, VideoAudioApplyAllLeavesFreezeClipsSilent)
{
    CKSVideoTrack* main = mainTrackOf({20, 20});
    // Freezing one second into the second clip splits it around the still. Two clips become four:
    // the source at 0, the first part at 1, the freeze at 2 and the remainder at 3.
    ASSERT_TRUE(main->insertFreezeFrameClip(1, main->getClipByIndex(1)->getInPoint() + kSecond));
    ASSERT_EQ(main->clipCount(), 4);
    CKSVideoClip* frozen = videoClip(main, 2);
    ASSERT_TRUE(frozen->isClipFreezeFrameEnabled());
    CKSVideoClip* source = videoClip(main, 0);
    source->setVolume(0.5f);
    source->setFadeInDuration(kSecond / 2);
    showTimeline();
    click(mainRow()->clipWidgets().first());

    emit edit->clipPanel()->audioPanel()->signalApplyAllClip(source);
    // Both parts of the split clip are ordinary video and take the settings.
    for (int index : {1, 3}) {
        EXPECT_FLOAT_EQ(main->getClipByIndex(unsigned(index))->getVolume(), 0.5f) << index;
        EXPECT_EQ(main->getClipByIndex(unsigned(index))->getFadeInDuration(), kSecond / 2) << index;
    }
    // Fetched again by index, so the check holds for whatever clip now stands there.
    EXPECT_FLOAT_EQ(videoClip(main, 2)->getVolume(), 0.0f);
    EXPECT_EQ(videoClip(main, 2)->getFadeInDuration(), 0);
    EXPECT_EQ(steps(), QStringList{"audio applyall change"});
}

// The transition from one cut replaces the others of its own track, each
// keeping its duration mode; cuts without one stay without.
TEST_F(KSEditPanelApplyAllTest, TransitionApplyAllReplacesTheTracksTransitions)
{
    CKSVideoTrack* main = mainTrackOf({40, 40, 40, 40, 40});
    // Five clips make cuts 0 to 3. Cut 1 is left bare to show that apply-all replaces transitions
    // but never adds one.
    for (int cut : {0, 2, 3})
        ASSERT_NE(main->setBuiltinTransition(cut, "Fade"), nullptr);
    CKSTransition* kept = main->getTransitionBySourceClipIndex(0);
    // Saved as a value because apply-all replaces the transition, after which the old pointer must
    // not be used.
    const int32_t mode0 = kept->getDurationMode();
    auto* source = dynamic_cast<CKSVideoTransition*>(main->getTransitionBySourceClipIndex(2));
    // 1500000 microseconds are 1.5 seconds. Duration and display name both mark the source, so
    // each can be recognised on the replacements.
    source->setDuration(1500000, source->getDurationMode());
    source->displayName = "Soft fade";
    showTimeline();
    click(mainRow()->clipWidgets().first());
    // Binds the transition to the panel; its button has nothing to apply until one is bound.
    edit->on_editTransition(source, "", 4);
    QSignalSpy rebuilt(edit, &CKSEditPanel::signalTransitionApplyAll);

    edit->transitionPanel()->applyAllButton()->click();
    for (int cut : {0, 3}) {
        auto* replaced =
            dynamic_cast<CKSVideoTransition*>(main->getTransitionBySourceClipIndex(cut));
        ASSERT_NE(replaced, nullptr) << cut;
        EXPECT_EQ(replaced->getDuration(), 1500000) << cut;
        EXPECT_EQ(replaced->displayName, "Soft fade") << cut;
    }
    EXPECT_EQ(main->getTransitionBySourceClipIndex(0)->getDurationMode(), mode0);
    EXPECT_EQ(main->getTransitionBySourceClipIndex(1), nullptr);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(steps(), QStringList{"transition applyall change"});
    expectToastComesAndGoes();

    // A missing source transition does nothing at all.
    edit->onTransitionApplyAll(1);
    // The first toast has been waited out, so one found here could come only from the call for the
    // bare cut 1.
    EXPECT_EQ(edit->findChild<CKSReminderWidget*>(), nullptr);
    EXPECT_EQ(rebuilt.count(), 1);
}

// A transition applied on an upper track changes that track's cuts, never
// the main track's.
TEST_F(KSEditPanelApplyAllTest, TransitionApplyAllStaysOnItsTrack)
{
    CKSVideoTrack* main = mainTrackOf({40, 40, 40});
    CKSVideoTrack* upper = timeline->appendVideoTrack();
    const QString clip = makeClip("upper.mp4", 4, "160x90");
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(upper->appendClip(clip), nullptr);
    // Both tracks have transitions at the same cut indices, so a cut number alone cannot tell
    // which track is meant.
    for (CKSVideoTrack* track : {main, upper})
        for (int cut : {0, 1})
            ASSERT_NE(track->setBuiltinTransition(cut, "Fade"), nullptr);
    auto* source = dynamic_cast<CKSVideoTransition*>(upper->getTransitionBySourceClipIndex(0));
    source->setDuration(1500000, source->getDurationMode());
    // Taken before applying, since the main track's transition must keep whatever duration it had.
    const int64_t mainDuration = main->getTransitionBySourceClipIndex(1)->getDuration();
    showTimeline();
    click(mainRow()->clipWidgets().first());
    edit->on_editTransition(source, "", 3);

    edit->transitionPanel()->applyAllButton()->click();
    // Cut 1 of the upper track takes the 1.5 seconds set on cut 0, while the main track's cut 1
    // stays as recorded.
    EXPECT_EQ(upper->getTransitionBySourceClipIndex(1)->getDuration(), 1500000);
    EXPECT_EQ(main->getTransitionBySourceClipIndex(1)->getDuration(), mainDuration);
}
