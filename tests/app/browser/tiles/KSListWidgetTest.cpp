/*
 * Checks the list that holds the browser's tiles: selection, context menus, and drags that end
 * without a taker. Mouse events go to the list, which finds the tile under the pointer, while
 * plain tile clicks are invoked directly. The fixture puts in a drag runner that notes what it saw
 * in a global and returns at once, and TearDown restores that runner and the shared flag for an
 * empty timeline. Both are static, so a test that left them changed would affect the next one.
 */
#include "app/browser/tiles/KSListWidget.h"

#include "app/browser/KSAssetDrag.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/support/KSTestApplication.h"

#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

namespace {

// The name is what follows the last slash, so "/media/a.png" gives "a.png", and an empty path
// gives an empty name. The duration is three seconds in microseconds.
SKSAssetItemInfo mediaRecord(KSItemType kind, const QString& path, bool missing = false)
{
    SKSAssetItemInfo record;
    record.itemType = kind;
    record.name = path.section('/', -1);
    record.filePath = path;
    record.duration = 3000000;
    record.missing = missing;
    return record;
}

// What the drag runner saw of the one drag it ran.
struct SSeenDrag {
    int runs = 0;
    // Whether the record could be read back from the mime data and the source while the drag was
    // still running.
    bool recordWasLive = false;
    QString filePath;
};
// Global because the runner is a plain function with nowhere else to keep its results; SetUp
// clears it for each test.
SSeenDrag seen;

Qt::DropAction listDropNowhere(QDrag* drag)
{
    ++seen.runs;
    SKSAssetItemInfo record;
    // Reads the record the way a drop target would, during the drag. Doing it later would not show
    // that the record was alive when a target needs it.
    seen.recordWasLive = readDraggedAssetItem(drag->mimeData(), drag->source(), &record);
    seen.filePath = record.filePath;
    return Qt::IgnoreAction;
}

class KSListWidgetTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        seen = SSeenDrag();
        // Has to be in place before a test drags, since a real QDrag::exec() runs its own event
        // loop until the drop.
        previousRunner = CKSAssetDrag::setRunner(listDropNowhere);
        list.resize(600, 400);
        list.setViewMode(QListView::IconMode);
        list.setSpacing(20);
        // Shown so that the tiles are laid out and visualItemRect() gives real positions.
        list.show();
    }
    void TearDown() override
    {
        CKSAssetDrag::setRunner(previousRunner);
        // The flag is static and some tests set it to false, so it goes back to true here.
        CKSTrackWidget::setTimelineEmpty(true);
    }

    CKSIconItem* add(const SKSAssetItemInfo& record)
    {
        return list.addIconItem(QSize(120, 100), record, false);
    }
    // In viewport coordinates, as visualItemRect() gives them; the tile must still have its item
    // in the list.
    QPoint centreOf(CKSIconItem* tile) const
    {
        return list.visualItemRect(tile->hostItem()).center();
    }
    // Near the lower right corner of the 600 by 400 list, clear of the one or two 120 by 100 tiles
    // added by the tests that press here.
    QPoint emptyArea() const { return QPoint(590, 390); }
    // Calls the tile's itemClicked by name, so no position or mouse event is involved.
    static void click(CKSBaseItem* tile) { QMetaObject::invokeMethod(tile, "itemClicked"); }
    static bool looksSelected(CKSIconItem* tile)
    {
        return tile->findChild<QLabel*>("item_cover")->styleSheet().contains("#007AFF");
    }

    // Presses on the tile and moves past the start distance with the button held.
    void dragOut(CKSIconItem* tile)
    {
        const QPoint start = centreOf(tile);
        KSSendListMouse(&list, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // 30 pixels exceeds Qt's default start distance of 10, and the left button is still held
        // in the state argument.
        KSSendListMouse(&list, QEvent::MouseMove, start + QPoint(30, 0), Qt::NoButton,
                        Qt::LeftButton);
        // The release ends the gesture, so another dragOut() in the same test starts from a fresh
        // press.
        KSSendListMouse(&list, QEvent::MouseButtonRelease, start + QPoint(30, 0), Qt::LeftButton,
                        Qt::NoButton);
    }

    CKSListWidget list;
    CKSAssetDrag::Runner previousRunner = nullptr;
};

TEST_F(KSListWidgetTest, OneTileIsSelectedAtATimeAndTheImportTileNever)
{
    // A record with nothing filled in makes the import tile.
    CKSIconItem* import = add(SKSAssetItemInfo());
    CKSIconItem* a = add(mediaRecord(KSItemImage, "/media/a.png"));
    CKSIconItem* b = add(mediaRecord(KSItemImage, "/media/b.png"));
    click(a);
    EXPECT_EQ(list.selectedTile(), a);
    EXPECT_TRUE(looksSelected(a));
    click(b);
    EXPECT_EQ(list.selectedTile(), b);
    EXPECT_FALSE(looksSelected(a));
    EXPECT_TRUE(looksSelected(b));
    // Clicking the import tile neither selects it nor takes the selection from b.
    click(import);
    EXPECT_EQ(list.selectedTile(), b);
    list.clearCurrentItem();
    EXPECT_EQ(list.selectedTile(), nullptr);
    EXPECT_TRUE(looksSelected(b)) << "forgetting leaves the tile as it is";
}

// A video tile keeps its cell's size whatever its name, and its name and
// duration share one row without running into each other: the name is
// elided to the room the duration leaves.
TEST_F(KSListWidgetTest, AVideoTileKeepsItsSizeAndItsNameClearOfItsDuration)
{
    const struct {
        const char* file;
        const char* duration;
        bool whole;
    } cases[] = {
        {"/media/clip.mp4", "00:00:19", true},
        {"/media/a rather long holiday recording.mp4", "00:00:19", false},
        {"/media/a rather long holiday recording.mp4", "100:00:19", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SKSAssetItemInfo record = mediaRecord(KSItemVideo, c.file);
        record.durationText = c.duration;
        CKSIconItem* tile = add(record);
        QApplication::processEvents();
        EXPECT_EQ(tile->size(), QSize(120, 100));
        QLabel* name = nullptr;
        QLabel* duration = nullptr;
        // Both labels have the same object name, so the duration is recognised by its text and the
        // other label is taken as the name.
        for (QLabel* label : tile->findChildren<QLabel*>("label_10px"))
            (label->text() == c.duration ? duration : name) = label;
        ASSERT_NE(name, nullptr);
        ASSERT_NE(duration, nullptr);
        // Only the short file name survives whole; equality must be false for the long ones, which
        // shows that they were shortened.
        EXPECT_EQ(name->text() == record.name, c.whole) << name->text().toStdString();
        // The name starts at the left of its label, so its end is the label's x plus the text
        // width.
        const int nameEnd = name->x() + name->fontMetrics().horizontalAdvance(name->text());
        // The duration is aligned to the right, so its text starts one text width before the
        // label's right edge. The longer "100:00:19" moves that start to the left and leaves the
        // name less room.
        const int durationStart = duration->x() + duration->width() -
                                  duration->fontMetrics().horizontalAdvance(duration->text());
        EXPECT_LT(nameEnd, durationStart);
        EXPECT_LE(duration->x() + duration->width(), tile->width());
    }
}

TEST_F(KSListWidgetTest, APressOnTheEmptyAreaDeselectsExceptInApplyMode)
{
    for (bool applyMode : {false, true}) {
        list.clear();
        // Emptying the list removes the tile of the first pass; forgetting the selection as well
        // lets the second pass begin with none.
        list.clearCurrentItem();
        list.setApplyMode(applyMode);
        CKSIconItem* a = add(mediaRecord(KSItemImage, "/media/a.png"));
        click(a);
        QSignalSpy nothingSelected(&list, &CKSListWidget::noItemSelected);
        QSignalSpy clicked(&list, &QListWidget::itemClicked);
        KSSendListMouse(&list, QEvent::MouseButtonPress, emptyArea(), Qt::LeftButton,
                        Qt::LeftButton);
        // A press without a release must give exactly one itemClicked, in both modes; apply mode
        // only holds back the deselection.
        EXPECT_EQ(clicked.count(), 1) << applyMode;
        EXPECT_EQ(nothingSelected.count(), applyMode ? 0 : 1) << applyMode;
        EXPECT_EQ(list.selectedTile(), applyMode ? a : nullptr) << applyMode;
        EXPECT_EQ(looksSelected(a), applyMode);
    }
}

TEST_F(KSListWidgetTest, MenusOpenOnlyWhereTheyApply)
{
    QMenu spaceMenu;
    spaceMenu.addAction("Import");
    QMenu itemMenu;
    QAction remove("Delete");
    QAction reload("Reload");
    list.setSpaceMenu(&spaceMenu);
    list.setItemMenu(&itemMenu, {&remove, &reload});

    // This event is sent twice at the same spot, first with no tiles and then with two, so only
    // the content of the list can explain the different outcome.
    QContextMenuEvent onEmptyList(QContextMenuEvent::Mouse, emptyArea(),
                                  list.viewport()->mapToGlobal(emptyArea()));
    QApplication::sendEvent(list.viewport(), &onEmptyList);
    EXPECT_FALSE(spaceMenu.isVisible()) << "an empty list opens no menu";

    CKSIconItem* present = add(mediaRecord(KSItemVideo, "/media/a.mp4"));
    CKSIconItem* missing = add(mediaRecord(KSItemAudio, "/media/gone.mp3", true));
    const struct {
        CKSIconItem* tile;
        // A file that is present gets just the first action, Delete; a missing one gets Reload as
        // well.
        int actions;
    } cases[] = {{present, 1}, {missing, 2}};
    for (const auto& c : cases) {
        // Closes the menu left open by the previous case, so that seeing it visible proves this
        // event opened it.
        itemMenu.hide();
        QContextMenuEvent onTile(QContextMenuEvent::Mouse, centreOf(c.tile),
                                 list.viewport()->mapToGlobal(centreOf(c.tile)));
        QApplication::sendEvent(list.viewport(), &onTile);
        // Read straight after sendEvent(), so the menu has to open without blocking; a modal
        // exec() would hold the test at the line before.
        EXPECT_TRUE(itemMenu.isVisible());
        EXPECT_EQ(itemMenu.actions().size(), c.actions);
        EXPECT_EQ(itemMenu.actions().first(), &remove);
    }
    itemMenu.hide();
    QApplication::sendEvent(list.viewport(), &onEmptyList);
    EXPECT_TRUE(spaceMenu.isVisible());
    spaceMenu.hide();
}

TEST_F(KSListWidgetTest, ADragCarriesALiveRecordAndEndingNowhereCancelsTheAdd)
{
    CKSIconItem* video = add(mediaRecord(KSItemVideo, "/media/a.mp4"));
    click(video);
    QSignalSpy cancelled(&list, &CKSListWidget::clipAddCancel);
    CKSTrackWidget::setTimelineEmpty(false);
    dragOut(video);
    ASSERT_EQ(seen.runs, 1);
    EXPECT_TRUE(seen.recordWasLive);
    EXPECT_EQ(seen.filePath, "/media/a.mp4");
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled.at(0).at(0).value<KSItemType>(), KSItemVideo);
    // The tile loses its selected look, yet the list still returns it as the selected tile, so the
    // two can differ after a cancelled drag.
    EXPECT_FALSE(looksSelected(video));
    EXPECT_EQ(list.selectedTile(), video) << "deselected but remembered";
}

TEST_F(KSListWidgetTest, AnAudioDropOnNothingAsksForVideoOnlyWhileTheMainTrackHasNone)
{
    CKSIconItem* audio = add(mediaRecord(KSItemAudio, "/media/a.mp3"));
    for (bool mainTrackEmpty : {true, false}) {
        CKSTrackWidget::setTimelineEmpty(mainTrackEmpty);
        QString title;
        bool shown = false;
        if (mainTrackEmpty) {
            // Set up before the drag because the box opens inside dragOut(); accepting it lets
            // that call return.
            KSWhenShown<CKSMsgDialog>([&](CKSMsgDialog* box) {
                shown = true;
                title = box->findChild<QLabel*>("label_16px")->text();
                box->accept();
            });
        }
        // A new spy for each pass, so one cancellation is expected both with the box and without
        // it.
        QSignalSpy cancelled(&list, &CKSListWidget::clipAddCancel);
        dragOut(audio);
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(shown, mainTrackEmpty);
        if (mainTrackEmpty) {
            EXPECT_EQ(title, "Please have a video clip firstly");
        }
    }
}

TEST_F(KSListWidgetTest, NoDragStartsWhenDisabledOrWithoutAFile)
{
    // A record without a path has nothing to drop on a track, so the runner must not be called at
    // all.
    CKSIconItem* pathless = add(mediaRecord(KSItemVideo, QString()));
    dragOut(pathless);
    EXPECT_EQ(seen.runs, 0);
    CKSIconItem* video = add(mediaRecord(KSItemVideo, "/media/a.mp4"));
    list.setDragStartEnabled(false);
    dragOut(video);
    EXPECT_EQ(seen.runs, 0);
    list.setDragStartEnabled(true);
    // The same tile and the same gesture now start a drag, which shows that the earlier zero came
    // from the switch and not from a gesture that missed.
    dragOut(video);
    EXPECT_EQ(seen.runs, 1);
}

} // namespace
