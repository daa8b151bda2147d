/*
 * Drives the edit window through synthetic mouse events on its title bar and checks where it ends
 * up: maximised at the top, docked to a half at the sides, or left where the drag put it. Whether
 * it is snapped, and the place it will return to, are read from the dynamic properties autoRect
 * and oldRect. Other tests cover the dimming cover, the hand-over between the two players in full
 * screen, and the dialogs opened by menu actions. Geometry is awaited rather than read at once,
 * because the window system may apply it later.
 */
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSPolicyDialog.h"
#include "app/shell/KSVersionUpdateDialog.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/shell/KSMainEditWindowFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

namespace {

class KSMainEditWindowPlacementTest : public KSMainEditWindowFixture {
protected:
    void SetUp() override
    {
        KSMainEditWindowFixture::SetUp();
        // The window maximises itself shortly after it is made.
        QTest::qWait(150);
        // A maximised window does not keep a geometry given by hand, so it has to be normal before
        // setGeometry is called.
        window->showNormal();
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        // On a screen that starts at (0, 0) this leaves 20 pixels free left and right, 30 above
        // and 10 below, so no edge of the window touches the screen's.
        setGeometry(QRect(20, 30, screen.width() - 40, screen.height() - 40));
    }
    void setGeometry(const QRect& rect)
    {
        // Every expected rectangle in these tests starts from an exact geometry, so a size the
        // window refuses, such as one below its minimum, is reported here and not as a puzzling
        // failure later.
        window->setGeometry(rect);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry() == rect; }, 2000));
    }
    void send(QEvent::Type type, const QPoint& global, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* bar = window->titleBar();
        // The local point is worked out afresh for each event, since the window, and the bar with
        // it, may have moved since the last one.
        const QPointF local = bar->mapFromGlobal(global);
        // Moves hold the button, as during a drag: the toolkit drops moves
        // without one on a widget that does not track the mouse.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        // A move is caused by no button and only reports those held; a press or release names the
        // button that changed.
        QMouseEvent event(type, local, local, global,
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        // The bar handles the event before sendEvent returns; processing events afterwards lets
        // the posted results of it, such as a new geometry, be delivered.
        QApplication::sendEvent(bar, &event);
        QApplication::processEvents();
    }
    // Presses the title bar near its left end, moves there and releases.
    void drag(const QPoint& to)
    {
        // The cursor grips the bar 100 pixels right and 20 down from its corner, so the window's
        // top left is expected at the cursor minus (100, 20) throughout.
        send(QEvent::MouseButtonPress, window->titleBar()->mapToGlobal(QPoint(100, 20)));
        send(QEvent::MouseMove, to);
        send(QEvent::MouseButtonRelease, to);
    }
    bool snapped() const { return window->property("autoRect").toBool(); }
    QRect oldRect() const { return window->property("oldRect").toRect(); }
    bool settlesAt(const QRect& rect)
    {
        return QTest::qWaitFor([&] { return window->geometry() == rect; }, 2000);
    }

    QRect screen;
};

TEST_F(KSMainEditWindowPlacementTest, ATopReleaseMaximisesAndTheNextMoveRestores)
{
    const QRect before = window->geometry();
    // The window follows the cursor and, released at y 0, maximises.
    send(QEvent::MouseButtonPress, window->titleBar()->mapToGlobal(QPoint(100, 20)));
    // With the grip at (100, 20), the cursor at (130, 25) puts the top left corner at (30, 5).
    send(QEvent::MouseMove, QPoint(130, 25));
    const QRect moved(QPoint(130 - 100, 25 - 20), before.size());
    EXPECT_TRUE(settlesAt(moved));
    // Following the cursor alone would put the corner at (50, -20), with the title bar out of
    // reach; the place remembered is (50, 0).
    send(QEvent::MouseMove, QPoint(150, 0));
    send(QEvent::MouseButtonRelease, QPoint(150, 0));
    EXPECT_TRUE(snapped());
    // The place to come back to keeps the title bar on the screen.
    EXPECT_EQ(oldRect(), QRect(QPoint(150 - 100, 0), before.size()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 2000));

    // A release without a move changes nothing.
    send(QEvent::MouseButtonPress, QPoint(400, 20));
    // After a drag, x 5 would be close enough to the left edge to dock, so this shows that the
    // release counts only if a move came before it.
    send(QEvent::MouseButtonRelease, QPoint(5, 300));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(oldRect(), QRect(QPoint(50, 0), before.size()));

    // The first move gives the old place back; the next ones follow.
    send(QEvent::MouseButtonPress, QPoint(400, 20));
    send(QEvent::MouseMove, QPoint(420, 30));
    EXPECT_FALSE(snapped());
    EXPECT_TRUE(settlesAt(oldRect()));
    EXPECT_FALSE(window->isMaximized());
    send(QEvent::MouseMove, QPoint(410, 30));
    // The grip is still the one taken in the maximised window, (400, 20), so the corner goes to
    // (10, 10). Counting from the restored place at (50, 0) would give (40, 0) instead.
    EXPECT_TRUE(settlesAt(QRect(QPoint(410 - 400, 30 - 20), before.size())));
    send(QEvent::MouseButtonRelease, QPoint(410, 30));
    EXPECT_FALSE(snapped());
}

// Near the left and right edges the window docks to that half of the
// screen, although its usual minimum size is nearly the whole screen;
// ten pixels from the right edge it stays where the drag left it.
TEST_F(KSMainEditWindowPlacementTest, SideReleasesDockToHalvesAndRestoreTheMinimum)
{
    // Half a screen is narrower than this minimum, so docking has to lower it; the value is kept
    // to check that undocking puts it back.
    const QSize minimum = window->minimumSize();
    const int w = screen.width();
    // The halves use whole-number division: a width of 1367 gives two of 683, and the last column
    // belongs to neither.
    const QRect left(screen.x(), screen.y(), w / 2, screen.height());
    const QRect right(screen.x() + w / 2, screen.y(), w / 2, screen.height());
    const struct {
        int x;
        bool docks;
        QRect half;
    } cases[] = {{5, true, left}, {w - 5, true, right}, {w - 10, false, {}}};
    // The case that does not dock comes last, because its continue skips the steps that put the
    // window back for a next round.
    for (const auto& c : cases) {
        const QRect before = window->geometry();
        drag(QPoint(c.x, 300));
        const QRect dragged(QPoint(c.x - 100, 300 - 20), before.size());
        EXPECT_EQ(snapped(), c.docks) << c.x;
        if (!c.docks) {
            EXPECT_TRUE(settlesAt(dragged)) << c.x;
            continue;
        }
        EXPECT_TRUE(settlesAt(c.half)) << c.x;
        // Released at x 5 the corner would be at -95, which is raised to 0; at the right edge it
        // stays at the width minus 105.
        EXPECT_EQ(oldRect(), QRect(QPoint(std::max(c.x - 100, 0), 280), before.size()));
        // The next move undoes the dock, minimum size and all.
        send(QEvent::MouseButtonPress, c.half.topLeft() + QPoint(100, 20));
        // The move goes to the very point of the press: the event itself undoes the dock, with no
        // distance needed.
        send(QEvent::MouseMove, c.half.topLeft() + QPoint(100, 20));
        // This point is far from the edges, so the release does not dock the window again.
        send(QEvent::MouseButtonRelease, QPoint(200, 200));
        EXPECT_EQ(window->minimumSize(), minimum);
        EXPECT_TRUE(settlesAt(oldRect())) << c.x;
        setGeometry(QRect(QPoint(20, 30), minimum));
    }
}

TEST_F(KSMainEditWindowPlacementTest, TheRightButtonStartsNoDrag)
{
    const QRect before = window->geometry();
    send(QEvent::MouseButtonPress, window->titleBar()->mapToGlobal(QPoint(100, 20)),
         Qt::RightButton);
    // By the default of send this move reports the left button as held, so what keeps the window
    // still is that no left press started a drag.
    send(QEvent::MouseMove, QPoint(300, 300));
    send(QEvent::MouseButtonRelease, QPoint(300, 300), Qt::RightButton);
    // Gives a move made by mistake time to show, since the geometry would change only later.
    QTest::qWait(50);
    EXPECT_EQ(window->geometry(), before);
    EXPECT_FALSE(snapped());
}

TEST_F(KSMainEditWindowPlacementTest, TheCoverKeepsTheSizeOfItsCreation)
{
    // The cover is made when it is first asked for, so there is none yet.
    EXPECT_EQ(window->windowCover(), nullptr);
    window->on_ShowMainWindowCover(true);
    QWidget* cover = window->windowCover();
    ASSERT_NE(cover, nullptr);
    const QSize created = window->size();
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->size(), created);
    EXPECT_EQ(cover->styleSheet(), "QWidget{background-color:rgba(0,0,0,120);border:none;}");

    // The window grows by 20 each way while the cover exists, so a cover that was made anew or
    // resized on its next showing would be noticed.
    setGeometry(QRect(QPoint(0, 0), created + QSize(20, 20)));
    window->on_ShowMainWindowCover(false);
    EXPECT_FALSE(cover->isVisible());
    window->on_ShowMainWindowCover(true);
    EXPECT_EQ(window->windowCover(), cover);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->size(), created);
}

// Full screen hands the timeline, the time and the play state over to a
// second player, and back.
TEST_F(KSMainEditWindowPlacementTest, FullScreenKeepsThePlayStateBothWays)
{
    CKSTimeline* timeline = manager->currentTimeline.data();
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(makeClip("clip.mp4", 4, "320x240")),
              nullptr);
    CKSPlayerPanel* player = window->playerPanel();
    player->setCurrentTimeline(timeline, 0);

    // The stopped round comes first because the play button toggles: one click starts the second
    // round, and the click at its end stops the player again.
    for (bool playing : {false, true}) {
        if (playing)
            player->playButton()->click();
        ASSERT_EQ(player->isPlaying(), playing);
        window->on_PlayerFullscreen();
        CKSPlayerPanel* fullscreen = window->fullscreenPlayer();
        ASSERT_NE(fullscreen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fullscreen->isFullScreen(); }, 2000));
        EXPECT_TRUE(fullscreen->fullscreenMode());
        EXPECT_EQ(fullscreen->currentTimeline(), timeline);
        // The play state moves over rather than being copied, so the player in the window must
        // have stopped.
        EXPECT_EQ(fullscreen->isPlaying(), playing);
        EXPECT_FALSE(player->isPlaying());
        if (playing) {
            // The engine's positions reach the player on screen.
            EXPECT_TRUE(QTest::qWaitFor([&] { return fullscreen->currentTime() > 300000; }, 5000));
        }
        QPointer<CKSPlayerPanel> gone = fullscreen;
        // Read before the click, because the full-screen player may be deleted at any time after
        // it.
        const int64_t left = fullscreen->currentTime();
        fullscreen->normalSizeButton()->click();
        // The window forgets the player at once, while the object itself may last a few turns of
        // the event loop longer.
        EXPECT_EQ(window->fullscreenPlayer(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 2000));
        EXPECT_EQ(player->isPlaying(), playing);
        // Playback may go on between reading the time and the hand-over, so a later time is
        // accepted, but not an earlier one.
        EXPECT_GE(player->currentTime(), left);
        if (playing) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return player->currentTime() > left; }, 5000));
            player->playButton()->click();
        }
    }
}

// Escape in the full-screen player returns too.
TEST_F(KSMainEditWindowPlacementTest, EscapeLeavesFullScreen)
{
    window->on_PlayerFullscreen();
    ASSERT_NE(window->fullscreenPlayer(), nullptr);
    QTest::keyClick(window->fullscreenPlayer(), Qt::Key_Escape);
    EXPECT_EQ(window->fullscreenPlayer(), nullptr);
}

TEST_F(KSMainEditWindowPlacementTest, TheSettingsMenuOpensThePagesOverTheWindow)
{
    const struct {
        const char* action;
        const char* heading; // empty for the version page
    } entries[] = {{"Agreement", "User Agreement"}, {"Policy", "Privacy Policy"}, {"Version", ""}};
    for (const auto& entry : entries) {
        // Both are fresh for each entry, so text or a parent left by the previous dialog cannot
        // satisfy the checks.
        QString shown;
        QWidget* parent = nullptr;
        if (*entry.heading) {
            // The callback is set up before the action is triggered, and it rejects the dialog, so
            // a dialog that runs its own event loop gives control back to the test.
            KSWhenShown<CKSPolicyDialog>([&](CKSPolicyDialog* dialog) {
                shown = dialog->textView()->toPlainText();
                parent = dialog->parentWidget();
                dialog->reject();
            });
        }
        else {
            KSWhenShown<CKSVersionUpdateDialog>([&](CKSVersionUpdateDialog* dialog) {
                shown = dialog->versionLabel()->text();
                parent = dialog->parentWidget();
                dialog->reject();
            });
        }
        QAction* action = window->findAction(entry.action);
        ASSERT_NE(action, nullptr) << entry.action;
        action->trigger();
        EXPECT_TRUE(shown.contains(*entry.heading ? entry.heading : "1.0.0"))
            << shown.toStdString();
        // Only the addresses are compared here; the dialog may be gone by now.
        EXPECT_EQ(parent, window.data());
    }
}

} // namespace
