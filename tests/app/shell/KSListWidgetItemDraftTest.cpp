/*
 * Checks a draft tile in a QListWidget: the texts it formats, the clicks it turns into signals,
 * its rename field, its selection mark and its cover. The text tests call static formatters and
 * need no window. The others share a fixture that shows one tile in a real list and drives it as a
 * user would, with mouse releases, menu actions and keys, then reads back signals, labels and the
 * list item's state. Clicks are sensitive to time and to earlier ones: a tile that has opened
 * stays shut until onBackHome(), and a release soon after another is dropped.
 */
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSListWidgetItemDraft.h"
#include "tests/app/shell/KSShellTestSupport.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Releases within a second of the last one count as one click, for all
// tiles together: each test waits that second out before its first click.
constexpr int kPastDebounceMs = 1100;

struct DurationCase {
    int64_t milliseconds;
    const char* text;
};

TEST(KSListWidgetItemDraftTextTest, DurationText)
{
    // Below one second the text is a fixed "0.00s", so 400 ms and 0 read the same. Hours appear
    // when there are some: 3723000 ms is 1 h 2 min 3 s. Whole days drop out, so a day plus 61 s
    // reads "01:01".
    const DurationCase cases[] = {{3723000, "01:02:03"}, {125000, "02:05"}, {7000, "00:07"},
                                  {400, "0.00s"},        {120000, "02:00"}, {0, "0.00s"},
                                  {86400000 + 61000, "01:01"}};
    for (const DurationCase& c : cases)
        EXPECT_EQ(CKSListWidgetItemDraft::durationText(c.milliseconds), c.text) << c.milliseconds;
}

struct SizeCase {
    int64_t bytes;
    const char* text;
};

TEST(KSListWidgetItemDraftTextTest, SizeTextShowsTwoDecimalsOfTheTrueQuotient)
{
    // Units step by 1024 and trailing zeros go: 1025 bytes is 1.0009 KB and reads "1KB", while
    // 2038 bytes is 1.9902 KB and reads "1.99KB". PB is the largest unit, so 3 * 2^60 bytes stays
    // a count of PB, 3 * 1024 = 3072.
    const SizeCase cases[] = {{1536, "1.5KB"},      {1024, "1KB"},        {500, "500B"},
                              {1025, "1KB"},        {1572864, "1.5MB"},   {0, "0B"},
                              {1024 + 1014, "1.99KB"}, {int64_t(1) << 50, "1PB"},
                              {int64_t(3) << 60, "3072PB"}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(CKSListWidgetItemDraft::sizeText(c.bytes), c.text) << c.bytes;
}

class KSListWidgetItemDraftTest : public testing::Test {
protected:
    void SetUp() override
    {
        KSShellApplication();
        list.resize(600, 400);
        // Constructing the item with the list inserts it there, and setItemWidget() below hands
        // the tile to the list as well, so both go with the list and the fixture deletes neither.
        item = new QListWidgetItem(&list);
        item->setSizeHint(QSize(160, 210));
        tile = new CKSListWidgetItemDraft(item, &list);
        list.setItemWidget(item, tile);
        // Lets items be selected independently of one another, as ticking several tiles needs.
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        tile->setName("Trip");
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        QTest::qWait(kPastDebounceMs);
    }

    // Sends a release with no press before it, which is how the end of a click that began
    // elsewhere, such as on the menu, reaches the tile. Tests that need a full click on the tile
    // use QTest::mouseClick instead.
    void release(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(tile, button, {}, QPoint(5, 200));
    }
    // Runs a menu action by the number in its data: 0 starts a rename, 1 copies, 2 deletes. An
    // action without data would also read as 0, so a new menu entry needs a number of its own.
    void trigger(int data)
    {
        for (QAction* action : tile->moreButton()->menu()->actions())
            if (action->data().toInt() == data)
                action->trigger();
    }

    QListWidget list;
    QListWidgetItem* item = nullptr;
    CKSListWidgetItemDraft* tile = nullptr;
};

TEST_F(KSListWidgetItemDraftTest, TheDurationShowsTheSecondsOfThePlayersClock)
{
    auto* label = tile->findChild<QLabel*>("lbFiletime");
    ASSERT_NE(label, nullptr);
    struct Case {
        int64_t microseconds;
        const char* text;
    };
    // A position 33 microseconds short of 15 s must show 15, yet one 10 ms short must stay at 14.
    // Cutting straight to whole seconds would show "00:14" for both.
    for (const Case& c :
         {Case{14999967, "00:15"}, Case{14990000, "00:14"}, Case{400000, "0.00s"}}) {
        tile->setDuration(c.microseconds);
        EXPECT_EQ(label->text(), c.text) << c.microseconds;
    }
}

TEST_F(KSListWidgetItemDraftTest, AClickOpensOnceUntilBackHome)
{
    QList<QListWidgetItem*> clicked;
    QObject::connect(tile, QOverload<QListWidgetItem*, int>::of(&CKSListWidgetItemDraft::itemClicked),
                     [&clicked](QListWidgetItem* opened, int) { clicked << opened; });
    release();
    release();
    ASSERT_EQ(clicked.count(), 1) << "a double click opens once";
    EXPECT_EQ(clicked.first(), item);
    // With the debounce over, the tile's wait for onBackHome() is the one thing left to hold back
    // the next release.
    QTest::qWait(kPastDebounceMs);
    release();
    EXPECT_EQ(clicked.count(), 1) << "the tile waits for the edit window to close";
    tile->onBackHome();
    QTest::qWait(kPastDebounceMs);
    release(Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1) << "the right button never opens";
    // Waits again so that the left click below counts even if the right release started a new
    // debounce.
    QTest::qWait(kPastDebounceMs);
    release();
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(KSListWidgetItemDraftTest, MenuCopyAndDeleteAreSignalledAndTheNextClickOnlyClearsTheFlag)
{
    int copied = 0, deleted = 0, clicked = 0;
    QObject::connect(tile, &CKSListWidgetItemDraft::itemCopyClicked, [&] { ++copied; });
    QObject::connect(tile, &CKSListWidgetItemDraft::itemDeleteClicked, [&] { ++deleted; });
    QObject::connect(tile, QOverload<QListWidgetItem*, int>::of(&CKSListWidgetItemDraft::itemClicked),
                     [&] { ++clicked; });
    trigger(1);
    trigger(2);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(deleted, 1);
    // This lone release is taken for the tail of the menu's click: it clears the flag that the
    // actions set and opens nothing. One release is enough, although two actions ran.
    release();
    EXPECT_EQ(clicked, 0);
    QTest::qWait(kPastDebounceMs);
    release();
    EXPECT_EQ(clicked, 1);
}

// The menu's own click ends on the menu: the user's next click on the tile,
// pressed and released there, opens the draft after a copy or a rename.
TEST_F(KSListWidgetItemDraftTest, AfterAMenuActionTheNextClickOnTheTileOpens)
{
    int clicked = 0;
    QObject::connect(tile,
                     QOverload<QListWidgetItem*, int>::of(&CKSListWidgetItemDraft::itemClicked),
                     [&] { ++clicked; });
    for (const int action : {1, 0}) {
        trigger(action);
        if (action == 0)
            QTest::keyClick(tile->nameField(), Qt::Key_Return);
        // Unlike release(), this presses first. The press tells the tile that a new click has
        // begun, so the flag left by the menu must not swallow it.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(5, 200));
        EXPECT_EQ(clicked, 1) << action;
        clicked = 0;
        // The tile has just opened, so the second pass needs it armed again and the debounce over.
        tile->onBackHome();
        QTest::qWait(kPastDebounceMs);
    }
}

TEST_F(KSListWidgetItemDraftTest, RenameRefusesAnEmptyNameAndReportsANewOne)
{
    QStringList renamed;
    QObject::connect(tile, &CKSListWidgetItemDraft::itemNameChanged,
                     [&renamed](QListWidgetItem*, const QString& name) { renamed << name; });
    QLineEdit* field = tile->nameField();
    EXPECT_TRUE(field->isReadOnly());
    trigger(0);
    EXPECT_FALSE(field->isReadOnly());
    field->clear();
    // clear() does not end the edit, so the signal that Return or a loss of focus would send is
    // emitted by hand.
    emit field->editingFinished();
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(renamed.count(), 0);
    // Trimmed because the tile shows a name with a space in front of it.
    EXPECT_EQ(field->text().trimmed(), "Trip");
    EXPECT_NE(tile->findChild<CKSReminderWidget*>(), nullptr) << "the refusal shows a toast";

    trigger(0);
    field->setText("Summer trip");
    emit field->editingFinished();
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.first(), "Summer trip");
    // A QLineEdit can finish editing more than once, on Return and then on losing focus. The
    // second signal must not report the same rename again.
    emit field->editingFinished();
    EXPECT_EQ(renamed.count(), 1) << "only a rename from the menu reports";
}

// A rename starts from the whole name, not the elided text the tile shows:
// an appended word keeps every letter; leaving it unchanged shows it elided
// again and reports nothing.
TEST_F(KSListWidgetItemDraftTest, ARenameEditsTheWholeOfALongName)
{
    const QString name = QString("Holiday ").repeated(10) + "end";
    tile->setName(name);
    QStringList renamed;
    QObject::connect(tile, &CKSListWidgetItemDraft::itemNameChanged,
                     [&renamed](QListWidgetItem*, const QString& text) { renamed << text; });
    QLineEdit* field = tile->nameField();
    trigger(0);
    EXPECT_EQ(field->text(), name);
    emit field->editingFinished();
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_TRUE(field->text().contains(QChar(0x2026)));

    trigger(0);
    // Moves the cursor to the end without selecting: typing over a selection would replace the
    // name instead of adding to it.
    field->end(false);
    QTest::keyClicks(field, " v2");
    emit field->editingFinished();
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.first(), name + " v2");
    EXPECT_EQ(field->toolTip(), name + " v2");
}

TEST_F(KSListWidgetItemDraftTest, SelectionModeChecksTheTileFromItsCover)
{
    int clicked = 0;
    QObject::connect(tile, QOverload<QListWidgetItem*, int>::of(&CKSListWidgetItemDraft::itemClicked),
                     [&] { ++clicked; });
    tile->setSelectState(true);
    EXPECT_TRUE(tile->selectButton()->isVisible());
    // The cover clicks follow each other without a wait, and each one must toggle: the debounce
    // for opening does not apply here.
    QTest::mouseClick(tile->previewWidget(), Qt::LeftButton);
    EXPECT_TRUE(tile->isChecked());
    EXPECT_TRUE(item->isSelected());
    QTest::mouseClick(tile->previewWidget(), Qt::LeftButton);
    EXPECT_FALSE(tile->isChecked());
    EXPECT_FALSE(item->isSelected());
    // Leaves the tile ticked, so that ending the selection mode has a tick and a selected item to
    // clear.
    QTest::mouseClick(tile->previewWidget(), Qt::LeftButton);
    tile->setSelectState(false);
    EXPECT_FALSE(tile->isChecked());
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(tile->selectButton()->isVisible());
    EXPECT_EQ(clicked, 0);
}

// The field shows its name from the first letter: elided to the room inside
// its margins, the text never makes the field scroll.
TEST_F(KSListWidgetItemDraftTest, TheNameShowsFromItsFirstLetter)
{
    QLineEdit* field = tile->nameField();
    const int room = field->contentsRect().width() - 4;
    // Fifteen W's are few letters but wide ones: the name has to be measured in pixels of the
    // field's font, since a limit on the number of letters would let them overflow.
    for (const QString& name : {QString("Trip"), QString("202612312132"), QString("W").repeated(15),
                                QString("Holiday ").repeated(10) + "end"}) {
        SCOPED_TRACE(name.toStdString());
        tile->setName(name);
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), room)
            << field->text().toStdString();
        EXPECT_TRUE(field->text().startsWith(" " + name.left(2)));
        // A line edit scrolls to keep its cursor in view, so a cursor left at the end could hide
        // the first letters.
        EXPECT_EQ(field->cursorPosition(), 0);
    }
}

TEST_F(KSListWidgetItemDraftTest, ALongNameIsElidedInTheMiddle)
{
    const QString name = QString("Holiday ").repeated(10) + "end";
    tile->setName(name);
    EXPECT_EQ(tile->nameField()->toolTip(), name);
    EXPECT_TRUE(tile->nameField()->text().contains(QChar(0x2026)));
    // Eliding on the right would lose these last letters, which can be what tells two long names
    // apart.
    EXPECT_TRUE(tile->nameField()->text().endsWith("end"));
}

// Covers are frames at the project's resolution: the tile keeps one no
// larger than its preview, of the frame's shape, and a small one as it is.
TEST_F(KSListWidgetItemDraftTest, TheCoverIsKeptAtTheSizeThePreviewShows)
{
    struct Case {
        QSize frame;
        QSize kept;
    };
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QSize preview = tile->previewWidget()->size();
    // The wide frame is bound by the preview's width and the tall one by its height: at a width of
    // 160, 3840x2160 would be kept as 160x90. The 120x68 frame must not be enlarged.
    for (const Case& c : {Case{{3840, 2160}, {preview.width(), preview.width() * 9 / 16}},
                          Case{{1080, 1920}, {preview.height() * 9 / 16, preview.height()}},
                          Case{{120, 68}, {120, 68}}}) {
        QImage frame(c.frame, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        // Each case overwrites the same file, so setCover() has to read it anew and not reuse the
        // picture it got from this path before.
        const QString path = folder.filePath("cover.jpg");
        ASSERT_TRUE(frame.save(path, "JPG"));
        tile->setCover(path);
        EXPECT_EQ(tile->cover().size(), c.kept) << c.frame.width() << "x" << c.frame.height();
    }
}

} // namespace
