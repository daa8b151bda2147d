/*
 * Checks the undo history at two levels: CKSUndoHistory alone, fed with names and documents, then
 * through the engine manager, where saveCurrentOperator records the current timeline and undo and
 * redo bring recorded ones back. The index marks the current step, stepping moves it, and
 * recording cuts off whatever lies after it. The manager tests compare the project written out at
 * each stage, so a step counts as restored when the text is the same byte for byte.
 */
#include "app/shell/history/KSUndoHistory.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The history alone: names and documents in, the same out, the index moved
// as undo and redo move it.
TEST(KSUndoHistory, RecordingAfterUndoDropsTheRedoSteps)
{
    CKSUndoHistory history;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    // A step with an empty document is refused, and the index stays at -1, its value while there
    // are no steps.
    EXPECT_FALSE(history.record("empty", {}));
    EXPECT_EQ(history.index(), -1);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(history.record(name, QByteArray("<KSProject>") + name + "</KSProject>"));
    EXPECT_EQ(history.index(), 2);
    QString name;
    QByteArray document;
    // Each call moves the index first and hands out the step it arrives at, so two calls from
    // index 2 end at index 0 with A.
    ASSERT_TRUE(history.stepBack(&name, &document));
    ASSERT_TRUE(history.stepBack(&name, &document));
    EXPECT_EQ(name, "A");
    EXPECT_EQ(document, "<KSProject>A</KSProject>");
    EXPECT_FALSE(history.stepBack(&name, &document)) << "the first step is the oldest state";
    EXPECT_EQ(history.index(), 0);

    // Recorded at index 0 of A, B, C: B and C go, D is appended, which leaves size 2 and index 1.
    ASSERT_TRUE(history.record("D", "<KSProject>D</KSProject>"));
    EXPECT_EQ(history.size(), 2);
    EXPECT_EQ(history.index(), 1);
    EXPECT_EQ(history.nameAt(0), "A");
    EXPECT_EQ(history.nameAt(1), "D");
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.stepForward(&name, &document));
    EXPECT_EQ(history.index(), 1);
}

// The current step's document is known as such, and no other step's: the
// index decides, after undo too.
TEST(KSUndoHistory, OnlyTheCurrentStepsDocumentIsCurrent)
{
    CKSUndoHistory history;
    EXPECT_FALSE(history.isCurrent("<KSProject/>")) << "an empty history holds none";
    ASSERT_TRUE(history.record("A", "<KSProject>A</KSProject>"));
    ASSERT_TRUE(history.record("B", "<KSProject>B</KSProject>"));
    EXPECT_TRUE(history.isCurrent("<KSProject>B</KSProject>"));
    EXPECT_FALSE(history.isCurrent("<KSProject>A</KSProject>"));
    QString name;
    QByteArray document;
    ASSERT_TRUE(history.stepBack(&name, &document));
    EXPECT_TRUE(history.isCurrent("<KSProject>A</KSProject>"));
    EXPECT_FALSE(history.isCurrent("<KSProject>B</KSProject>"));
}

// Snapshots of a project are stored deflated: many near-equal documents
// take a fraction of their size.
TEST(KSUndoHistory, StepsAreStoredCompressed)
{
    CKSUndoHistory history;
    QByteArray document;
    for (int i = 0; i < 200; ++i)
        document +=
            "<video path=\"/media/clip" + QByteArray::number(i % 7) + ".mp4\" volume=\"1\"/>\n";
    qint64 raw = 0;
    for (int step = 0; step < 20; ++step) {
        // The number at the end makes each snapshot different. The last one recorded ends in 19,
        // so a single step back must give the one ending in 18.
        const QByteArray snapshot = document + QByteArray::number(step);
        raw += snapshot.size();
        ASSERT_TRUE(history.record("edit", snapshot));
    }
    // Each document is 200 lines of 44 bytes plus its number, so raw is 176030 and the 20 stored
    // steps together must stay below 35206 bytes.
    EXPECT_LT(history.storedBytes() * 5, raw);
    QString name;
    QByteArray restored;
    ASSERT_TRUE(history.stepBack(&name, &restored));
    EXPECT_EQ(restored, document + "18");
}

// The engine manager's history over a real timeline.
class KSUndoStepsTest : public KSEngineManagerFixture {
protected:
    // The other arguments are the same at each call, so two snapshots differ only through the
    // timeline.
    QByteArray snapshot() const { return manager->writeProjectXml(timeline(), 0, {}, {}); }
    // Asks the manager at each call instead of keeping a pointer, so the tests follow whichever
    // timeline is current after undo or redo.
    CKSTimeline* timeline() const { return manager->currentTimeline.data(); }
};

TEST_F(KSUndoStepsTest, ANewTimelineHoldsOneStep)
{
    // The spy has to exist before the timeline does, because creating the timeline already emits
    // the signal.
    QSignalSpy recorded(manager, &CKSEngineManager::signal_saveCurrentOperation);
    ASSERT_NE(manager->createDefaultTimeline(), nullptr);
    const CKSUndoHistory& history = manager->undoHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.index(), 0);
    EXPECT_EQ(history.nameAt(0), "Create timeline");
    EXPECT_FALSE(manager->canUndo());
    EXPECT_FALSE(manager->canRedo());
    EXPECT_EQ(recorded.count(), 1);
}

// Each step restores the timeline as it was when the step was recorded,
// and names the step restored.
TEST_F(KSUndoStepsTest, UndoAndRedoRestoreTheRecordedTimelines)
{
    const QString clip = makeClip("clip.mp4", 2, "320x240");
    ASSERT_NE(manager->createDefaultTimeline(), nullptr);
    const QByteArray created = snapshot();
    CKSVideoTrack* track = timeline()->appendVideoTrack();
    ASSERT_NE(track->appendClip(clip), nullptr);
    // Called after the change, so a step holds the state its operation led to. Undoing "audio
    // change" therefore means restoring the step before it.
    manager->saveCurrentOperator("add clip");
    const QByteArray added = snapshot();
    track->getClipByIndex(0)->setVolume(0.25f);
    manager->saveCurrentOperator("audio change");
    const QByteArray quieter = snapshot();
    // If the volume did not reach the written document, the comparisons after undo and redo would
    // pass without proving anything.
    ASSERT_NE(quieter, added);

    // The name returned is that of the step arrived at, not of the operation undone.
    EXPECT_EQ(manager->undo(), "add clip");
    EXPECT_EQ(snapshot(), added);
    EXPECT_EQ(manager->undo(), "Create timeline");
    EXPECT_EQ(snapshot(), created);
    EXPECT_EQ(timeline()->videoTrackCount(), 1);
    // At either end the call returns an empty name and leaves the timeline as it is.
    EXPECT_EQ(manager->undo(), "") << "at the oldest step";
    EXPECT_EQ(snapshot(), created);
    EXPECT_TRUE(manager->canRedo());

    EXPECT_EQ(manager->redo(), "add clip");
    EXPECT_EQ(manager->redo(), "audio change");
    EXPECT_EQ(snapshot(), quieter);
    EXPECT_EQ(manager->redo(), "") << "at the newest step";
    EXPECT_EQ(snapshot(), quieter);
    EXPECT_EQ(manager->rulerDuration, 0);
}

// Recording after undo drops what could be redone; the same name twice is
// two steps.
TEST_F(KSUndoStepsTest, RecordingAfterUndoDropsTheRedoSteps)
{
    ASSERT_NE(manager->createDefaultTimeline(), nullptr);
    // With the creation step at index 0, A, B and C take indexes 1 to 3, and each adds one video
    // track to the one the timeline starts with.
    for (const char* name : {"A", "B", "C"}) {
        timeline()->appendVideoTrack();
        manager->saveCurrentOperator(name);
    }
    EXPECT_EQ(manager->undo(), "B");
    EXPECT_EQ(manager->undo(), "A");
    manager->saveCurrentOperator("D");
    manager->saveCurrentOperator("D");
    const CKSUndoHistory& history = manager->undoHistory();
    // The steps are now the creation, A, D and D: B and C were dropped by the first D, and the
    // second was not merged with it.
    ASSERT_EQ(history.size(), 4);
    EXPECT_EQ(history.nameAt(1), "A");
    EXPECT_EQ(history.nameAt(2), "D");
    EXPECT_EQ(history.nameAt(3), "D");
    EXPECT_EQ(history.index(), 3);
    EXPECT_FALSE(manager->canRedo());
    // The starting track and the one added for A. Both D steps were recorded without changing the
    // timeline.
    EXPECT_EQ(timeline()->videoTrackCount(), 2);
}

// Without a current timeline there is nothing to record.
TEST_F(KSUndoStepsTest, NothingIsRecordedWithoutATimeline)
{
    QSignalSpy recorded(manager, &CKSEngineManager::signal_saveCurrentOperation);
    manager->saveCurrentOperator("add clip");
    EXPECT_EQ(manager->undoHistory().size(), 0);
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_EQ(manager->undo(), "");
    EXPECT_EQ(manager->redo(), "");
}

} // namespace
