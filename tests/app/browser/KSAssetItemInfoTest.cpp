/*
 * Checks that an asset record starts out empty and survives a queued signal unchanged. A sender
 * emits a record that is destroyed before the event loop runs, and the receiver keeps what
 * arrives, to be compared field by field with a newly made sample. The two QObject classes live in
 * this source file, which is why its moc output is included at the end.
 */
#include "app/browser/KSAssetItemInfo.h"

#include "tests/app/support/KSTestApplication.h"

#include <QSignalSpy>

namespace {

class KSRecordSender : public QObject {
    Q_OBJECT
signals:
    void sent(SKSAssetItemInfo record);
};

class KSRecordReceiver : public QObject {
    Q_OBJECT
public slots:
    void take(SKSAssetItemInfo record) { received = record; ++count; }

public:
    SKSAssetItemInfo received;
    int count = 0;
};

SKSAssetItemInfo sampleRecord()
{
    // The values differ from the defaults checked below, so a field lost on the way shows up as a
    // mismatch.
    SKSAssetItemInfo record;
    record.itemType = KSItemCaption;
    record.state = 3;
    record.name = "Text";
    record.auxText = "aux";
    record.filePath = "/materials/caption/style.captionrenderer";
    record.duration = 3000000;
    record.durationText = "00:03";
    record.cover = QPixmap(8, 4);
    record.cover.fill(Qt::red);
    record.displayName = "Neon";
    record.missing = true;
    return record;
}

void expectSameRecord(const SKSAssetItemInfo& a, const SKSAssetItemInfo& b)
{
    EXPECT_EQ(a.itemType, b.itemType);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.auxText, b.auxText);
    EXPECT_EQ(a.filePath, b.filePath);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.durationText, b.durationText);
    // QPixmap has no comparison operator, so the covers are compared as images.
    EXPECT_EQ(a.cover.toImage(), b.cover.toImage());
    EXPECT_EQ(a.displayName, b.displayName);
    EXPECT_EQ(a.missing, b.missing);
}

using KSAssetItemInfoTest = KSWidgetTest;

TEST_F(KSAssetItemInfoTest, DefaultsAreEmptyAndTheKindsKeepTheirValues)
{
    const SKSAssetItemInfo record;
    EXPECT_EQ(record.itemType, KSItemImport);
    EXPECT_EQ(record.state, 0);
    EXPECT_TRUE(record.name.isEmpty() && record.filePath.isEmpty());
    EXPECT_EQ(record.duration, 0);
    EXPECT_TRUE(record.cover.isNull());
    EXPECT_FALSE(record.missing);
    // Pins the numbers themselves: inserting a kind in the middle of the enum would shift them.
    EXPECT_EQ(int(KSItemAudio), 3);
    EXPECT_EQ(int(KSItemTransition), 11);
    EXPECT_EQ(int(KSItemAdjust), 12);
}

TEST_F(KSAssetItemInfoTest, TravelsByValueThroughAQueuedSignal)
{
    // An unregistered name gives type 0; queued connections need the registered type to copy their
    // arguments.
    EXPECT_EQ(QMetaType::type("SKSAssetItemInfo"), qMetaTypeId<SKSAssetItemInfo>());
    KSRecordSender sender;
    KSRecordReceiver receiver;
    QObject::connect(&sender, &KSRecordSender::sent, &receiver, &KSRecordReceiver::take,
                     Qt::QueuedConnection);
    {
        const SKSAssetItemInfo local = sampleRecord();
        emit sender.sent(local);
    }
    // Nothing is delivered until the event loop runs, and by then the emitted record is gone.
    EXPECT_EQ(receiver.count, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.count, 1);
    expectSameRecord(receiver.received, sampleRecord());
}

} // namespace

#include "KSAssetItemInfoTest.moc"
