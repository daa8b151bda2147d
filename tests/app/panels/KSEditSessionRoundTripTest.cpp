// Seeded random edit sessions through the real edit window, its timeline
// panel, edit panels and player: undoing every step gives back the project
// the session started from and redoing every step the project it reached;
// a draft saved, closed and reopened holds the same project.
//
// The documents compared are the project documents the editor writes, whole
// (the undo snapshots hold no ruler and no footage lists, and a draft file has
// no time stamp in it), but for the last decimals of speed curves: see
// KSSameProjectDocument.

#include "tests/app/panels/KSEditSessionFixture.h"

#include <random>
#include <sstream>

namespace {

constexpr int kEditsPerSession = 25;
constexpr unsigned kSeeds[] = {1, 2, 4};

class KSEditSessionRoundTripTest : public KSEditSessionFixture {
protected:
    // The session of the seed: kinds and numbers drawn up front, so that the
    // same seed runs the same edits whatever the timeline makes of them.
    std::vector<SKSSessionEdit> sessionOf(unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<SKSSessionEdit> session(kEditsPerSession);
        for (SKSSessionEdit& each : session)
            each = {int(random() % kinds().size()), uint32_t(random()), uint32_t(random())};
        return session;
    }
    // Where the session stood after an edit: the history's index, the
    // project and the rows shown.
    struct SState {
        int index;
        QByteArray project;
        std::string rows;
    };
    SState now() const { return {manager->undoHistory().index(), projectXml(), rowsShown()}; }
    // The timeline, in the model and on the rows, is as it stood.
    testing::AssertionResult standsAsIn(const SState& state) const
    {
        testing::AssertionResult same = KSSameProjectDocument(projectXml(), state.project);
        if (same && rowsShown() != state.rows)
            return testing::AssertionFailure() << "the rows show\n"
                                               << rowsShown() << "not\n"
                                               << state.rows;
        return same;
    }
    // Runs the session; after each edit the step the history stands at must
    // be the project as it is, or undo and redo would not give it back.
    // Gives where the session stood after every edit.
    std::vector<SState> runSession(const std::vector<SKSSessionEdit>& session, std::string* log)
    {
        std::vector<SState> states{now()};
        for (const SKSSessionEdit& each : session) {
            *log += describe(each) + (run(each) ? "\n" : " found nothing to edit\n");
            const QByteArray now = projectXml();
            if (!manager->undoHistory().isCurrent(now)) {
                // The step as recorded, restored by an undo and a redo.
                panel()->on_btn_undo_clicked();
                panel()->on_btn_redo_clicked();
                ADD_FAILURE() << "the last step is not the project after the edit\n"
                              << *log << KSSameProjectDocument(projectXml(), now).message();
                break;
            }
            EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, videoRowCount())
                << "the video rows counted are not those shown\n"
                << *log;
            states.push_back(this->now());
        }
        return states;
    }
    int videoRowCount() const
    {
        int rows = 0;
        for (int row = 0; row < list()->count(); ++row)
            if (const CKSTrackWidget* each = list()->trackAt(row);
                each && each->getTrackType() == Video)
                ++rows;
        return rows;
    }
    // Each row's kind and its widgets' spans: what the user sees of the model.
    std::string rowsShown() const
    {
        std::ostringstream shown;
        for (int row = 0; row < list()->count(); ++row) {
            const CKSTrackWidget* each = list()->trackAt(row);
            if (!each || each->isNullRow())
                continue;
            shown << "row " << int(each->getTrackType()) << (each->isMainTrack ? " main" : "")
                  << ":";
            for (const CKSClipWidget* clip : each->clipWidgets())
                shown << " " << clip->getInPoint() << "-" << clip->getOutPoint();
            shown << " transitions " << each->transitionWidgets().size() << "\n";
        }
        return shown.str();
    }

    // Runs the session, undoes and redoes all of it, then goes back to its
    // middle and makes the first edit of the other session that records.
    void checkUndoAndRedo(const std::vector<SKSSessionEdit>& session,
                          const std::vector<SKSSessionEdit>& after)
    {
        std::string log;
        const auto states = runSession(session, &log);
        SCOPED_TRACE(log);
        if (HasFailure())
            return;
        for (size_t i = states.size() - 1; i-- > 0;) {
            while (manager->undoHistory().index() > states[i].index)
                panel()->on_btn_undo_clicked();
            ASSERT_TRUE(standsAsIn(states[i])) << "undone to the state after edit " << i;
        }
        EXPECT_FALSE(manager->canUndo());
        for (size_t i = 1; i < states.size(); ++i) {
            while (manager->undoHistory().index() < states[i].index)
                panel()->on_btn_redo_clicked();
            ASSERT_TRUE(standsAsIn(states[i])) << "redone to the state after edit " << i;
        }
        EXPECT_FALSE(manager->canRedo());

        // Back to a middle step, then a new edit: the redo steps are gone,
        // and the new step undoes to that middle step.
        const SState& middle = states[states.size() / 2];
        while (manager->undoHistory().index() > middle.index)
            panel()->on_btn_undo_clicked();
        ASSERT_TRUE(standsAsIn(middle));
        for (const SKSSessionEdit& next : after) {
            log += "after undo: " + describe(next) + "\n";
            run(next);
            if (manager->undoHistory().index() != middle.index)
                break;
        }
        ASSERT_NE(manager->undoHistory().index(), middle.index) << "no edit recorded a step";
        EXPECT_FALSE(manager->canRedo());
        EXPECT_EQ(manager->undoHistory().size(), manager->undoHistory().index() + 1);
        EXPECT_TRUE(manager->undoHistory().isCurrent(projectXml()));
        while (manager->undoHistory().index() > middle.index)
            panel()->on_btn_undo_clicked();
        EXPECT_TRUE(standsAsIn(middle));
    }

    // Runs the session, reopens its draft, then makes the first edit of the
    // other session that records and undoes it.
    void checkReopening(const std::vector<SKSSessionEdit>& session,
                        const std::vector<SKSSessionEdit>& after)
    {
        std::string log;
        for (const SKSSessionEdit& each : session)
            log += describe(each) + (run(each) ? "\n" : " found nothing to edit\n");
        SCOPED_TRACE(log);
        const SState before = now();
        const QByteArray saved = saveCloseAndReopen();
        ASSERT_FALSE(saved.isEmpty());
        EXPECT_TRUE(standsAsIn(before));
        EXPECT_TRUE(KSSameProjectDocument(savedAgain(), saved));

        ASSERT_EQ(manager->undoHistory().size(), 1);
        EXPECT_FALSE(manager->canUndo());
        panel()->on_btn_undo_clicked();
        EXPECT_TRUE(standsAsIn(before));
        // An edit in the reopened draft undoes to the draft as it opened.
        const SState reopened = now();
        for (const SKSSessionEdit& next : after) {
            run(next);
            if (manager->canUndo())
                break;
        }
        ASSERT_TRUE(manager->canUndo());
        while (manager->canUndo())
            panel()->on_btn_undo_clicked();
        EXPECT_TRUE(standsAsIn(reopened));
    }
};

} // namespace

// Undoing every step of the session gives back the project at each earlier
// step down to the first, redoing every step gives them back up to the last;
// a new edit after some undos drops the steps after it.
TEST_F(KSEditSessionRoundTripTest, UndoAndRedoRetraceEveryStep)
{
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        if (seed != kSeeds[0]) {
            TearDown();
            SetUp();
        }
        checkUndoAndRedo(sessionOf(seed), sessionOf(seed + 1000));
        if (HasFailure())
            return;
    }
}

// After the session the draft is saved, closed and opened again: the project
// and the rows are as they were, a second save writes the same file, and the
// opened draft is where undo stops.
TEST_F(KSEditSessionRoundTripTest, AReopenedDraftHoldsTheSessionsProject)
{
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        if (seed != kSeeds[0]) {
            TearDown();
            SetUp();
        }
        checkReopening(sessionOf(seed), sessionOf(seed + 1000));
        if (HasFailure())
            return;
    }
}
