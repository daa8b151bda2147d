#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTransition.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QSignalSpy>

namespace {

class KSClipWidgetTrimTest : public KSTrackWidgetFixture {
protected:
    enum Handle { Left, Right };

    // Presses the handle, moves the pointer by dx and releases unless told
    // not to; global positions stay fixed while the widget moves.
    static void dragHandle(CKSClipWidget* clip, Handle handle, int dx, bool release = true)
    {
        const QPoint local(handle == Right ? clip->width() - 5 : 5, 20);
        const QPoint global = clip->mapToGlobal(local);
        send(clip, QEvent::MouseButtonPress, local, global, Qt::LeftButton);
        if (dx != 0)
            send(clip, QEvent::MouseMove, local + QPoint(dx, 0), global + QPoint(dx, 0),
                 Qt::LeftButton);
        if (release)
            send(clip, QEvent::MouseButtonRelease, local + QPoint(dx, 0), global + QPoint(dx, 0),
                 Qt::NoButton);
    }

    static void send(QWidget* widget, QEvent::Type type, QPoint local, QPoint global,
                     Qt::MouseButtons held)
    {
        QMouseEvent event(type, local, global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    CKSTrackWidget* freeRow()
    {
        CKSVideoTrack* track = timeline->appendVideoTrack();
        CKSTrackWidget* row = addRow(Video, track);
        return row;
    }
};

} // namespace

// A video clip grows to its media's end and no further; the release sets
// the trim with one undo step.
TEST_F(KSClipWidgetTrimTest, RightTrimStopsAtTheMediaEnd)
{
    CKSTrackWidget* row = mainRowWithClips({2000, 1000});
    CKSClipWidget* clip = row->clipWidgetAt(0);
    QSignalSpy triming(clip, &CKSClipWidget::triming);
    QSignalSpy maintrack(row, &CKSTrackWidget::signaltrimingMaintrackClip);
    dragHandle(clip, Right, 2000);
    const int64_t end = row->clipWidgetAt(0)->sourceDuration;
    EXPECT_NEAR(end, 10000, 50);
    EXPECT_EQ(mainTrack->getClipByIndex(0)->getTrimOut(), end * kMsec);
    // The main row shifts what follows.
    EXPECT_EQ(mainTrack->getClipByIndex(1)->getInPoint(), end * kMsec);
    EXPECT_EQ(row->clipWidgetAt(1)->getInPoint(), end);
    ASSERT_EQ(triming.count(), 1);
    EXPECT_EQ(triming.at(0).at(0).toInt(), int((end - 2000) * 0.08));
    EXPECT_EQ(maintrack.count(), 1);
    EXPECT_EQ(undoSteps("trimClip"), 1);
}

// A clip at another speed than normal trims by the source it plays: the
// handles end where they were let go (80 px are a second here), and the
// media's end holds at the timeline time the speed gives it.
TEST_F(KSClipWidgetTrimTest, HandlesTrimByTheSourceAClipPlaysAtItsSpeed)
{
    const struct {
        double speed;
        int64_t trimOut, out;   // after the right handle went a second right
        int64_t trimIn, length; // after the left handle went half a second right
    } cases[] = {
        {2.0, 4000, 2000, 1000, 1500},
        {0.5, 2500, 5000, 250, 4500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        CKSTrackWidget* row = mainRowWithClips({2000, 1000});
        mainTrack->getClipByIndex(0)->changeSpeed(c.speed, false);
        row->rebuildClipWidgets();

        dragHandle(row->clipWidgetAt(0), Right, 80);
        const CKSClip* clip = mainTrack->getClipByIndex(0);
        EXPECT_EQ(clip->getTrimOut(), c.trimOut * kMsec);
        EXPECT_EQ(clip->getOutPoint(), c.out * kMsec);
        EXPECT_EQ(row->clipWidgetAt(0)->getOutPoint(), c.out);

        dragHandle(row->clipWidgetAt(0), Left, 40);
        clip = mainTrack->getClipByIndex(0);
        EXPECT_EQ(clip->getTrimIn(), c.trimIn * kMsec);
        EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), c.length * kMsec);

        dragHandle(row->clipWidgetAt(0), Right, 4000);
        clip = mainTrack->getClipByIndex(0);
        const int64_t end = row->clipWidgetAt(0)->sourceDuration;
        EXPECT_EQ(clip->getTrimOut(), end * kMsec);
        EXPECT_NEAR(double(clip->getOutPoint() / kMsec),
                    double(clip->getInPoint() / kMsec) + (end - c.trimIn) / c.speed, 1.0);
        EXPECT_EQ(row->clipWidgetAt(0)->getOutPoint(), clip->getOutPoint() / kMsec);
        delete row;
        timeline->removeVideoTrack(unsigned(timeline->videoTrackCount() - 1));
    }
}

// Images and effect items have no media end: they keep growing.
TEST_F(KSClipWidgetTrimTest, ImagesAndEffectsGrowFreely)
{
    mainRowWithClips({9000});
    const std::string png = folder + "/still.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:d=1 -frames:v 1 '" + png + "'"));
    CKSTrackWidget* row = freeRow();
    row->track()->addClip(QString::fromStdString(png), 0, 0, 2000 * kMsec);
    row->rebuildClipWidgets();
    dragHandle(row->clipWidgetAt(0), Right, 480);
    EXPECT_EQ(row->track()->getClipByIndex(0)->getOutPoint(), 8000 * kMsec);

    CKSTrackWidget* effects = addRow(Effect);
    CKSTimelineFilter* fx = timeline->addBuiltinTimelineVideoFx(0, 1000 * kMsec, "Mosaic");
    fx->uiIndex = effects->trackIndex();
    effects->rebuildClipWidgets();
    dragHandle(effects->clipWidgetAt(0), Right, 240);
    EXPECT_EQ(fx->getInPoint() + fx->getDuration(), 4000 * kMsec);
    EXPECT_EQ(undoSteps("trimClip"), 2);
}

// What a carrier clip carries spans the carrier's block after each trim at
// either handle, inwards or outwards, whatever the kind (80 px are a second
// here).
TEST_F(KSClipWidgetTrimTest, TheCarriedObjectSpansItsTrimmedBlock)
{
    mainRowWithClips({9000});
    const struct {
        Handle handle;
        int dx;
        std::pair<int64_t, int64_t> span;
    } trims[] = {
        {Left, 80, {4000, 5000}},
        {Right, 40, {4000, 5500}},
        {Left, -80, {3000, 5500}},
        {Right, -80, {3000, 4500}},
    };
    for (const int32_t kind : kKSCarrierKinds) {
        SCOPED_TRACE(kind);
        CKSTrackWidget* row = carrierRow(kind, {{3000, 5000}});
        ASSERT_EQ(row->clipWidgets().size(), 1);
        const QObject* carried = row->clipWidgetAt(0)->getModelObject();
        for (const auto& trim : trims) {
            SCOPED_TRACE(trim.dx);
            dragHandle(row->clipWidgetAt(0), trim.handle, trim.dx);
            const CKSClip* carrier = row->track()->getClipByIndex(0);
            EXPECT_EQ(std::make_pair(carrier->getInPoint() / kMsec, carrier->getOutPoint() / kMsec),
                      trim.span);
            EXPECT_EQ(KSCarriedSpan(carried), trim.span);
            ASSERT_EQ(row->clipWidgets().size(), 1);
            EXPECT_EQ(row->clipWidgetAt(0)->getModelObject(), carried);
        }
    }
}

// A block trimmed from the left before (to the needle here, or the right
// part of a split) starts its carrier inside its window; its left handle
// then moves its start like any other block's, inwards and outwards, and
// never folds the block to nothing when more was trimmed before than is
// left (80 px are a second here).
TEST_F(KSClipWidgetTrimTest, ALeftTrimMovesTheStartOfABlockTrimmedBefore)
{
    mainRowWithClips({9000});
    const struct {
        int64_t needle;
        int dx;
        std::pair<int64_t, int64_t> span;
    } trims[] = {
        {3500, 40, {4000, 5000}},
        {3500, -80, {2500, 5000}},
        {4200, 16, {4400, 5000}},
    };
    for (const int32_t kind : kKSCarrierKinds) {
        for (const auto& trim : trims) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", trimmed to " << trim.needle
                                            << " ms, dragged " << trim.dx << " px");
            CKSTrackWidget* row = carrierRow(kind, {{3000, 5000}});
            ASSERT_EQ(row->clipWidgets().size(), 1);
            const QObject* carried = row->clipWidgetAt(0)->getModelObject();
            row->clipWidgetAt(0)->trimLeftTo(trim.needle);
            ASSERT_GT(row->track()->getClipByIndex(0)->getTrimIn(), 0);
            // As the row shows it after any later edit of the timeline.
            row->rebuildClipWidgets();
            dragHandle(row->clipWidgetAt(0), Left, trim.dx);
            const CKSClip* carrier = row->track()->getClipByIndex(0);
            EXPECT_EQ(std::make_pair(carrier->getInPoint() / kMsec, carrier->getOutPoint() / kMsec),
                      trim.span);
            EXPECT_EQ(KSCarriedSpan(carried), trim.span);
            ASSERT_EQ(row->clipWidgets().size(), 1);
            EXPECT_EQ(std::make_pair(row->clipWidgetAt(0)->getInPoint(),
                                     row->clipWidgetAt(0)->getOutPoint()),
                      trim.span);
        }
    }
}

// A left trim stops at x 130 and at time 0, and a clip is never narrower
// than its handles and one pixel.
TEST_F(KSClipWidgetTrimTest, LeftTrimStopsAtTheTimeOrigin)
{
    mainRowWithClips({9000});
    CKSTrackWidget* row = freeRow();
    row->track()->addClip(media(), 500 * kMsec, 2000 * kMsec, 4000 * kMsec);
    row->rebuildClipWidgets();
    CKSClipWidget* clip = row->clipWidgetAt(0);
    dragHandle(clip, Left, -200, false);
    EXPECT_EQ(clip->x(), 130);
    EXPECT_EQ(clip->getInPoint(), 0);
    EXPECT_EQ(clip->trimIn, 1500);
    dragHandle(clip, Left, 0);
    EXPECT_EQ(row->track()->getClipByIndex(0)->getInPoint(), 0);
    EXPECT_EQ(row->track()->getClipByIndex(0)->getTrimIn(), 1500 * kMsec);

    clip = row->clipWidgetAt(0);
    const int width = clip->width();
    dragHandle(clip, Left, 1000, false);
    EXPECT_EQ(clip->width(), 21);
    EXPECT_EQ(clip->x(), 130 + width - 21);
    dragHandle(clip, Right, -1000, false);
    EXPECT_EQ(clip->width(), 21);
}

// A transition grows to twice the shorter neighbour, at most 5 s, and
// shrinks to 100 ms, centred on its cut.
TEST_F(KSClipWidgetTrimTest, TransitionsResizeWithinTheirLimits)
{
    // The engine keeps a transition at least 250 ms long.
    const struct {
        std::initializer_list<int64_t> clips;
        Handle handle;
        int64_t duration;
        int64_t kept;
    } cases[] = {
        {{800, 3000}, Right, 1600, 1600},
        {{7000, 8000}, Right, 5000, 5000},
        {{7000, 8000}, Left, 100, 250},
    };
    for (const auto& c : cases) {
        CKSTrackWidget* row = mainRowWithClips(c.clips);
        ASSERT_NE(mainTrack->setBuiltinTransition(0, "Fade"), nullptr);
        row->rebuildClipWidgets();
        ASSERT_EQ(row->transitionWidgets().size(), 1);
        CKSClipWidget* marker = row->transitionWidgets().first();
        const int64_t cut = row->clipWidgetAt(0)->getOutPoint();
        dragHandle(marker, c.handle, 1000);
        EXPECT_EQ(marker->getOutPoint() - marker->getInPoint(), c.duration);
        EXPECT_EQ(marker->getInPoint() + c.duration / 2, cut);
        EXPECT_EQ(mainTrack->getTransitionBySourceClipIndex(0)->getDuration(), c.kept * kMsec);
        delete row;
        timeline->removeVideoTrack(unsigned(timeline->videoTrackCount() - 1));
    }
}

// Handles move on the ruler's frame grid: at 8 px a frame an 11 px drag
// moves 8 px.
TEST_F(KSClipWidgetTrimTest, HandlesSnapToFrames)
{
    KSSetTimelineScale(10);
    CKSTrackWidget* row = mainRowWithClips({2000});
    CKSClipWidget* clip = row->clipWidgetAt(0);
    const int width = clip->width();
    dragHandle(clip, Right, 11, false);
    EXPECT_EQ(clip->width(), width + 8);
}

// A press on a handle opens the clip to its source for the preview; a
// release without a move puts the trims back and records nothing.
TEST_F(KSClipWidgetTrimTest, ReleaseWithoutMoveRestoresTheTrims)
{
    mainTrack = timeline->appendVideoTrack();
    mainTrack->appendClipWithTrim(media(), 3000 * kMsec, 5000 * kMsec);
    mainTrack->appendClipWithTrim(media(), 3000 * kMsec, 5000 * kMsec);
    CKSTrackWidget* row = addRow(Main, mainTrack);
    row->rebuildClipWidgets();

    CKSClipWidget* clip = row->clipWidgetAt(0);
    dragHandle(clip, Left, 0, false);
    EXPECT_EQ(mainTrack->getClipByIndex(0)->getTrimIn(), 0);
    EXPECT_EQ(mainTrack->getClipByIndex(1)->getInPoint(), 5000 * kMsec);
    send(clip, QEvent::MouseButtonRelease, QPoint(5, 20), clip->mapToGlobal(QPoint(5, 20)),
         Qt::NoButton);
    dragHandle(clip, Right, 0, false);
    EXPECT_GT(mainTrack->getClipByIndex(0)->getTrimOut(), 9000 * kMsec);
    const QPoint right(clip->width() - 5, 20);
    send(clip, QEvent::MouseButtonRelease, right, clip->mapToGlobal(right), Qt::NoButton);
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(mainTrack->getClipByIndex(i)->getTrimIn(), 3000 * kMsec);
        EXPECT_EQ(mainTrack->getClipByIndex(i)->getTrimOut(), 5000 * kMsec);
        EXPECT_EQ(mainTrack->getClipByIndex(i)->getInPoint(), i * 2000 * kMsec);
    }
    EXPECT_EQ(undoSteps(), 0);

    // A release that no press began is ignored.
    QSignalSpy moved(row->clipWidgetAt(0), &CKSClipWidget::posChanged);
    send(row->clipWidgetAt(0), QEvent::MouseButtonRelease, QPoint(5, 20), QPoint(5, 20),
         Qt::NoButton);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(undoSteps(), 0);
}
