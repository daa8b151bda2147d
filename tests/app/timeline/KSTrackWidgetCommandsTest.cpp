#include "app/player/dialogs/KSReminderWidget.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

using KSTrackWidgetCommandsTest = KSTrackWidgetFixture;

QString toastText(QWidget* row)
{
    const auto* toast = row->findChild<CKSReminderWidget*>();
    const auto* label = toast ? toast->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

} // namespace

// Splits need both parts longer than 99 ms; an edge is no split at all.
TEST_F(KSTrackWidgetCommandsTest, SplitsOnlyIntoLongEnoughParts)
{
    CKSTrackWidget* row = mainRowWithClips({250, 2000});
    EXPECT_TRUE(row->splitClipAt(120));
    EXPECT_EQ(KSModelLengths(mainTrack), (QList<int64_t>{120, 130, 2000}));
    EXPECT_EQ(row->clipWidgets().size(), 3);
    EXPECT_TRUE(toastText(row).isEmpty());

    EXPECT_FALSE(row->splitClipAt(250 + 90));
    EXPECT_EQ(toastText(row), "The segment is too short to split!");
    EXPECT_EQ(mainTrack->clipCount(), 3);

    EXPECT_FALSE(row->splitClipAt(120));
    EXPECT_FALSE(row->splitClipAt(0));
    EXPECT_FALSE(row->splitClipAt(5000));
    EXPECT_EQ(mainTrack->clipCount(), 3);
}

// Freezing the current clip puts the freeze clip after the frame's time.
TEST_F(KSTrackWidgetCommandsTest, FreezesTheCurrentClip)
{
    CKSTrackWidget* row = mainRowWithClips({3000});
    EXPECT_FALSE(row->freezeCurrentClip(5000));
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
    EXPECT_TRUE(row->freezeCurrentClip(1000));
    EXPECT_EQ(KSModelLengths(mainTrack), (QList<int64_t>{1000, 4000, 2000}));
    EXPECT_EQ(row->clipWidgets().size(), 3);
    EXPECT_TRUE(
        static_cast<CKSVideoClip*>(mainTrack->getClipByIndex(1))->isClipFreezeFrameEnabled());
}

// Mirroring negates the mirror transform's horizontal scale; four rotations
// come back to the start.
TEST_F(KSTrackWidgetCommandsTest, MirrorsAndRotates)
{
    CKSTrackWidget* row = mainRowWithClips({3000});
    auto* clip = static_cast<CKSVideoClip*>(mainTrack->getClipByIndex(0));
    CKSVideoClipFilter* plain = clip->appendBuiltinRawFx("Transform 2D");
    CKSVideoClipFilter* mirror = clip->appendBuiltinRawFx("Transform 2D");
    ASSERT_TRUE(plain && mirror);
    mirror->setAttachment("forMirror", "true");
    plain->setFloatVal("Scale X", 0.5);
    mirror->setFloatVal("Scale X", 0.75);
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
    EXPECT_TRUE(row->mirrorCurrentClip());
    EXPECT_DOUBLE_EQ(mirror->getFloatVal("Scale X"), -0.75);
    EXPECT_DOUBLE_EQ(plain->getFloatVal("Scale X"), 0.5);
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
    EXPECT_TRUE(row->mirrorCurrentClip());
    EXPECT_DOUBLE_EQ(mirror->getFloatVal("Scale X"), 0.75);

    const double rotations[] = {270, 180, 90, 0};
    for (double expected : rotations) {
        CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
        EXPECT_TRUE(row->rotateCurrentClip());
        EXPECT_DOUBLE_EQ(clip->getPositionerFx()->getFloatVal("Rotation"), expected);
    }

    // Without a current clip of this row nothing happens.
    CKSTrackWidget::setCurClipWidget(nullptr);
    EXPECT_FALSE(row->mirrorCurrentClip());
    EXPECT_FALSE(row->rotateCurrentClip());
    EXPECT_FALSE(row->freezeCurrentClip(1000));
}

// The main row closes the gap a deleted clip leaves, other rows keep it; a
// video track emptied by a delete leaves the timeline.
TEST_F(KSTrackWidgetCommandsTest, DeleteClosesOrKeepsTheGap)
{
    CKSTrackWidget* row = mainRowWithClips({1000, 2000, 3000});
    QSignalSpy emptied(row, &CKSTrackWidget::removeEmptyTrack);
    QSignalSpy changed(row, &CKSTrackWidget::curEditClipChanged);
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
    row->deleteClipWidget(row->clipWidgetAt(0));
    EXPECT_EQ(mainTrack->getClipByIndex(0)->getInPoint(), 0);
    EXPECT_EQ(row->clipWidgetAt(0)->getInPoint(), 0);
    EXPECT_EQ(emptied.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    CKSVideoTrack* free = timeline->appendVideoTrack();
    free->appendClipWithTrim(media(), 0, 1000 * kMsec);
    free->appendClipWithTrim(media(), 0, 1000 * kMsec);
    CKSTrackWidget* video = addRow(Video, free);
    video->rebuildClipWidgets();
    video->deleteClipWidget(video->clipWidgetAt(0));
    ASSERT_EQ(free->clipCount(), 1);
    EXPECT_EQ(free->getClipByIndex(0)->getInPoint(), 1000 * kMsec);

    const int64_t tracks = timeline->videoTrackCount();
    video->deleteClipWidget(video->clipWidgetAt(0));
    EXPECT_EQ(timeline->videoTrackCount(), tracks - 1);
    EXPECT_EQ(video->track(), nullptr);

    // The main track stays while it is not the last clip of the timeline.
    row->deleteClipWidget(row->clipWidgetAt(0));
    EXPECT_EQ(row->track(), mainTrack);
    EXPECT_FALSE(CKSTrackWidget::timelineEmpty());
    row->deleteClipWidget(row->clipWidgetAt(0));
    EXPECT_TRUE(CKSTrackWidget::timelineEmpty());
    EXPECT_EQ(row->track(), nullptr);
}

// Deleting one block of a row of carriers takes what its carrier carries
// along, whatever the kind, and leaves the other block's; deleting the last
// one removes the row's track with all it held.
TEST_F(KSTrackWidgetCommandsTest, DeleteTakesTheCarriedObjectAlong)
{
    mainRowWithClips({9000});
    for (const int32_t kind : kKSCarrierKinds) {
        SCOPED_TRACE(kind);
        CKSTrackWidget* row = carrierRow(kind, {{1000, 2000}, {2000, 3000}});
        auto* track = static_cast<CKSVideoTrack*>(row->track());
        const auto carriedCount = [&] {
            return kind == CKSVideoClip::CarriesSticker           ? track->stickerCount()
                   : kind == CKSVideoClip::CarriesCompoundCaption ? track->compoundCaptionCount()
                                                                  : track->captionCount();
        };
        ASSERT_EQ(row->clipWidgets().size(), 2);
        ASSERT_EQ(carriedCount(), 2);

        row->deleteClipWidget(row->clipWidgetAt(0));
        EXPECT_EQ(track->clipCount(), 1);
        EXPECT_EQ(carriedCount(), 1);
        ASSERT_EQ(row->clipWidgets().size(), 1);
        const std::pair<int64_t, int64_t> kept(2000, 3000);
        EXPECT_EQ(KSCarriedSpan(row->clipWidgetAt(0)->getModelObject()), kept);

        const int64_t tracks = timeline->videoTrackCount();
        row->deleteClipWidget(row->clipWidgetAt(0));
        EXPECT_EQ(timeline->videoTrackCount(), tracks - 1);
        EXPECT_EQ(row->track(), nullptr);
        EXPECT_TRUE(row->clipWidgets().isEmpty());
    }
}

// Deleting a marker clears the transition; deleting an effect removes it.
TEST_F(KSTrackWidgetCommandsTest, DeletesMarkersAndEffects)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 2000});
    ASSERT_NE(mainTrack->setBuiltinTransition(0, "Fade"), nullptr);
    row->rebuildClipWidgets();
    ASSERT_EQ(row->transitionWidgets().size(), 1);
    row->deleteClipWidget(row->transitionWidgets().first());
    EXPECT_EQ(mainTrack->getTransitionBySourceClipIndex(0), nullptr);

    CKSTrackWidget* effects = addRow(Effect);
    CKSTimelineFilter* fx = timeline->addBuiltinTimelineVideoFx(0, 1000 * kMsec, "Mosaic");
    ASSERT_NE(fx, nullptr);
    fx->uiIndex = effects->trackIndex();
    effects->rebuildClipWidgets();
    ASSERT_EQ(effects->clipWidgets().size(), 1);
    effects->deleteClipWidget(effects->clipWidgetAt(0));
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
    EXPECT_TRUE(effects->clipWidgets().isEmpty());
}
