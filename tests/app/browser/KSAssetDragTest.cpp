/*
 * Follows a dragged item from the record that starts the drag, through the token in its mime data,
 * back to a copy made by readDraggedAssetItem. A token can be read as long as its
 * CKSAssetDragRecord lives and the caller names a source object in this process; otherwise the
 * read fails. The last two tests cover CKSAssetDrag itself: the cancel signal after a drop nobody
 * takes, and the distance at which a drag begins.
 */
#include "app/browser/KSAssetDrag.h"

#include "tests/app/support/KSTestApplication.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <memory>

namespace {

using KSAssetDragTest = KSWidgetTest;

SKSAssetItemInfo videoRecord()
{
    SKSAssetItemInfo record;
    record.itemType = KSItemVideo;
    record.name = "beach.mp4";
    record.filePath = "/media/beach.mp4";
    record.duration = 5000000;
    return record;
}

TEST_F(KSAssetDragTest, ALiveRecordOfThisProcessIsCopiedOut)
{
    const SKSAssetItemInfo record = videoRecord();
    QObject source;
    // Has to stay alive until the payload is read: its lifetime is what makes the token valid.
    const CKSAssetDragRecord live(record);
    const std::unique_ptr<QMimeData> data(live.createMimeData());
    EXPECT_EQ(data->formats(), QStringList({"clipvideomimedata"}));
    // The payload is a token, never the record's address.
    EXPECT_NE(data->data("clipvideomimedata"),
              QByteArray::number(qulonglong(reinterpret_cast<uintptr_t>(&record))));

    SKSAssetItemInfo copy;
    ASSERT_TRUE(readDraggedAssetItem(data.get(), &source, &copy));
    EXPECT_EQ(copy.filePath, record.filePath);
    EXPECT_EQ(copy.duration, record.duration);
}

TEST_F(KSAssetDragTest, ForeignMalformedAndStalePayloadsAreIgnored)
{
    const SKSAssetItemInfo record = videoRecord();
    QObject source;
    // Starting point for the malformed payloads below: a real address with a sign, a space or a
    // letter added must not be parsed leniently.
    const QByteArray address = QByteArray::number(qlonglong(reinterpret_cast<uintptr_t>(&record)));
    std::unique_ptr<QMimeData> stale;
    {
        // The inner scope ends the record while its mime data lives on, which leaves a well-formed
        // token for a finished drag.
        const CKSAssetDragRecord finished(record);
        stale.reset(finished.createMimeData());
    }
    // A second record is alive during the whole loop, so a reader that accepted just anything
    // while some drag is running would be caught.
    const CKSAssetDragRecord other(videoRecord());
    // A refused read must leave the output as it was; the name shows whether anything was written.
    SKSAssetItemInfo sentinel;
    sentinel.name = "untouched";

    // In order: empty, zero, no number, a sign, a leading space, a trailing letter, more digits
    // than 64 bits hold, and a well-formed number that was never handed out.
    const QByteArray payloads[] = {"", "0", "abc", "-" + address, " " + address, address + "x",
                                   "99999999999999999999999", QByteArray::number(0x1000)};
    for (const QByteArray& payload : payloads) {
        QMimeData data;
        data.setData("clipvideomimedata", payload);
        SKSAssetItemInfo out = sentinel;
        EXPECT_FALSE(readDraggedAssetItem(&data, &source, &out)) << payload.constData();
        EXPECT_EQ(out.name, "untouched");
    }
    SKSAssetItemInfo out;
    EXPECT_FALSE(readDraggedAssetItem(stale.get(), &source, &out)) << "the drag has ended";

    // A live record, but the drag did not come from this process.
    const CKSAssetDragRecord live(record);
    const std::unique_ptr<QMimeData> data(live.createMimeData());
    EXPECT_FALSE(readDraggedAssetItem(data.get(), nullptr, &out));
    // An event built by hand, outside a running drag, has no source object, so the overload that
    // takes the event refuses the live token too.
    QDropEvent drop(QPointF(1, 1), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(drop.source(), nullptr);
    EXPECT_FALSE(readDraggedAssetItem(&drop, &out));

    QMimeData other_format;
    other_format.setText(address);
    EXPECT_FALSE(readDraggedAssetItem(&other_format, &source, &out));

    // The address of a live record is no key to it.
    QMimeData byAddress;
    byAddress.setData("clipvideomimedata", QByteArray::number(qulonglong(
                                               reinterpret_cast<uintptr_t>(&record))));
    EXPECT_FALSE(readDraggedAssetItem(&byAddress, &source, &out));
}

TEST_F(KSAssetDragTest, EachDragGetsAFreshTokenThatIsNeverReused)
{
    const SKSAssetItemInfo record = videoRecord();
    QObject source;
    QByteArray first;
    {
        const CKSAssetDragRecord live(record);
        // The mime data is deleted at the end of this statement; the copied bytes are all that is
        // left of the first drag.
        first = std::unique_ptr<QMimeData>(live.createMimeData())->data("clipvideomimedata");
    }
    // This record may well land at the stack address of the first one, so a token derived from the
    // address could come out the same.
    const CKSAssetDragRecord next(record);
    const std::unique_ptr<QMimeData> data(next.createMimeData());
    EXPECT_NE(data->data("clipvideomimedata"), first);
    QMimeData stale;
    stale.setData("clipvideomimedata", first);
    SKSAssetItemInfo out;
    EXPECT_FALSE(readDraggedAssetItem(&stale, &source, &out));
    EXPECT_TRUE(readDraggedAssetItem(data.get(), &source, &out));
}

TEST_F(KSAssetDragTest, ADropThatNobodyTakesCancelsOnceWithTheItemsKind)
{
    QWidget source;
    QWidget tile;
    tile.resize(96, 72);
    CKSAssetDrag drag(&source, CKSAssetDrag::ClipTargets::TrackRowsAndTrackList);
    QSignalSpy cancelled(&drag, &CKSAssetDrag::clipAddCancel);
    const SKSAssetItemInfo record = videoRecord();
    // No widget accepts the drop, so exec returns the ignore action, and by then the cancel signal
    // must have been sent exactly once.
    EXPECT_EQ(drag.exec(record, &tile, record.itemType), Qt::IgnoreAction);
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled.at(0).at(0).value<KSItemType>(), KSItemVideo);

    // The record is no longer readable once the drag is over.
    const QByteArray address = QByteArray::number(qlonglong(reinterpret_cast<uintptr_t>(&record)));
    SKSAssetItemInfo out;
    QMimeData data;
    data.setData("clipvideomimedata", address);
    EXPECT_FALSE(readDraggedAssetItem(&data, &source, &out));
}

TEST_F(KSAssetDragTest, ADragStartsPastTheStartDistance)
{
    QWidget source;
    CKSAssetDrag drag(&source, CKSAssetDrag::ClipTargets::TrackRows);
    drag.setPressPosition(QPoint(10, 10));
    const int distance = QApplication::startDragDistance();
    // With a distance of 10 the moves along the two axes add up to 10, 10 and 11 pixels: reaching
    // the distance is not enough, one pixel more is.
    EXPECT_FALSE(drag.exceedsStartDragDistance(QPoint(10 + distance, 10)));
    EXPECT_FALSE(drag.exceedsStartDragDistance(QPoint(10 + distance / 2, 10 - distance / 2)));
    EXPECT_TRUE(drag.exceedsStartDragDistance(QPoint(10 + distance, 11)));
}

} // namespace
