/*
 * Drives the caption, compound caption and adjustment pages through their own widgets. The tests
 * click tabs and tiles, then read the emitted signals, widget visibility, style sheets and the
 * list requests the test server recorded. Where requests matter, the filters are written and the
 * server started before the page is built, because building a page can already send a query. The
 * adjustment test replaces the drag runner, which is shared by the whole process, and puts the
 * earlier one back as its last step.
 */
#include "app/browser/pages/KSPageCaption.h"

#include "app/browser/KSAssetDrag.h"
#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/pages/KSPageAdjust.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

// Reads the selection from the blue in the cover's style sheet, so a new selection colour in the
// tile has to be changed here as well. The tile must have a label named item_cover.
bool looksSelected(CKSIconItem* tile)
{
    return tile->findChild<QLabel*>("item_cover")->styleSheet().contains("#007AFF");
}

// IgnoreAction is what Qt reports when no target accepts a drop, so the page sees a drag that
// ended nowhere without a real drag loop running.
Qt::DropAction dropNowhere(QDrag*)
{
    return Qt::IgnoreAction;
}

void dragAway(QWidget* tile)
{
    const QPoint start(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, start, tile->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tile, &press);
    // 60 pixels is well past Qt's default start distance of 10, so the move counts as a drag and
    // not as a shaky click.
    const QPoint far = start + QPoint(60, 0);
    // A move changes no button, hence NoButton first; the held left button is in the second, the
    // state argument.
    QMouseEvent move(QEvent::MouseMove, far, tile->mapToGlobal(far), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tile, &move);
}

using KSPageCaptionTest = KSOnlineMaterialTest;

} // namespace

TEST_F(KSPageCaptionTest, ShownAgainWithTheCentreDownKeepsOneDefaultCaptionAndRetries)
{
    writeFilters(1);
    startServer({"--fault", "list=500"});
    CKSPageCaption page;
    page.ensureLoaded();
    page.ensureLoaded();
    // The one entry is the default caption tile: the failed list adds nothing, and the repeated
    // loads must not add a second default.
    EXPECT_EQ(page.currentListWidget()->count(), 1);
    ASSERT_NE(page.defaultCaptionTile(), nullptr);
    EXPECT_EQ(page.defaultCaptionTile()->getItemType(), KSItemDefaultCaption);
    EXPECT_EQ(page.currentListWidget()->itemWidget(page.currentListWidget()->item(0)),
              page.defaultCaptionTile());
    const QList<SKSServedRequest> lists = listRequests();
    // Three requests fit one from building the page and one from each ensureLoaded(): a list that
    // failed is asked for again. This is an assertion because the checks below index the third
    // entry.
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[2].item("type"), "3");
    EXPECT_EQ(lists[2].item("category"), "2");
    EXPECT_EQ(lists[2].item("kind"), "1");
    EXPECT_EQ(page.tabCount(), 2);
    EXPECT_EQ(page.findChild<QPushButton*>("btn_checkable")->text(), "NewCaption");
}

// The second tab starts captions from speech, asking to clear the earlier
// ones when its box is ticked.
TEST_F(KSPageCaptionTest, TheRecognitionTabStartsCaptionsFromSpeech)
{
    CKSPageCaption page;
    page.resize(420, 600);
    // isVisible() is false for any child of a hidden window, so the page has to be shown before
    // the tab checks can tell the two tabs apart.
    page.show();
    const QList<QPushButton*> tabButtons = page.findChildren<QPushButton*>("btn_checkable");
    ASSERT_EQ(tabButtons.size(), 2);
    EXPECT_EQ(tabButtons[1]->text(), "CaptionIdent");
    auto* start = page.findChild<QPushButton*>("idenifybtn");
    auto* clearExisting = page.findChild<QCheckBox*>("checkBoxIdenfity");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(clearExisting, nullptr);
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(page.currentListWidget()->isVisible());

    tabButtons[1]->click();
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(page.currentListWidget()->isVisible());
    EXPECT_EQ(start->text(), "Start identify");
    EXPECT_EQ(page.findChild<QLabel*>("identifylabel")->text(),
              "Recognize the human voice in the video and automatically add caption");
    QSignalSpy started(&page, &CKSPageCaption::signalIdentifyCaption);
    // The first click comes with the box clear and the second with it ticked, so the signal's
    // argument must go from false to true.
    start->click();
    clearExisting->click();
    start->click();
    ASSERT_EQ(started.size(), 2);
    EXPECT_FALSE(started[0][0].toBool());
    EXPECT_TRUE(started[1][0].toBool());

    tabButtons[0]->click();
    EXPECT_TRUE(page.currentListWidget()->isVisible());
}

TEST_F(KSPageCaptionTest, TheDefaultCaptionPreviewsAndStaysSelectedUntilAStyleIsPreviewed)
{
    CKSTimeline* timeline = startEngine();
    CKSPageCaption page;
    QSignalSpy previews(&page, &CKSPageCaption::signalPreview);
    CKSIconItem* defaultCaption = page.defaultCaptionTile();
    click(defaultCaption);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(looksSelected(defaultCaption));
    EXPECT_TRUE(timeline->previewMode());
    // The preview caption goes on the video track with the highest index: with two tracks that is
    // index 1.
    auto* previewTrack =
        timeline->getVideoTrackByIndex(unsigned(timeline->videoTrackCount() - 1));
    ASSERT_NE(previewTrack, nullptr);
    EXPECT_TRUE(previewTrack->previewFlag);
    std::vector<CKSTrackCaption*> captions;
    // Timeline positions are in microseconds, so this asks for the captions one second in and
    // expects the preview caption alone.
    previewTrack->getCaptionsByTimelinePosition(1000000, captions);
    EXPECT_EQ(captions.size(), 1u);

    // The slot gets a record straight away, without any style tile. That alone must take the
    // selection off the default caption and emit the second preview.
    SKSAssetItemInfo style;
    style.itemType = KSItemCaption;
    page.on_captionPreview(&style);
    EXPECT_FALSE(looksSelected(defaultCaption));
    EXPECT_EQ(previews.size(), 2);
}

TEST_F(KSPageCaptionTest, TheDefaultCaptionsAddButtonAsksToAddIt)
{
    CKSPageCaption page;
    // The name is copied inside the handler, so the check does not depend on the record outliving
    // the signal.
    QString added;
    QObject::connect(&page, &CKSPageCaption::signalAssetAdd,
                     [&](const SKSAssetItemInfo* info) { added = info->name; });
    // Emits the tile's signal by name, so no button has to be shown or hit; if the name stops
    // matching, nothing is emitted and the check below fails.
    QMetaObject::invokeMethod(page.defaultCaptionTile(), "signalbtnAddClicked");
    EXPECT_EQ(added, "defaultCaption");
}

TEST_F(KSPageCaptionTest, CompoundCaptionsListTheirOwnCategory)
{
    writeFilters(1);
    startServer();
    CKSPageCaptionCompound page;
    // One filter on the server gives one tile, so unlike the caption page this one puts no default
    // caption in the list.
    EXPECT_EQ(page.currentListWidget()->count(), 1);
    EXPECT_EQ(listRequests().last().item("type"), "15");
    EXPECT_EQ(listRequests().last().item("category"), "");
    EXPECT_NE(page.findChild<QPushButton*>("btn_checkedonly"), nullptr);
}

TEST_F(KSPageCaptionTest, TheAdjustmentTileDroppedNowhereCancelsAnAdjustment)
{
    CKSAssetDrag::Runner previous = CKSAssetDrag::setRunner(dropNowhere);
    CKSPageAdjust page;
    page.resize(400, 300);
    page.show();
    QSignalSpy cancelled(&page, &CKSPageAdjust::clipAddCancel);
    CKSIconItem* tile = page.adjustTile();
    EXPECT_EQ(tile->size(), QSize(140, 102));
    dragAway(tile);
    // An ignored drop must be reported once, with the type of the dragged item so that the
    // receiver knows which pending add to drop.
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0][0].value<KSItemType>(), KSItemAdjust);

    const SKSAssetItemInfo* added = nullptr;
    QString addedName;
    QObject::connect(&page, &CKSPageAdjust::signalAddAdjust, [&](const SKSAssetItemInfo* info) {
        added = info;
        addedName = info->name;
    });
    QMetaObject::invokeMethod(tile, "signalbtnAddClicked");
    // Only the pointer's value is compared here; the record itself is read inside the handler.
    EXPECT_NE(added, nullptr);
    EXPECT_EQ(addedName, "adjust");
    CKSAssetDrag::setRunner(previous);
}
