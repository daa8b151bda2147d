/*
 * Checks the edit window as it is built: the names and sizes in its title bar, the splitters and
 * their panels, the table of actions, and the connections between the panels. Further tests run
 * actions through to the timeline and its undo history, drag the splitter handle, and watch where
 * key and mouse presses go. The last one opens the window from the start window. Much of the
 * expected state stands in tables in which order, spelling and counts matter, so a change to the
 * window's set-up has to be matched there.
 */
#include "app/shell/KSMainEditWindow.h"
#include "app/browser/KSBrowserPanel.h"
#include "app/browser/pages/KSPageAsset.h"
#include "app/panels/KSBlankPanel.h"
#include "app/panels/KSEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSStartWindow.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/shell/KSMainEditWindowFixture.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

// Reads how many connections a signal has, as the wiring table counts them.
class KSReceiverCount : public QObject {
public:
    // The signal is text as made by SIGNAL(), looked up at run time: a misspelt one still compiles
    // and counts as 0.
    static int of(const QObject* sender, const char* signal)
    {
        // A pointer to the protected member, formed where it is accessible,
        // calls it on any QObject without a downcast to a type it is not.
        int (QObject::*receivers)(const char*) const = &KSReceiverCount::receivers;
        return (sender->*receivers)(signal);
    }
};

class KSMainEditWindowTest : public KSMainEditWindowFixture {
protected:

    // Finds a descendant by both type and object name and gives null if either differs, so callers
    // check the result before using it.
    template <typename T>
    T* child(const char* name) const
    {
        return window->findChild<T*>(name);
    }

};

// Drags the handle before the vertical splitter's pane at index to y in the
// splitter, as the mouse does.
void dragSplitterHandle(QSplitter* splitter, int index, int y)
{
    // A splitter's handle belongs to the pane after it, so index 1 is the handle between the first
    // two panes.
    QSplitterHandle* handle = splitter->handle(index);
    const QPoint from = handle->rect().center();
    // The target is turned into the handle's own coordinates before the press, because the handle
    // itself travels once the move is handled. Its x stays at the handle's centre, as only the
    // height matters.
    const QPoint end = handle->mapFromGlobal(splitter->mapToGlobal(QPoint(from.x(), y)));
    for (const auto& [type, at] :
         {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, end},
          std::pair{QEvent::MouseButtonRelease, end}}) {
        // The move names no button of its own but reports the left one as held; the handle ignores
        // moves without it.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, handle->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    }
    // Lets layout requests posted during the drag be carried out, so that callers read final
    // geometries.
    QApplication::processEvents();
}

} // namespace

TEST_F(KSMainEditWindowTest, TitleBarWidgetsHaveTheirNamesSizesAndAPlace)
{
    EXPECT_EQ(window->objectName(), "CKSMainEditWindow");
    EXPECT_EQ(window->windowTitle(), "Reelwright");
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // Closing the window deletes it, so pointers to it must not be used after a close.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));

    const struct {
        const char* name;
        QSize size;
    } fixed[] = {{"label_logo", {28, 28}},   {"autoSaveTip", {200, 26}}, {"btn_shortcut", {76, 26}},
                 {"btn_purple", {70, 26}},   {"btn_min", {26, 26}},      {"btn_max", {26, 26}},
                 {"btn_close", {26, 26}}};
    // Equal minimum and maximum sizes are what make a widget's size fixed, so both are compared
    // with the one value in the table.
    for (const auto& widget : fixed) {
        SCOPED_TRACE(widget.name);
        auto* found = child<QWidget>(widget.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->minimumSize(), widget.size);
        EXPECT_EQ(found->maximumSize(), widget.size);
    }
    auto* menuButton = child<QToolButton>("btn_menu");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_EQ(menuButton->text(), "Menu");
    EXPECT_EQ(menuButton->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(menuButton->maximumHeight(), 26);
    EXPECT_NE(menuButton->menu(), nullptr);
    EXPECT_EQ(child<QToolButton>("btn_shortcut")->text(), "  Shortcut");
    EXPECT_EQ(child<QPushButton>("btn_purple")->text(), " Export");
    // A new draft is named with exactly twelve digits; the anchors at both ends of the pattern
    // rule out anything longer.
    EXPECT_TRUE(QRegularExpression("^\\d{12}$").match(window->draftNameLabel()->text()).hasMatch());

    // Every title-bar widget is laid out in the 40-pixel bar, so the menu
    // can be reached.
    QWidget* titleBar = menuButton->parentWidget();
    EXPECT_EQ(titleBar->maximumHeight(), 40);
    // Wide enough that the title bar does not have to squeeze its widgets; their places are only
    // reliable once the window has been shown and laid out.
    window->resize(1600, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const char* name : {"label_logo", "label_product", "btn_menu", "label_draftName",
                             "autoSaveTip", "btn_shortcut", "btn_purple", "btn_close"}) {
        QWidget* widget = child<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(titleBar->isAncestorOf(widget)) << name;
        // A widget counts as visible only if its ancestors are shown too, which is why the window
        // is shown first.
        EXPECT_TRUE(widget->isVisible()) << name;
    }
    // The menu button must end before the shortcut button begins, so the two do not overlap.
    EXPECT_LT(menuButton->geometry().right(), child<QWidget>("btn_shortcut")->geometry().left());
}

TEST_F(KSMainEditWindowTest, SplittersHoldThePanelsWithTheirFactors)
{
    // A splitter becomes the parent of the widgets put into it, so the two splitters are reached
    // through their panels and need no names.
    auto* top = qobject_cast<QSplitter*>(window->browserPanel()->parentWidget());
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->count(), 3);
    EXPECT_EQ(top->widget(0), window->browserPanel());
    EXPECT_EQ(top->widget(1), window->playerPanel());
    EXPECT_EQ(top->widget(2), window->editPanel());
    const int topFactors[] = {7, 7, 1};
    // A splitter stores a pane's stretch factor in the pane's own size policy, which is where it
    // is read back. The edit panel, with 1 against 7 and 7, gains the least when the window
    // widens.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(top->widget(i)->sizePolicy().horizontalStretch(), topFactors[i]);
    auto* vertical = qobject_cast<QSplitter*>(window->timeLineWidget()->parentWidget());
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->widget(0), top);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(vertical->widget(i)->sizePolicy().verticalStretch(), 7);
    for (QSplitter* splitter : {top, vertical}) {
        EXPECT_EQ(splitter->handleWidth(), 2);
        // Without this a drag could shrink a pane to nothing and hide it.
        EXPECT_FALSE(splitter->childrenCollapsible());
    }
    // The panels also know each other directly: the browser panel holds the timeline widget, and
    // that widget holds its window.
    EXPECT_EQ(window->browserPanel()->timeLineWidget(), window->timeLineWidget());
    EXPECT_EQ(window->timeLineWidget()->ownerWindow(), window.data());
}

// On a 1366 x 768 screen the panels' least height and the timeline's add up
// to more than the window holds below its title bar. Dragging the handle
// between them to either end must leave both inside the window: the panels'
// tabs not under the title bar, the timeline's scroll bar not below the edge.
// Where there is room, the handle goes where it is dragged.
TEST_F(KSMainEditWindowTest, ADraggedSplitterHandleKeepsBothPanesInTheWindow)
{
    // The window maximises itself, then scales its timeline, soon after it is made.
    QSignalSpy scaled(window->timeLineWidget(), &CKSTimeLineWidget::pixPerMsecChanged);
    // Both delayed steps have to be over before a geometry is set, or they could undo it in the
    // middle of the test. The spy is made first so that an early change of scale is not missed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 2000));
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scaled.count() > 0; }, 2000));
    auto* vertical = qobject_cast<QSplitter*>(window->timeLineWidget()->parentWidget());
    ASSERT_NE(vertical, nullptr);
    QWidget* panels = vertical->widget(0);
    QWidget* timeline = window->timeLineWidget();

    // The first height is too small for both panes' least heights and the second is large enough,
    // so both outcomes are covered.
    for (const int height : {768, 1200}) {
        const QRect screen(0, 0, 1366, height);
        window->setGeometry(screen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == screen; }, 2000));
        QApplication::processEvents();
        // What the two panes need together: the panels' least height, the handle between them, and
        // the timeline's minimum.
        const int leastHeight = panels->minimumSizeHint().height() + vertical->handleWidth() +
                                timeline->minimumHeight();
        const bool roomForBoth = leastHeight <= vertical->height();
        // Guards the test itself: if the panels' least heights changed so much that both windows
        // were tight, or both roomy, this would fail rather than let one case go untested.
        EXPECT_EQ(roomForBoth, height > 768) << "window height " << height;
        // The order matters: 600 comes last because the check after the loop looks at where that
        // drag left the handle.
        for (const int toY : {vertical->height(), 0, 600}) {
            dragSplitterHandle(vertical, 1, toY);
            EXPECT_GE(panels->geometry().top(), 0) << height << " dragged to " << toY;
            EXPECT_LE(timeline->geometry().bottom(), vertical->rect().bottom())
                << height << " dragged to " << toY;
            // A rectangle's bottom is its last row of pixels, so strictly less means that the
            // panes share no row.
            EXPECT_LT(panels->geometry().bottom(), timeline->geometry().top())
                << height << " dragged to " << toY;
        }
        if (roomForBoth) {
            // The handle follows the cursor, give or take its own few pixels.
            EXPECT_NEAR(timeline->geometry().top(), 600, 4);
        }
    }
}

TEST_F(KSMainEditWindowTest, ActionTableNamesKeysAndInitialStates)
{
    // The rows stand in the order of the window's action list. Undo and Redo occur twice, the
    // second pair at the end, so a name alone does not identify an action. The Edit commands start
    // disabled.
    const struct {
        const char* data;
        const char* keys;
        bool enabled;
    } rows[] = {
        {"NewDraft", "", true},     {"Import", "", true},      {"Export", "", true},
        {"Undo", "Ctrl+Z", false},  {"Redo", "Ctrl+Y", false}, {"Copy", "Ctrl+C", false},
        {"Cut", "Ctrl+X", false},   {"Paste", "Ctrl+V", false}, {"Delete", "Del", false},
        {"Agreement", "", true},    {"Policy", "", true},      {"Version", "", true},
        {"Shortcut", "", true},     {"About", "", true},       {"Play/Pause", "Space", true},
        {"Split", "U", true},       {"Forward", "Right", true}, {"Backward", "Left", true},
        {"PreIn/Out", "Up", true},  {"NextIn/Out", "Down", true}, {"Enlarge", "+", true},
        {"Reduce", "-", true},      {"Undo", "Ctrl+Z", false},  {"Redo", "Ctrl+Y", false},
    };
    const QList<QAction*>& actions = window->actionList();
    // The loop indexes both lists with one counter, so their lengths must agree before it starts.
    ASSERT_EQ(actions.size(), int(std::size(rows)));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(rows[i].data);
        EXPECT_EQ(actions[i]->data().toString(), rows[i].data);
        // The portable form spells key names the same way on each platform and in each language.
        EXPECT_EQ(actions[i]->shortcut().toString(QKeySequence::PortableText), rows[i].keys);
        EXPECT_EQ(actions[i]->isEnabled(), rows[i].enabled);
    }
    QAction* version = window->findAction("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Version: 1.0.0");
    // The list holds two actions of this name and the search returns the earlier one, which comes
    // after NewDraft, Import and Export at index 3.
    EXPECT_EQ(window->findAction("Undo"), actions[3]) << "the Edit menu's Undo comes first";
    // A name that is not in the list gives null rather than some default action.
    EXPECT_EQ(window->findAction("TrimIn"), nullptr);

    QMenu* mainMenu = child<QToolButton>("btn_menu")->menu();
    QStringList entries;
    // Joining text and data lets one comparison check the order, the wording and the data of the
    // entries. Back and Exit carry data of their own, while the submenus have nothing after the
    // bar.
    for (QAction* entry : mainMenu->actions())
        entries << entry->text() + "|" + entry->data().toString();
    EXPECT_EQ(entries, QStringList({"File|", "Edit|", "KSSetting|", "Help|", "Back|backAction",
                                    "Exit|exitAction"}));
}

TEST_F(KSMainEditWindowTest, EveryConnectionOfTheWiringTableIsMade)
{
    // Each row gives the exact number of connections expected on one signal. A new connection in
    // the window means raising the number here; it does not say which slots are connected, only
    // how many.
    const struct {
        const QObject* sender;
        const char* signal;
        int receivers;
    } wiring[] = {
        {window->browserPanel(), SIGNAL(assetPreview(const SKSAssetItemInfo*)), 1},
        {window->browserPanel(), SIGNAL(signalAddItem(const SKSAssetItemInfo*)), 2},
        {window->browserPanel(), SIGNAL(clipAddCancel(KSItemType)), 1},
        {window->browserPanel(), SIGNAL(signalPreview(SKSAssetItemInfo*)), 1},
        {window->browserPanel(), SIGNAL(reloadAsset(SKSAssetItemInfo*, QString)), 1},
        {window->browserPanel(), SIGNAL(browserTabChanged()), 1},
        {window->browserPanel(), SIGNAL(noItemSelected()), 1},
        {window->timeLineWidget(), SIGNAL(pixPerMsecChanged(double)), 1},
        {window->timeLineWidget(), SIGNAL(setCurrentTimeline(CKSTimeline*, int64_t)), 1},
        {window->timeLineWidget(), SIGNAL(timelineSeekChange(int64_t)), 2},
        {window->timeLineWidget(), SIGNAL(showWindowCover(const bool&)), 1},
        {window->playerPanel(), SIGNAL(hidePreviewLineAndSeekOldTime()), 1},
        {window->editPanel(), SIGNAL(signalTimelineSeekChange(int64_t)), 1},
        {window->editPanel(), SIGNAL(signalCapTionBoundChange(CKSTrackCaption*, EDITOPERATION)), 2},
        {window->editPanel(), SIGNAL(signalStickerBoundChange(CKSTrackSticker*, EDITOPERATION)), 1},
        {window->editPanel(),
         SIGNAL(signalCompoundCaptionBoundChange(CKSTrackCompoundCaption*, EDITOPERATION)), 1},
        {window->editPanel(), SIGNAL(signalClipBoundChange(CKSVideoClip*, EDITOPERATION)), 1},
        {window->timeLineWidget(), SIGNAL(signalClipClicked(CKSClipWidget*)), 3},
        {window->timeLineWidget(), SIGNAL(signalAddClipToTimeLineFinish(CKSClipWidget*)), 2},
        {window->timeLineWidget(), SIGNAL(signalTimelineUpdate(CKSTimeline*, CKSClipWidget*)), 2},
        {window->timeLineWidget(), SIGNAL(signalNeedleMouseisPressed(bool)), 1},
        {window->timeLineWidget(), SIGNAL(signalAssetRefCountChanged(QStringList, bool)), 1},
        {window->timeLineWidget(), SIGNAL(signalClearAssetRef()), 1},
        {window->timeLineWidget(), SIGNAL(signalNoClipClickedForSeek(int64_t)), 1},
        {window->playerPanel(), SIGNAL(signalGraphisRectRotateChange(int, RECTTYPE)), 1},
        {window->playerPanel(), SIGNAL(signalGraphisRectTranslationChange(CEkPointF, RECTTYPE)), 1},
        {window->playerPanel(), SIGNAL(signalGraphisRectScaleChange(float, float, RECTTYPE)), 1},
        {window->playerPanel(), SIGNAL(signalCompoundCaptionTextRectClicked(int)), 1},
        {window->playerPanel(), SIGNAL(signalGraphisRectClick(int, int)), 1},
        {window->playerPanel(), SIGNAL(signalFullscreenClicked()), 1},
        {window->editPanel(), SIGNAL(signalSpeedChange()), 1},
        {window->editPanel(), SIGNAL(signalTransitionApplyAll()), 1},
        {window->editPanel(), SIGNAL(signalTransitionParamChange()), 1},
        {window->editPanel(), SIGNAL(signalAudioChange()), 1},
        {window->editPanel(), SIGNAL(signalapplyAll()), 1},
    };
    for (const auto& row : wiring) {
        // Comparing for equality catches a connection made twice as well as one left out. A signal
        // spy is itself a connection, so none may be attached to these signals before this point.
        EXPECT_EQ(KSReceiverCount::of(row.sender, row.signal), row.receivers) << row.signal;
    }

    // Signals arrive at the slots they are wired to: a click on nothing
    // shows the edit area's blank panel.
    emit window->editPanel()->signalCapTionBoundChange(nullptr, CaptionText);
    emit window->playerPanel()->signalGraphisRectTranslationChange(CEkPointF {}, RectSticker);
    emit window->timeLineWidget()->signalClipClicked(nullptr);
    EXPECT_EQ(window->editPanel()->currentPanel(),
              static_cast<QWidget*>(window->editPanel()->blankPanel()));
    // A transition clicked on the timeline shows the browser's transitions.
    CKSClipWidget transition(CKSClipWidget::TransitionKind);
    window->browserPanel()->on_ClipClickedbyTimeline(&transition);
    EXPECT_TRUE(
        window->browserPanel()->tabButton(CKSBrowserPanel::TabTransition)->isChecked());
}

TEST_F(KSMainEditWindowTest, MenuActionsReachThePanels)
{
    // The Edit actions run the timeline's commands on a clip of the main track.
    CKSTimeline* timeline = manager->currentTimeline.data();
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(makeClip("clip.mp4", 2, "320x240")),
              nullptr);
    // Undo and redo rebuild the tracks: the main track is looked up each time.
    auto mainClips = [&] { return int(timeline->getVideoTrackByIndex(1)->clipCount()); };
    CKSTimeLineWidget* panel = window->timeLineWidget();
    panel->setTimeline(timeline);
    panel->trackListWidget()->reloadFromTimeline(timeline);
    // Puts a first state into the history, holding the one clip, so that undoing the paste has
    // something to return to.
    manager->saveCurrentOperator("seed");
    const CKSUndoHistory& history = manager->undoHistory();
    // The Edit actions start disabled, and a disabled action ignores trigger, so each is enabled
    // first. The assertion leaves only this lambda when an action is missing, and the test goes
    // on.
    auto trigger = [&](const char* name) {
        SCOPED_TRACE(name);
        QAction* action = window->findAction(name);
        ASSERT_NE(action, nullptr);
        action->setEnabled(true);
        action->trigger();
    };
    // Marks the clip as selected and also makes it the current one, which is kept for the track
    // widget class as a whole and not for a single row. It looks the widget up on each call,
    // because commands that rebuild the tracks replace the widgets.
    auto selectFirstClip = [&] {
        CKSClipWidget* clip = panel->trackListWidget()->mainRow()->clipWidgets().first();
        clip->setSelected(true);
        CKSTrackWidget::setCurClipWidget(clip);
    };
    selectFirstClip();
    trigger("Copy");
    EXPECT_TRUE(manager->hasClipboardData());
    trigger("Paste");
    EXPECT_EQ(mainClips(), 2);
    // The names in the history are compared letter for letter, including their uneven use of
    // capitals, so renaming a command changes the result here.
    EXPECT_EQ(history.nameAt(history.index()), "paste clip");
    trigger("Undo");
    EXPECT_EQ(mainClips(), 1);
    trigger("Redo");
    EXPECT_EQ(mainClips(), 2);
    // Undo and redo have rebuilt the rows since the last selection, so a clip has to be chosen
    // again before cutting.
    selectFirstClip();
    trigger("Cut");
    EXPECT_EQ(history.nameAt(history.index()), "cut Clip");
    // Two clips were there before the cut and one is left, which is the one deleted here.
    selectFirstClip();
    trigger("Delete");
    EXPECT_EQ(history.nameAt(history.index()), "deleteClip");

    // Import asks for media files and shows the media page.
    KSPreparedFileDialogs dialogs;
    // Starts from another tab, so that the media page shown afterwards is a result of the import.
    window->browserPanel()->tabButton(CKSBrowserPanel::TabAdjust)->click();
    window->findAction("Import")->trigger();
    // One recorded filter means that the file dialog was asked for exactly once.
    EXPECT_EQ(dialogs.filters.size(), 1);
    EXPECT_EQ(window->browserPanel()->findChild<QStackedWidget*>("stackedWidget")->currentWidget(),
              window->browserPanel()->pageAsset());
    QSignalSpy newProject(window.data(), &CKSMainEditWindow::createNewProject);
    window->findAction("NewDraft")->trigger();
    EXPECT_EQ(newProject.count(), 1);
}

TEST_F(KSMainEditWindowTest, KeysStayWithTheWindow)
{
    // A button with the focus would take Space for itself, a slider the arrow keys and a combo box
    // letters, so none of them may accept the focus.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QAbstractSlider*>(widget)) {
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->objectName().toStdString();
        }
    }

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Spies cannot be copied, so the list holds pointers, and the loop below deletes each one
    // after reading its count.
    QList<QSignalSpy*> triggered;
    for (QAction* action : window->actionList())
        triggered << new QSignalSpy(action, &QAction::triggered);
    // U and Space belong to enabled actions, so a count of 0 shows that the keys in the action
    // table do not trigger the actions by themselves.
    for (const auto& key : {QKeySequence("U"), QKeySequence("Space"), QKeySequence("Ctrl+Z")})
        QTest::keySequence(window->windowHandle(), key);
    for (QSignalSpy* spy : triggered) {
        EXPECT_EQ(spy->count(), 0);
        delete spy;
    }
}

TEST_F(KSMainEditWindowTest, GlobalPressesComeFromTheMainWindowOnly)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The handler sees each press before the receiver does.
    QEvent::Type seenFirst = QEvent::None;
    int count = 0;
    // The lambda refers to local variables, so the connection is kept and cut at the end of the
    // test; left in place, a later press would write to variables that no longer exist.
    const auto connection = QObject::connect(KSShellApplication(), &CKSGlobalApp::globalMousePressed,
                     [&](QEvent* event) {
                         seenFirst = event->type();
                         ++count;
                     });
    // Sent to the window handle and not to a widget, so the press travels the way real input does.
    // Qt passes it on from the window to a widget, and it still has to be announced only once.
    QTest::keyPress(window->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(seenFirst, QEvent::KeyPress);
    QTest::keyRelease(window->windowHandle(), Qt::Key_Space);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_EQ(count, 2);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_EQ(count, 2) << "releases are not announced";

    QWidget other;
    other.setObjectName("dialog");
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The same kinds of event as above, a key and a click, go to an unrelated top-level window,
    // and the count has to stay at 2.
    QTest::keyClick(other.windowHandle(), Qt::Key_U);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton);
    EXPECT_EQ(count, 2) << "other windows are not the main window";
    QObject::disconnect(connection);
}

TEST_F(KSMainEditWindowTest, StartOpensTheMaximisedEditWindow)
{
    // The fixture has already made an edit window; it is removed so that the one opened by the
    // start window is the only one.
    delete window.data();
    CKSStartWindow start;
    start.show();
    auto* startButton = start.findChild<QToolButton*>("btnVideoNew");
    ASSERT_NE(startButton, nullptr);
    EXPECT_EQ(startButton->size(), QSize(1160, 240));
    EXPECT_EQ(startButton->text(), "Start");
    QTest::mouseClick(startButton, Qt::LeftButton);
    ASSERT_NE(start.editWindow(), nullptr);
    // The fixture's pointer now stands for the new window, in place of the one deleted above.
    window = start.editWindow();
    EXPECT_FALSE(start.isVisible());
    // The button has to be usable again, as the second click below relies on it.
    EXPECT_TRUE(startButton->isEnabled());
    // The window maximises itself a moment after it is made, so its state is read only after a
    // short wait.
    QTest::qWait(80);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The minimum is 50 pixels less than the available screen each way: 1920 x 1040 gives 1870 x
    // 990.
    EXPECT_EQ(window->minimumSize(), available.size() - QSize(50, 50));
    // Clicks the button although its window is hidden; the event is sent to the widget directly.
    // The edit window already open must be kept and not replaced.
    QTest::mouseClick(startButton, Qt::LeftButton);
    EXPECT_EQ(start.editWindow(), window.data()) << "one edit window at a time";
}
