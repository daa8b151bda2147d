/*
 * Runs the home window against a real drafts folder on disk and checks what it lists, copies,
 * deletes, renames and opens. A Python script fills the folder before each test, then the window
 * is made and shown on top of it. The tests act through tile menus, buttons or the window's slots,
 * and compare three views of the result: the tiles, the index file and the draft folders.
 * Confirmations run while the triggering call is still on the stack, so whatever answers them has
 * to be armed before that call. The last tests place the window on given screen rectangles and
 * check its geometry alone.
 */
#include "app/shell/KSStartWindow.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSListWidgetItemDraft.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSWhenShown.h"
#include "tests/support/EkFifoWatchdog.h"
#include "tests/support/EkFileSizeLimit.h"
#include "tests/support/EkTestProcess.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Drafts as the editor leaves them: a folder per id with its project file
// and cover, and the index, here with entries a damaged or hand-edited
// index may hold.
const char* const kFixtureScript = R"(
import json, os, sys
drafts = sys.argv[1]
os.makedirs(drafts, exist_ok=True)
def draft(id, name, duration, modify, folder=True):
    if folder:
        os.makedirs(os.path.join(drafts, id), exist_ok=True)
        with open(os.path.join(drafts, id, 'project.xml'), 'w') as f:
            f.write('<KSProject version="1"/>' + ' ' * 1512)
        with open(os.path.join(drafts, id, 'cover.jpg'), 'wb') as f:
            f.write(b'\xff\xd8not really a picture')
    return {'id': id, 'name': name, 'duration': duration, 'modifyTime': modify}
entries = [
    draft('AAAA0000-0000-0000-0000-000000000001', 'Oldest', 7000000, 1000),
    draft('AAAA0000-0000-0000-0000-000000000002', 'Trip', 125000000, 3000),
    draft('AAAA0000-0000-0000-0000-000000000003', 'Same time', 3723000000, 2000),
    draft('AAAA0000-0000-0000-0000-000000000004', 'Gone', 1000, 4000, folder=False),
    {'id': 5, 'name': 'wrong id type', 'duration': 1, 'modifyTime': 5000},
    {'name': 'no id', 'duration': 1, 'modifyTime': 6000},
    'not an object',
    draft('..', 'parent', 1, 7000, folder=False),
    draft('a/b', 'nested', 1, 8000, folder=False),
    draft('', 'empty', 1, 9000, folder=False),
]
# Drafts saved in the same millisecond: both stay.
entries.insert(2, draft('AAAA0000-0000-0000-0000-000000000005', 'Twin', 1000000, 2000))
with open(os.path.join(drafts, 'draftInfo.json'), 'w') as f:
    json.dump({'draftInfos': entries}, f)
)";

// Each test gets a fresh window over freshly written drafts. Four of the eleven index entries have
// both a usable id and a folder, so four tiles are the starting point that the counts in the tests
// build on.
class KSStartWindowTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // The application object has to exist before any widget is made, so this comes ahead of
        // the rest of the set-up.
        KSShellApplication();
        KSEngineManagerFixture::SetUp();
        drafts = DraftsFolderPath();
        // Starts as a failure, so a command that never reports a status cannot pass the check
        // below.
        int status = -1;
        // The drafts are on disk before the window is constructed, so it finds them however early
        // it reads the index. The path is put in single quotes to reach the script as one
        // argument.
        EkReadCommandOutput(EkPythonCommand(kFixtureScript, "'" + drafts.toStdString() + "'"),
                            &status);
        // A failure here leaves SetUp with start still null, which is why TearDown tests the
        // pointer.
        ASSERT_EQ(status, 0);
        start = new CKSStartWindow;
        start->show();
        // Runs the event loop for 900 ms, so work the window does after being shown has time to
        // happen before the test looks at it.
        QTest::qWait(900);
    }
    // Goes from the inside out: the edit window first, as it is reached through the home window,
    // then the home window, and the engine's fixture last, when no window is left that uses it.
    void TearDown() override
    {
        if (start && start->editWindow())
            delete start->editWindow();
        delete start;
        KSEngineManagerFixture::TearDown();
    }

    // Names in row order, so a comparison checks the sorting as well as the content. The items
    // keep the name under Qt::UserRole and the id three roles further on.
    QStringList tileNames() const
    {
        QStringList names;
        for (int row = 0; row < start->draftList()->count(); ++row)
            names << start->draftList()->item(row)->data(Qt::UserRole).toString();
        return names;
    }
    QString countText() const { return start->findChild<QLabel*>("label_draftsNum")->text(); }
    // Reads the index from disk each time instead of asking the window, so the tests see what was
    // really saved. Text that is not valid JSON gives an empty array.
    QJsonArray indexEntries() const
    {
        QFile file(drafts + "/draftInfo.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object().value("draftInfos").toArray();
    }
    // Rows shift when a draft is copied or deleted, so tests that need an id afterwards fetch it
    // before the change.
    QString idOfRow(int row) const
    {
        return start->draftList()->item(row)->data(Qt::UserRole + 3).toString();
    }
    // Picks the menu entry by its data number and not by its text or position: the tests use 1 to
    // copy the draft and 2 to delete it.
    void triggerMenu(int row, int data)
    {
        for (QAction* action : start->tileAt(row)->moreButton()->menu()->actions())
            if (action->data().toInt() == data)
                action->trigger();
    }
    // Clicks Ok of the confirmation once it is up.
    static void confirmWhenAsked()
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll] {
            // Other modal widgets fail the cast and are left alone, and the timer keeps polling.
            if (auto* box = qobject_cast<CKSMsgDialog*>(QApplication::activeModalWidget())) {
                // The timer has no parent, so it has to dispose of itself. Deferring that keeps it
                // alive while its own slot is still running.
                poll->deleteLater();
                box->findChild<QPushButton*>("btn_msg_ok")->click();
            }
        });
        poll->start(10);
    }

    QString drafts;
    // A test may delete the window and store a new one here; TearDown deletes whichever it finds.
    CKSStartWindow* start = nullptr;
};

TEST_F(KSStartWindowTest, TilesListValidDraftsNewestFirstAndTheIndexLosesNoEntry)
{
    // Newest first by modifyTime: 3000, 2000, 2000, 1000. Twin and Same time tie at 2000 and keep
    // their order in the index, where the script inserts Twin ahead of Same time.
    EXPECT_EQ(tileNames(), QStringList({"Trip", "Twin", "Same time", "Oldest"}));
    EXPECT_EQ(countText(), "(4)");
    EXPECT_TRUE(start->findChild<QWidget*>("widget_btnStartContainer")->isVisible());
    EXPECT_TRUE(start->findChild<QPushButton*>("btnManage")->isVisible());
    CKSListWidgetItemDraft* trip = start->tileAt(0);
    // Durations are in microseconds: 125000000 is 125 seconds, shown as two minutes and five
    // seconds. The project file has 24 characters of XML and 1512 spaces, 1536 bytes in all, which
    // is 1.5 times 1024.
    EXPECT_EQ(trip->findChild<QLabel*>("lbFiletime")->text(), "02:05");
    EXPECT_EQ(trip->findChild<QLabel*>("lbFilesize")->text(), "1.5KB");

    const int entriesBefore = indexEntries().size();
    // A rename makes the window write the index again. Entries that have no tile must survive
    // that, so the window may not rebuild the file from its tiles alone.
    start->on_listWidgetItemNameChange(start->draftList()->item(0), "Road trip");
    const QJsonArray entries = indexEntries();
    EXPECT_EQ(entries.size(), entriesBefore) << "malformed and missing drafts stay listed";
    QStringList names;
    // An entry that is no object turns into an empty object here and adds an empty name, so the
    // plain string entry needs its own check at the end.
    for (const QJsonValue& entry : entries)
        names << entry.toObject().value("name").toString();
    EXPECT_TRUE(names.contains("Road trip"));
    EXPECT_TRUE(names.contains("Gone"));
    EXPECT_TRUE(names.contains("wrong id type"));
    // The list compares whole strings, so the new name does not count as a match for the old one.
    EXPECT_FALSE(names.contains("Trip"));
    EXPECT_TRUE(entries.contains(QJsonValue("not an object")));
}

TEST_F(KSStartWindowTest, AnUnreadableIndexShowsNothingAndIsKeptAsideWhenRewritten)
{
    // The window from SetUp has already read the good index, so a new one is made over the damaged
    // file.
    delete start;
    QFile index(drafts + "/draftInfo.json");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // Cut off inside the array, so the parser rejects the whole text.
    index.write("{\"draftInfos\": [");
    index.close();
    start = new CKSStartWindow;
    start->refreshDraftList();
    EXPECT_EQ(start->draftList()->count(), 0);
    EXPECT_EQ(countText(), "(0)");
    // This window was never shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the container would appear if the window did.
    EXPECT_FALSE(start->findChild<QWidget*>("widget_btnStartContainer")->isVisibleTo(start));
    // There is no tile left to copy from, so an item outside the list carries the id of a draft
    // whose folder still exists. The copy makes the window write an index, and that is the moment
    // the damaged one has to be put aside.
    QListWidgetItem stray;
    stray.setData(Qt::UserRole + 3, "AAAA0000-0000-0000-0000-000000000002");
    start->on_listWidgetItemCopy(&stray, 0);
    EXPECT_TRUE(QFile::exists(drafts + "/draftInfo.json.damaged"));
}

TEST_F(KSStartWindowTest, CopyPutsADraftWithANewFolderInFront)
{
    const QString sourceId = idOfRow(0);
    triggerMenu(0, 1);
    ASSERT_EQ(tileNames().first(), "Trip-savefile");
    EXPECT_EQ(countText(), "(5)");
    // The copy has taken row 0, so the same row now gives another id than sourceId.
    const QString copyId = idOfRow(0);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(copyId)
                    .hasMatch())
        << copyId.toStdString();
    EXPECT_NE(copyId, sourceId);
    // The fixture's project file names no paths, so nothing in it has to be adapted and the copy
    // must match byte for byte.
    for (const char* file : {"/project.xml", "/cover.jpg"}) {
        QFile copy(drafts + "/" + copyId + file), source(drafts + "/" + sourceId + file);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << file;
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), source.readAll());
    }
}

// A copy that does not fit on the disk (here past the file-size limit) is
// no copy: the user is told, and no folder or index entry is left of it.
TEST_F(KSStartWindowTest, ACopyThatDoesNotFitLeavesNoTile)
{
    // A project larger than the limit, which the index stays below.
    QFile project(drafts + "/" + idOfRow(0) + "/project.xml");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("<KSProject version=\"1\"/>" + QByteArray(20000, ' '));
    project.close();
    const QStringList names = tileNames();
    const QStringList folders = QDir(drafts).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QJsonArray index = indexEntries();
    {
        // The limit covers the copy alone and ends with the block, before the checks below. The
        // project has just over 20000 bytes and cannot be written in full under a limit of 10000.
        const CEkFileSizeLimit limit(10000);
        ASSERT_TRUE(limit.active());
        triggerMenu(0, 1);
    }
    EXPECT_EQ(tileNames(), names);
    EXPECT_EQ(countText(), "(4)");
    EXPECT_EQ(QDir(drafts).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    // Compares every entry and its position, so an entry that was added and only partly taken back
    // would show.
    EXPECT_EQ(indexEntries(), index);
    bool told = false;
    for (auto* reminder : start->findChildren<CKSReminderWidget*>())
        for (QLabel* label : reminder->findChildren<QLabel*>())
            told = told || label->text() == "The draft could not be copied!";
    EXPECT_TRUE(told);
}

// A draft's own files may be FIFOs or links to one: the home window lists
// the drafts without waiting on them, and does not copy a draft whose
// project file is one (the copy would wait, or fill the disk from a device).
TEST_F(KSStartWindowTest, DraftFilesThatAreNoFilesNeverBlockTheHomeWindow)
{
    // Two different drafts are prepared. Trip keeps a regular project file and gets a FIFO as its
    // cover; Oldest gets links to a FIFO for both its cover and its project.
    const QString trip = drafts + "/AAAA0000-0000-0000-0000-000000000002";
    const QString oldest = drafts + "/AAAA0000-0000-0000-0000-000000000001";
    const QString pipe = drafts + "/pipe";
    const std::vector<std::string> fifos = {(trip + "/cover.jpg").toStdString(),
                                            pipe.toStdString()};
    ASSERT_TRUE(QFile::remove(trip + "/cover.jpg"));
    for (const std::string& fifo : fifos)
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    for (const char* file : {"/cover.jpg", "/project.xml"}) {
        ASSERT_TRUE(QFile::remove(oldest + file));
        ASSERT_TRUE(QFile::link(pipe, oldest + file));
    }
    const QStringList folders = QDir(drafts).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Has to be in place before the first call that might open one of the FIFOs: opening a FIFO
    // for reading waits for a writer, and nothing else here would ever provide one.
    EkFifoWatchdog watchdog(fifos);

    start->refreshDraftList();
    EXPECT_EQ(tileNames(), QStringList({"Trip", "Twin", "Same time", "Oldest"}));
    // Row 3 is Oldest, the draft whose project file leads to the FIFO. The copy has to be refused
    // with a message, leaving the tiles and folders as they were.
    triggerMenu(3, 1);
    EXPECT_EQ(tileNames(), QStringList({"Trip", "Twin", "Same time", "Oldest"}));
    EXPECT_EQ(QDir(drafts).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    bool told = false;
    for (auto* reminder : start->findChildren<CKSReminderWidget*>())
        for (QLabel* label : reminder->findChildren<QLabel*>())
            told = told || label->text() == "The draft could not be copied!";
    EXPECT_TRUE(told);
    watchdog.done();
    EXPECT_FALSE(watchdog.blocked());
}

// The copy names its own copies of the files the original keeps in its
// folder, so that deleting the original leaves it whole; other paths stay.
TEST_F(KSStartWindowTest, ACopyNamesItsOwnFilesAndOutlivesTheOriginal)
{
    const QString sourceId = idOfRow(0);
    const QString folder = drafts + "/" + sourceId;
    // Stands for a file the draft owns: it lies in the draft's folder and the project names it by
    // its full path. The second path in the project points elsewhere and must come through
    // unchanged.
    QFile reversed(folder + "/reversed.mp4");
    ASSERT_TRUE(reversed.open(QIODevice::WriteOnly));
    reversed.write("frames");
    reversed.close();
    QFile project(folder + "/project.xml");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(QString("<KSProject><video path=\"%1/reversed.mp4\"/>"
                          "<video path=\"/media/holiday.mp4\"/></KSProject>")
                      .arg(folder.toHtmlEscaped())
                      .toUtf8());
    project.close();
    triggerMenu(0, 1);
    const QString copyId = idOfRow(0);
    ASSERT_NE(copyId, sourceId);
    // Makes sure that the deletion below hits the original and not the copy.
    ASSERT_EQ(idOfRow(1), sourceId);
    confirmWhenAsked();
    triggerMenu(1, 2);
    ASSERT_FALSE(QDir(folder).exists());
    QFile copied(drafts + "/" + copyId + "/project.xml");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copied.readAll());
    // The path is escaped in the same way as when the project was written, since it stands inside
    // an XML attribute; a folder name with an ampersand would otherwise not be found.
    const QString own = (drafts + "/" + copyId).toHtmlEscaped() + "/reversed.mp4";
    EXPECT_TRUE(text.contains(own)) << text.toStdString();
    EXPECT_FALSE(text.contains(sourceId));
    EXPECT_TRUE(text.contains("/media/holiday.mp4"));
    EXPECT_TRUE(QFile::exists(drafts + "/" + copyId + "/reversed.mp4"));
}

TEST_F(KSStartWindowTest, DeleteOneAndSeveralCheckedDrafts)
{
    const QString first = idOfRow(0);
    confirmWhenAsked();
    triggerMenu(0, 2);
    EXPECT_FALSE(QDir(drafts + "/" + first).exists());
    EXPECT_EQ(countText(), "(3)");
    for (const QJsonValue& entry : indexEntries())
        EXPECT_NE(entry.toObject().value("id").toString(), first);

    auto* manage = start->findChild<QPushButton*>("btnManage");
    auto* del = start->findChild<QPushButton*>("btnDel");
    auto* cancel = start->findChild<QPushButton*>("btnCancel");
    QTest::mouseClick(manage, Qt::LeftButton);
    EXPECT_FALSE(manage->isVisible());
    EXPECT_TRUE(del->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(del->isEnabled()) << "nothing checked yet";
    // With Trip gone the rows are Twin, Same time and Oldest, so checking rows 0 and 2 leaves the
    // middle one. Both ids are read now, because the rows are gone after the deletion.
    const QString second = idOfRow(0), third = idOfRow(2);
    start->tileAt(0)->selectButton()->click();
    start->tileAt(2)->selectButton()->click();
    EXPECT_TRUE(del->isEnabled());
    // Armed once for the button press, although two drafts are deleted by it.
    confirmWhenAsked();
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(tileNames(), QStringList({"Same time"}));
    EXPECT_EQ(countText(), "(1)");
    EXPECT_FALSE(QDir(drafts + "/" + second).exists());
    EXPECT_FALSE(QDir(drafts + "/" + third).exists());
    EXPECT_TRUE(start->tileAt(0)->selectButton()->isVisible()) << "selection mode stays on";

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(manage->isVisible());
    EXPECT_FALSE(del->isVisible());
    EXPECT_FALSE(start->tileAt(0)->selectButton()->isVisible());
}

// The drafts' text buttons show their whole text in the style sheet's font.
TEST_F(KSStartWindowTest, TheDraftButtonsShowTheirWholeText)
{
    for (const char* name : {"btnManage", "btnDel", "btnCancel"}) {
        SCOPED_TRACE(name);
        auto* button = start->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        // The width check below means little unless the style sheet's font is applied, because
        // sizeHint follows the font in use.
        EXPECT_EQ(button->font().pixelSize(), 16) << "the style sheet is in force";
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
}

// Checks the id test on its own first, then the slots with bad ids handed to them directly. The
// list gives such entries no tile, so only a direct call gets them that far.
TEST_F(KSStartWindowTest, IdsOutsideTheDraftsFolderAreNeverTouched)
{
    struct IdCase {
        const char* id;
        bool accepted;
    };
    // AAAA is accepted although the fixture has no such folder: the form of the id counts, not
    // whether the draft exists. An empty id and a single dot would name the drafts folder itself,
    // two dots its parent, and the ids with a slash a place that is not directly inside it.
    const IdCase cases[] = {{"AAAA", true}, {"", false},   {".", false},
                            {"..", false},  {"a/b", false}, {"../x", false}};
    for (const IdCase& c : cases)
        EXPECT_EQ(CKSStartWindow::isDraftId(drafts, c.id), c.accepted) << c.id;

    // Lies next to the drafts folder, so deleting the parent through the id of two dots would take
    // it along.
    const QString sentinel = drafts + "/../sentinel.txt";
    QFile file(sentinel);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const char* id : {"..", "a/b", ""}) {
        QListWidgetItem item;
        item.setData(Qt::UserRole + 3, id);
        start->on_listWidgetItemCopy(&item, 0);
        // Should a confirmation appear it is answered with Ok, so the files may not depend on
        // someone declining it.
        confirmWhenAsked();
        start->on_listWidgetItemDeleted(&item, 0);
    }
    EXPECT_TRUE(QFile::exists(sentinel));
    EXPECT_TRUE(QDir(drafts).exists());
    // Neither a copy was added nor a draft removed by any of the calls.
    EXPECT_EQ(tileNames().size(), 4);
}

TEST_F(KSStartWindowTest, ATileOpensItsDraftOnceAndClosingComesBackHome)
{
    start->on_listWidgetItemClicked(start->draftList()->item(0), 0);
    // A QPointer turns null when the window is destroyed, which lets the test tell a closed window
    // from a deleted one.
    QPointer<CKSMainEditWindow> edit = start->editWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(edit->draftNameLabel()->text(), "Trip");
    start->on_listWidgetItemClicked(start->draftList()->item(1), 1);
    EXPECT_EQ(start->editWindow(), edit.data()) << "a click while editing does nothing";

    edit->close();
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->editWindow(), nullptr);
    bool toast = false;
    for (auto* reminder : start->findChildren<CKSReminderWidget*>())
        for (QLabel* label : reminder->findChildren<QLabel*>())
            toast = toast || label->text() == "Saved to draft!";
    EXPECT_TRUE(toast);
    // Saving on close updates the entry of the opened draft and adds no second one.
    EXPECT_EQ(countText(), "(4)");

    // Start right away: the closed window's engine must not go with it.
    QTest::mouseClick(start->findChild<QToolButton*>("btnVideoNew"), Qt::LeftButton);
    EXPECT_TRUE(edit.isNull());
    ASSERT_NE(start->editWindow(), nullptr);
    // Lets pending events run. If any clean-up of the closed window were still outstanding, it
    // would happen now and take the new window's context or timeline with it.
    QTest::qWait(50);
    EXPECT_NE(CKSEngineManager::getInstance()->streamingContext(), nullptr);
    EXPECT_NE(CKSEngineManager::getInstance()->currentTimeline, nullptr);
}

TEST_F(KSStartWindowTest, ANewProjectFromTheEditWindowFollowsTheClosedOne)
{
    start->on_btnVideoNew_clicked();
    QPointer<CKSMainEditWindow> first = start->editWindow();
    ASSERT_NE(first, nullptr);
    emit first->createNewProject();
    EXPECT_TRUE(start->isVisible()) << "the closing window went home";
    // The new window is not expected at once: the signal closes the old one, and the next is
    // opened from the event loop. The wait ends as soon as there is one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->editWindow() != nullptr; }, 5000));
    EXPECT_TRUE(first.isNull());
    // The old window is destroyed by now and its pointer is null, so this really asks for an edit
    // window to exist.
    ASSERT_NE(start->editWindow(), first.data());
    EXPECT_TRUE(start->isVisible()) << "home stays behind the new window";
    // The new window owns a live engine: the old one gave it back first.
    EXPECT_NE(CKSEngineManager::getInstance()->streamingContext(), nullptr);
    EXPECT_NE(CKSEngineManager::getInstance()->currentTimeline, nullptr);
}

// An edit window whose draft cannot be saved and which the user keeps open
// stays the edit window: no new one follows it.
TEST_F(KSStartWindowTest, ANewProjectWaitsForAWindowKeptOpenOverAFailedSave)
{
    start->on_btnVideoNew_clicked();
    QPointer<CKSMainEditWindow> first = start->editWindow();
    ASSERT_NE(first, nullptr);
    CKSEngineManager::getInstance()->draftId = "BLOCKED";
    // Makes a folder at the very path where the project file belongs, so the save on closing has
    // to fail and the window asks what to do.
    ASSERT_TRUE(QDir().mkpath(KSDraftProjectPath("BLOCKED")));
    KSWhenShown<CKSMsgDialog>(
        [](CKSMsgDialog* box) { box->findChild<QPushButton*>("btn_msg_cancel")->click(); });
    emit first->createNewProject();
    // Carries out any deletion the window has scheduled, which processEvents alone does not do
    // outside a running event loop. Processing the remaining events then gives a queued new window
    // its chance to appear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(start->editWindow(), first.data());
}

} // namespace

TEST_F(KSStartWindowTest, TheWindowFitsAndIsCentredOnScreensOfEverySize)
{
    const QSize initial = start->size();
    const QRect cases[] = {
        QRect(0, 0, 1366, 740),     // a common laptop below a panel: as tall as the screen
        QRect(0, 0, 1920, 1040),    // larger than the window: centred at its own size
        QRect(0, 0, 1600, 860),     // shorter: as tall as the screen
        QRect(1920, 28, 1280, 692), // a smaller second screen below a top panel
        QRect(0, 0, 800, 560),      // below the window's least size: the title row stays
    };
    // The same window goes through all cases in turn. After the 740 pixel high screen the 1040
    // pixel one expects the full first size again, so the window has to remember that size and not
    // shrink from its current one.
    for (const QRect& available : cases) {
        start->placeOnScreen(available);
        const QRect placed = start->geometry();
        SCOPED_TRACE(QString("%1x%2").arg(available.width()).arg(available.height()).toStdString());
        // As large as it was made, but never past the screen unless it
        // cannot be that small.
        const QSize wanted = initial.boundedTo(available.size()).expandedTo(start->minimumSize());
        EXPECT_EQ(placed.size(), wanted);
        EXPECT_GE(placed.left(), available.left());
        EXPECT_GE(placed.top(), available.top());
        // Centres are whole pixels, so rounding may put them one apart. A window wider than the
        // screen cannot be centred within it and only has to start no further left than the screen
        // does.
        if (available.width() >= placed.width()) {
            EXPECT_LE(std::abs(placed.center().x() - available.center().x()), 1);
        }
        if (available.height() >= placed.height()) {
            EXPECT_LE(std::abs(placed.center().y() - available.center().y()), 1);
        } else {
            // A window that is too tall loses its lower end and not its top, where the title row
            // is.
            EXPECT_EQ(placed.top(), available.top());
        }
    }
    // The laptop screen shows the whole window, the drafts' scroll bar included.
    start->placeOnScreen(cases[0]);
    EXPECT_TRUE(cases[0].contains(start->geometry()));
}

// The list of drafts scrolls inside its frame; a list taller than the frame
// hides its lower part, and with it the last row of drafts and the lower end
// of the scroll bar, however far it is scrolled. At its own size the window
// gives the list the 400 pixels it asks for.
TEST_F(KSStartWindowTest, TheDraftListStaysInsideItsFrameOnShortScreens)
{
    // The list's geometry is in the coordinates of its parent, so the two rectangles can be
    // compared directly.
    QListWidget* list = start->draftList();
    const QWidget* frame = list->parentWidget();
    const QSize initial = start->size();
    for (const QRect& available : {QRect(0, 0, 1920, 1040), QRect(0, 0, 1366, 740),
                                   QRect(0, 0, 1280, 692), QRect(0, 0, 800, 560)}) {
        SCOPED_TRACE(QString("%1x%2").arg(available.width()).arg(available.height()).toStdString());
        start->placeOnScreen(available);
        // Layouts settle through posted events; without this the list could still have its
        // geometry from the previous screen.
        QApplication::processEvents();
        EXPECT_TRUE(frame->rect().contains(list->geometry()))
            << "list " << list->geometry().height() << " px in a frame of " << frame->height();
        // A window made smaller to fit may give the list less room, so the 400 pixels are asked
        // for only at the first size.
        if (start->size() == initial) {
            EXPECT_GE(list->height(), 400);
        }
    }
}
