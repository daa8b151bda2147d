#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSHoverWidget.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QSignalSpy>

namespace {

class KSTrackWidgetMouseTest : public KSTrackWidgetFixture {
protected:
    // A clip widget's middle, in its row's coordinates.
    static QPoint middleOf(const CKSClipWidget* clip) { return clip->geometry().center(); }
};

} // namespace

// Dragged past the middle of its right neighbour, a main-row clip swaps
// with it; the release moves it in the model with one undo step.
TEST_F(KSTrackWidgetMouseTest, MainRowClipSwapsPastItsNeighbour)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 3000, 1000});
    CKSHoverWidget hover(list.get());
    row->setHoverWidget(&hover);
    QSignalSpy moved(row, &CKSTrackWidget::signalmoveMainTrackClip);
    QSignalSpy clicked(row, &CKSTrackWidget::clipClicked);
    const QPoint from = middleOf(row->clipWidgetAt(0));
    KSSendMouse(row, QEvent::MouseButtonPress, from);
    KSSendMouse(row, QEvent::MouseMove, from + QPoint(160, 0));
    EXPECT_TRUE(hover.isVisible());
    EXPECT_TRUE(hover.isGrabbed());
    KSSendMouse(row, QEvent::MouseMove, from + QPoint(320, 0));
    EXPECT_EQ(row->clipWidgetAt(0)->getInPoint(), 0);
    EXPECT_EQ(row->clipWidgetAt(1)->getInPoint(), 3000);
    KSSendMouse(row, QEvent::MouseButtonRelease, from + QPoint(320, 0));

    EXPECT_EQ(KSModelLengths(mainTrack), (QList<int64_t>{3000, 2000, 1000}));
    EXPECT_EQ(undoSteps("moveClip"), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(hover.isVisible());
    ASSERT_NE(CKSTrackWidget::curClipWidget(), nullptr);
    EXPECT_EQ(CKSTrackWidget::curClipWidget()->getInPoint(), 3000);
    EXPECT_TRUE(CKSTrackWidget::curClipWidget()->isSelected());
}

// A move the model refuses leaves the track as it was: no copy of the file
// is laid over it and nothing is recorded.
TEST_F(KSTrackWidgetMouseTest, RefusedMainRowMoveChangesNothing)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 3000, 1000});
    const QPoint from = middleOf(row->clipWidgetAt(1));
    KSSendMouse(row, QEvent::MouseButtonPress, from);
    KSSendMouse(row, QEvent::MouseMove, from + QPoint(160, 0));
    KSSendMouse(row, QEvent::MouseMove, from + QPoint(320, 0));
    ASSERT_EQ(row->indexOfClipWidget(CKSTrackWidget::curClipWidget()), 2);
    // The model changed behind the row's back: the target index is gone.
    mainTrack->removeClip(2, false);
    KSSendMouse(row, QEvent::MouseButtonRelease, from + QPoint(320, 0));

    EXPECT_EQ(KSModelLengths(mainTrack), (QList<int64_t>{2000, 3000}));
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(row->clipWidgets().size(), 2);
    // The clip dragged is current again where the model keeps it.
    ASSERT_EQ(CKSTrackWidget::curClipWidget(), row->clipWidgetAt(1));
    EXPECT_TRUE(row->clipWidgetAt(1)->isSelected());
    EXPECT_FALSE(row->clipWidgetAt(0)->isSelected());
}

// A press and release within the drag distance only clicks.
TEST_F(KSTrackWidgetMouseTest, ClickRecordsNothing)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 3000});
    QSignalSpy clicked(row, &CKSTrackWidget::clipClicked);
    QSignalSpy seek(row, &CKSTrackWidget::noClipClickedForSeek);
    const QPoint at = middleOf(row->clipWidgetAt(1));
    KSSendMouse(row, QEvent::MouseButtonPress, at);
    KSSendMouse(row, QEvent::MouseMove, at + QPoint(2, 0));
    KSSendMouse(row, QEvent::MouseButtonRelease, at + QPoint(2, 0));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<CKSClipWidget*>(), row->clipWidgetAt(1));
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(KSModelLengths(mainTrack), (QList<int64_t>{2000, 3000}));

    // A press on an empty place seeks there and leaves no current clip.
    KSSendMouse(row, QEvent::MouseButtonPress, QPoint(2000, 30));
    KSSendMouse(row, QEvent::MouseButtonRelease, QPoint(2000, 30));
    EXPECT_EQ(seek.count(), 1);
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), nullptr);

    // A release without a press is ignored.
    clicked.clear();
    KSSendMouse(row, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(clicked.count(), 0);
}

// On a free row a clip dragged next to its neighbour snaps against it and
// lands there.
TEST_F(KSTrackWidgetMouseTest, FreeRowClipSnapsToItsNeighbour)
{
    mainRowWithClips({8000});
    CKSVideoTrack* free = timeline->appendVideoTrack();
    free->addClip(media(), 0, 0, 2000 * kMsec);
    free->addClip(media(), 4000 * kMsec, 0, 2000 * kMsec);
    CKSTrackWidget* row = addRow(Video, free);
    row->rebuildClipWidgets();
    CKSClipWidget* first = row->clipWidgetAt(0);
    const QPoint from = middleOf(row->clipWidgetAt(1));
    // 155 px left the clip's start comes within 8 px of the first clip's end.
    KSDrag(row, from, from - QPoint(155, 0));
    ASSERT_EQ(free->clipCount(), 2);
    EXPECT_EQ(free->getClipByIndex(1)->getInPoint(), 2000 * kMsec);
    EXPECT_EQ(undoSteps("moveClip"), 1);
    EXPECT_EQ(row->clipWidgetAt(1)->x(), first->x() + first->width() - 20);
}

// Which rows take which clips, and where the insert line offers a new row.
TEST_F(KSTrackWidgetMouseTest, PlacementRulesAndInsertLine)
{
    CKSTrackWidget* main = mainRowWithClips({2000, 2000});
    CKSTrackWidget* effects = addRow(Effect);
    CKSTrackWidget* audio = addRow(Audio);
    CKSTrackWidget* bottom = addRow(BottomNull);
    CKSTrackWidget* top = CKSTrackWidget::s_trackWidgets.first();
    CKSClipWidget video(CKSClipWidget::VideoKind);
    CKSClipWidget sound(CKSClipWidget::AudioKind);
    CKSEffectClipWidget fx(CKSClipWidget::EffectKind, CKSClipWidget::EffectSubtypeFx);
    CKSEffectClipWidget sticker(CKSClipWidget::EffectKind, CKSClipWidget::StickerSubtype);
    for (CKSClipWidget* clip : {&video, &sound, static_cast<CKSClipWidget*>(&fx),
                                static_cast<CKSClipWidget*>(&sticker)}) {
        clip->setTimes(0, 1000, 1000);
    }
    const struct {
        CKSTrackWidget* row;
        CKSClipWidget* clip;
        int64_t start;
        bool placeable;
    } places[] = {
        {main, &video, 4000, true}, {main, &sound, 4000, false}, {main, &video, 500, false},
        {main, &fx, 4000, false},   {effects, &fx, 0, true},     {effects, &video, 0, false},
        {audio, &sound, 0, true},   {audio, &video, 0, false},   {bottom, &sound, 0, true},
        {top, &sticker, 0, true},   {top, &sound, 0, false},     {top, &fx, 0, true},
    };
    for (const auto& p : places)
        EXPECT_EQ(p.row->canPlaceClip(p.start, p.clip), p.placeable)
            << &p - places << " " << p.row->getTrackType() << " " << p.clip->getClipWidgetType()
            << " " << p.start;

    QSignalSpy line(main, &CKSTrackWidget::showInsertPosLine);
    const struct {
        CKSTrackWidget* target;
        CKSClipWidget* clip;
        QWidget* shownOver;
        InsertPosLineRegion side;
    } lines[] = {
        {main, &sound, main, BelowRow},   {main, &fx, main, AboveRow},
        {main, &sticker, main, AboveRow}, {top, &sound, main, BelowRow},
        {top, &fx, top, BelowRow},        {top, &video, main, AboveRow},
        {bottom, &video, main, AboveRow}, {bottom, &sound, bottom, AboveRow},
        {audio, &video, main, AboveRow},  {effects, &video, main, AboveRow},
        {audio, &fx, main, AboveRow},
    };
    for (const auto& l : lines) {
        CKSTrackWidget::setCurClipWidget(l.clip);
        line.clear();
        main->updateInsertPosLine(QPoint(5000, 10), l.target, false);
        ASSERT_EQ(line.count(), 1) << l.target->getTrackType() << " " << l.clip->getEffectType();
        EXPECT_EQ(line.at(0).at(0).value<QWidget*>(), l.shownOver);
        EXPECT_EQ(line.at(0).at(1).value<InsertPosLineRegion>(), l.side);
        EXPECT_TRUE(line.at(0).at(2).toBool());
        EXPECT_FALSE(l.clip->isPlaceable());
        EXPECT_EQ(main->getInsertLineTrack(), l.shownOver);
    }
    // A video clip over the main row needs no new row.
    CKSTrackWidget::setCurClipWidget(&video);
    line.clear();
    main->updateInsertPosLine(QPoint(5000, 10), main, false);
    EXPECT_EQ(line.count(), 0);
    EXPECT_TRUE(video.isPlaceable());
    CKSTrackWidget::setCurClipWidget(nullptr);
}

// A clip dragged straight up or down into another row keeps its time at
// every zoom: zoomed out, a pixel is seconds of a long project.
TEST_F(KSTrackWidgetMouseTest, AClipDraggedToAnotherRowKeepsItsTime)
{
    mainRowWithClips({60000});
    CKSVideoTrack* upperTrack = timeline->appendVideoTrack();
    upperTrack->addClip(media(), 40000 * kMsec, 0, 1000 * kMsec);
    CKSVideoTrack* lowerTrack = timeline->appendVideoTrack();
    lowerTrack->addClip(media(), 4000 * kMsec, 0, 10000 * kMsec);
    lowerTrack->addClip(media(), 20000 * kMsec, 0, 2000 * kMsec);
    CKSTrackWidget* upper = addRow(Video, upperTrack);
    CKSTrackWidget* lower = addRow(Video, lowerTrack);
    // Frames per 80 px tick: 2.7, 0.53 and 0.09 px per frame.
    const struct {
        int frames;
        CKSTrackWidget* from;
        CKSTrack* to;
        int dy;
    } drags[] = {
        {30, lower, upperTrack, -76}, {150, upper, lowerTrack, 76}, {900, lower, upperTrack, -76}};
    for (const auto& drag : drags) {
        KSSetTimelineScale(drag.frames);
        upper->rebuildClipWidgets();
        lower->rebuildClipWidgets();
        CKSClipWidget* clip = drag.from->clipWidgetAt(0);
        ASSERT_EQ(clip->getInPoint(), 4000) << drag.frames;
        const QPoint press = middleOf(clip);
        KSDrag(drag.from, press, press + QPoint(0, drag.dy));
        // The widget stands on whole pixels: its time may move by less than
        // one.
        const double msecPerPixel = drag.frames * 1000.0 / 30 / 80;
        std::vector<int64_t> starts;
        for (unsigned i = 0; i < unsigned(drag.to->clipCount()); ++i)
            starts.push_back(drag.to->getClipByIndex(i)->getInPoint() / kMsec);
        EXPECT_TRUE(std::any_of(starts.begin(), starts.end(),
                                [&](int64_t t) { return std::abs(t - 4000) <= msecPerPixel; }))
            << drag.frames << " frames per tick: " << testing::PrintToString(starts);
    }
}

// A clip carried from its row over the main row, along it past a clip at
// another speed and back leaves the main row's clips where the model has
// them, each as long as it plays: not as long as the part of its file.
TEST_F(KSTrackWidgetMouseTest, AClipCarriedOverTheMainRowLeavesItsClipsAtTheirSpeeds)
{
    for (double speed : {2.0, 0.5}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        CKSVideoTrack* upperTrack = timeline->appendVideoTrack();
        upperTrack->addClip(media(), 0, 0, 1000 * kMsec);
        CKSTrackWidget* upper = addRow(Video, upperTrack);
        upper->rebuildClipWidgets();
        CKSTrackWidget* main = mainRowWithClips({3000, 2000});
        mainTrack->getClipByIndex(0)->changeSpeed(speed, true);
        main->rebuildClipWidgets();

        // Down into the main row, along it in steps of 20 px as the mouse
        // reports them, and up again 3.75 s later.
        const QPoint from = middleOf(upper->clipWidgetAt(0));
        const QPoint inMain = upper->mapFromGlobal(main->mapToGlobal(QPoint(from.x(), 38)));
        KSSendMouse(upper, QEvent::MouseButtonPress, from);
        for (int dx = 0; dx <= 300; dx += 20)
            KSSendMouse(upper, QEvent::MouseMove, inMain + QPoint(dx, 0));
        KSSendMouse(upper, QEvent::MouseMove, from + QPoint(300, 0));
        KSSendMouse(upper, QEvent::MouseButtonRelease, from + QPoint(300, 0));

        ASSERT_EQ(main->clipWidgets().size(), 2);
        for (int i = 0; i < 2; ++i) {
            const CKSClip* clip = mainTrack->getClipByIndex(unsigned(i));
            EXPECT_EQ(main->clipWidgetAt(i)->getInPoint(), clip->getInPoint() / kMsec) << i;
            EXPECT_EQ(main->clipWidgetAt(i)->getOutPoint(), clip->getOutPoint() / kMsec) << i;
        }
        EXPECT_NEAR(upperTrack->getClipByIndex(0)->getInPoint(), 3750 * kMsec, 34 * kMsec);
        // The next speed on rows and a timeline of its own.
        TearDown();
        mediaPath.clear();
        SetUp();
    }
}

// Where a clip at another speed may be dropped on a free row goes by the
// span it plays: a slowed clip is refused where it would cover the start of
// the next clip, which the drop would overwrite, and a faster one lands
// where it fits before it.
TEST_F(KSTrackWidgetMouseTest, AClipAtAnotherSpeedDropsByTheSpanItPlays)
{
    mainRowWithClips({8000});
    // The clip from the file's first second or two, dragged to the right
    // by 3 s or 2.4 s, the next clip at 4 s: the slowed clip's 2 s reach
    // into it, the faster clip's 1 s ends before it.
    const struct {
        double speed;
        int64_t fileLength;
        int dragPixels;
        int64_t landsAt;
    } drops[] = {{0.5, 1000, 240, 0}, {2.0, 2000, 192, 2400}};
    for (const auto& drop : drops) {
        SCOPED_TRACE(testing::Message() << "speed " << drop.speed);
        CKSVideoTrack* free = timeline->appendVideoTrack();
        free->addClip(media(), 0, 0, drop.fileLength * kMsec);
        free->getClipByIndex(0)->changeSpeed(drop.speed, true);
        free->addClip(media(), 4000 * kMsec, 0, 1000 * kMsec);
        CKSTrackWidget* row = addRow(Video, free);
        row->rebuildClipWidgets();
        const int64_t span = free->getClipByIndex(0)->getOutPoint() / kMsec;

        const QPoint from = middleOf(row->clipWidgetAt(0));
        KSDrag(row, from, from + QPoint(drop.dragPixels, 0));

        ASSERT_EQ(free->clipCount(), 2);
        EXPECT_EQ(free->getClipByIndex(0)->getInPoint(), drop.landsAt * kMsec);
        EXPECT_EQ(free->getClipByIndex(1)->getInPoint(), 4000 * kMsec);
        ASSERT_EQ(row->clipWidgets().size(), 2);
        EXPECT_EQ(row->clipWidgetAt(0)->getInPoint(), drop.landsAt);
        EXPECT_EQ(row->clipWidgetAt(0)->getOutPoint(), drop.landsAt + span);
    }
}
