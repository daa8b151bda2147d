/*
 * Works the media page as a user does, by choosing files in prepared dialogs, dropping them and
 * triggering the page's actions, and reads the outcome from its tiles. Row 0 of the list is the
 * import tile, so entry i of assetPaths() sits in row i + 1. The media are made with ffmpeg in the
 * test's folder, and most expected lengths come from probing the same file through the streaming
 * context. The delete cases also put a clip on an audio track of the manager's timeline, since the
 * warning depends on what the tracks use.
 */
#include "app/browser/pages/KSPageAsset.h"

#include "app/browser/tiles/KSIconItem.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/project/KSMissingMedia.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"

#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

class KSPageAssetTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed.
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        page = new CKSPageAsset;
    }
    void TearDown() override
    {
        // Made last, the page goes first, so the fixture is torn down with no page left.
        delete page;
        KSEngineManagerFixture::TearDown();
    }

    // The output path follows the arguments, and its suffix picks the container. A failed run is
    // recorded but does not end the test, because a function returning a value cannot use ASSERT.
    QString media(const std::string& name, const std::string& ffmpegArguments)
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(KSRunFfmpeg(ffmpegArguments + " '" + path + "'"));
        return QString::fromStdString(path);
    }
    QString clip(const std::string& name) { return makeClip(name, 3, "160x120"); }
    QString sound(const std::string& name)
    {
        return media(name, "-f lavfi -i sine=d=1.3");
    }
    void import(const QStringList& paths)
    {
        // The slot takes its files from these answers, so they have to be in place before it runs.
        dialogs.answers = paths;
        page->on_assetImport();
    }
    QListWidget* list() { return page->currentListWidget(); }
    CKSIconItem* tile(int row)
    {
        // The result is null for a row without an icon tile, and record() dereferences it
        // unchecked: the row must exist.
        return qobject_cast<CKSIconItem*>(list()->itemWidget(list()->item(row)));
    }
    SKSAssetItemInfo record(int row) { return tile(row)->assetInfo(); }
    int64_t probed(const QString& path)
    {
        // The length as the engine reads it, in microseconds: a clip of four seconds gives
        // 4000000.
        SEkAVFileInfo info;
        EXPECT_TRUE(CEkStreamingContext::getInstance()->getAVFileInfo(
            CEkString::fromQString(path), &info, 0, nullptr));
        return info.duration;
    }

    KSPreparedFileDialogs dialogs;
    CKSPageAsset* page = nullptr;
};

TEST_F(KSPageAssetTest, TheNewestImportComesFirstBehindTheImportTile)
{
    const QString a = clip("A.mp4");
    const QString b = clip("B.mp4");
    import({a, b});
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(tile(0), page->importTile());
    // Each path goes in front of the ones before it, so {a, b} reads back as {b, a}.
    EXPECT_EQ(page->assetPaths(), QStringList({b, a}));
    EXPECT_EQ(record(1).itemType, KSItemVideo);
    EXPECT_EQ(record(1).name, "B.mp4");
    // The integer division cuts the length to a multiple of 30: 3000010 / 30 is 100000, which
    // gives 3000000.
    EXPECT_EQ(record(1).duration, probed(b) / 30 * 30);
    EXPECT_EQ(record(1).durationText, "00:00:03");
    import({a});
    EXPECT_EQ(list()->count(), 3) << "an already listed path adds nothing";
    EXPECT_TRUE(dialogs.filters.first().contains("*.aac"));
}

TEST_F(KSPageAssetTest, AClipOfWholeSecondsShowsThemAll)
{
    // The way a camera or ffmpeg's "-shortest" cuts a clip: 100 frames at 25.
    const QString four = makeClip("four.mp4", 4, "160x120", "-shortest");
    import({four});
    // Cut to a multiple of 30, this length is 133333 * 30 = 3999990, which in whole seconds would
    // read 00:00:03. The text has to show four all the same.
    EXPECT_EQ(probed(four), 4000000);
    EXPECT_EQ(record(1).durationText, "00:00:04");
}

TEST_F(KSPageAssetTest, FilesAreClassifiedAndProbedByTheirSuffix)
{
    // The upper-case suffix must be recognised like a lower-case one.
    const QString photo = media("photo.PNG", "-f lavfi -i color=red:s=96x64 -frames:v 1");
    const QString aac = sound("a.aac");
    const QString mp3 = sound("a.mp3");
    const QString odd = folder.c_str() + QString("/notes.txt");
    // Opening the temporary for writing creates an empty file, and its destructor closes it at the
    // end of the statement.
    QFile(odd).open(QIODevice::WriteOnly);
    import({photo, aac, mp3, odd});
    ASSERT_EQ(page->assetPaths(), QStringList({mp3, aac, photo}));
    const SKSAssetItemInfo image = record(3);
    EXPECT_EQ(image.itemType, KSItemImage);
    // A still picture has no length of its own and is given four seconds. Unlike the probed
    // lengths this one is not cut to a multiple of 30: 4000000 % 30 is 10.
    EXPECT_EQ(image.duration, 4000000);
    EXPECT_EQ(image.durationText, "00:00:04");
    EXPECT_EQ(image.cover.height(), 72);
    for (int row : {1, 2}) {
        EXPECT_EQ(record(row).itemType, KSItemAudio);
        EXPECT_EQ(record(row).cover.width(), 72);
        const int64_t raw = probed(record(row).filePath);
        // The expected value is worked out from the probe, because an encoder may pad the 1.3
        // seconds and the two formats need not agree.
        EXPECT_EQ(record(row).duration, raw / 30 * 30) << raw;
        EXPECT_EQ(record(row).duration % 30, 0);
    }
}

// A video container holding sound alone (a voice memo saved as .mp4) is
// listed as audio, with the music cover and its sound's length; one with a
// picture stays video.
TEST_F(KSPageAssetTest, AVideoFileOfSoundAloneIsListedAsAudio)
{
    // The only input is a tone, so the file has no video stream although its suffix is that of a
    // video.
    const QString voice = media("voice.mp4", "-f lavfi -i sine=d=1.3 -c:a aac");
    const QString film = clip("film.mp4");
    import({voice, film});
    ASSERT_EQ(page->assetPaths(), QStringList({film, voice}));
    EXPECT_EQ(record(1).itemType, KSItemVideo);
    const SKSAssetItemInfo memo = record(2);
    EXPECT_EQ(memo.itemType, KSItemAudio);
    EXPECT_EQ(memo.cover.width(), 72);
    EXPECT_EQ(memo.duration, probed(voice) / 30 * 30);
}

TEST_F(KSPageAssetTest, FilesOfOtherTypesAreNamedInOneReminder)
{
    const QString a = clip("A.mp4");
    // A genuine video, so its refusal shows that being one is not enough: the suffix has to be
    // among the accepted ones.
    const QString webm = media("B.webm", "-f lavfi -i testsrc2=s=64x48:d=1 -c:v libvpx-vp9");
    const QString odd = folder.c_str() + QString("/notes.txt");
    QFile(odd).open(QIODevice::WriteOnly);
    import({webm, a, odd});
    EXPECT_EQ(page->assetPaths(), QStringList({a}));
    const QList<CKSReminderWidget*> toasts = page->findChildren<CKSReminderWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    // The names keep the order of the choice, and A.mp4, chosen between the two, is still listed.
    EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(),
              "Files of this type cannot be imported: B.webm, notes.txt");

    // Files of known types, dropped from the desktop, are listed without a word.
    delete toasts[0];
    // The earlier reminder is deleted by now, so one found at the end could come only from this
    // drop.
    const QString b = clip("C.mp4");
    page->resize(740, 560);
    page->show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(b)});
    // The sub container gets its place when the page is laid out, so the size and show() have to
    // come first.
    const QPoint inside = page->subContainer()->geometry().center();
    QDragEnterEvent enter(inside, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so each effect can be checked on the next line.
    QApplication::sendEvent(page, &enter);
    QDropEvent drop(inside, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    EXPECT_EQ(page->assetPaths(), QStringList({b, a}));
    EXPECT_TRUE(page->findChildren<CKSReminderWidget*>().isEmpty());
}

// A phone's portrait, stored landscape and turned by its EXIF orientation,
// stands upright on its tile as the preview shows it.
TEST_F(KSPageAssetTest, APhotographsCoverStandsUprightAsThePreviewShowsIt)
{
    const std::string photo = folder + "/portrait.jpg";
    ASSERT_TRUE(KSMakeTurnedPhoto(photo));
    import({QString::fromStdString(photo)});
    ASSERT_EQ(list()->count(), 2);
    const QImage cover = record(1).cover.toImage();
    // Higher than wide: the turn has been applied before the picture was scaled to a height of 72.
    ASSERT_EQ(cover.size(), QSize(48, 72));
    EXPECT_TRUE(KSIsRedMark(cover, 42, 6));
    // The opposite corner is looked at too, since a cover that is red all over or mirrored would
    // pass the first check.
    EXPECT_FALSE(KSIsRedMark(cover, 6, 6));
}

TEST_F(KSPageAssetTest, AnUnprobeableFileIsListedWithNoDuration)
{
    const QString broken = folder.c_str() + QString("/broken.mp4");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    file.close();
    import({broken});
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(record(1).duration, 0);
    // Missing means that no file is there, not that the file cannot be read.
    EXPECT_FALSE(record(1).missing);
}

TEST_F(KSPageAssetTest, TheLoneImportTileIsCentredInTheSubContainer)
{
    page->resize(740, 560);
    page->show();
    // While nothing is imported the tile is a direct child of the sub container, so the position
    // below counts from that widget's corner and not from the page's.
    EXPECT_EQ(page->importTile()->parentWidget(), page->subContainer());
    EXPECT_EQ(page->importTile()->pos(), QPoint(200, 150));
}

TEST_F(KSPageAssetTest, DesktopDropsAddLocalFilesOnly)
{
    const QString a = clip("A.mp4");
    page->resize(740, 560);
    page->show();
    QMimeData data;
    // One remote and one local address in a single drag: the drag is accepted for the local one,
    // and the remote one is left out on the drop.
    data.setUrls({QUrl("https://example.org/remote.mp4"), QUrl::fromLocalFile(a)});
    const QPoint inside = page->subContainer()->geometry().center();
    QDragEnterEvent enter(inside, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The same data near the page's corner, outside the sub container, is refused.
    QDragEnterEvent outside(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &outside);
    EXPECT_FALSE(outside.isAccepted());
    QDropEvent drop(inside, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    // The second drop finds the path already listed and adds nothing.
    QApplication::sendEvent(page, &drop);
    EXPECT_EQ(page->assetPaths(), QStringList({a}));
}

TEST_F(KSPageAssetTest, AMissingFileIsReloadedInPlace)
{
    const QString a = clip("A.mp4");
    const QString gone = clip("gone.mp4");
    const QString c = clip("C.mp4");
    // Removed before the page hears of it, so the page meets a path with no file behind it.
    QFile::remove(gone);
    page->loadAssetPaths({a, gone});
    // Loading keeps the given order, whereas an import puts the newest first.
    ASSERT_EQ(page->assetPaths(), QStringList({a, gone}));
    EXPECT_TRUE(record(2).missing);
    EXPECT_FALSE(record(2).cover.isNull());
    EXPECT_FALSE(record(1).missing);

    list()->setCurrentRow(2);
    // The spy keeps the record's address only. The connection below copies the record itself while
    // the signal is being sent, so its fields can be checked later without relying on how long the
    // sender keeps it.
    QSignalSpy reloaded(page, &CKSPageAsset::reloadAsset);
    SKSAssetItemInfo announced;
    QObject::connect(page, &CKSPageAsset::reloadAsset, [&announced](const SKSAssetItemInfo* info, QString) {
        announced = *info;
    });
    dialogs.answers = QStringList({c});
    QList<QAction*> actions = page->findChildren<QAction*>();
    // The actions are told apart by their data, and 4 marks the one that reloads. The iterator is
    // dereferenced at once, so the page must already hold that action.
    QAction* reload = *std::find_if(actions.begin(), actions.end(),
                                    [](QAction* action) { return action->data().toInt() == 4; });
    reload->trigger();
    ASSERT_EQ(reloaded.count(), 1);
    // The old path travels beside the record, which by now names only the new file.
    EXPECT_EQ(reloaded.at(0).at(1).toString(), gone);
    EXPECT_EQ(announced.filePath, c);
    EXPECT_FALSE(announced.missing);
    EXPECT_EQ(page->assetPaths(), QStringList({a, c}));
    EXPECT_FALSE(record(2).missing);
    EXPECT_TRUE(dialogs.filters.last().startsWith("Media Files (*.mov *.mp4 *.avi"));
}

TEST_F(KSPageAssetTest, UseCountsFollowTheTimelinesList)
{
    const QString a = clip("a.mp4");
    const QString b = clip("b.mp4");
    import({a, b});
    page->refreshUseCounts({b}, true);
    // The second call replaces the first count instead of adding to it: b, absent from this list,
    // falls back to 0, and a, named three times, gets 3. The newest import comes first, so b is in
    // row 1 and a in row 2.
    page->refreshUseCounts({a, a, a}, true);
    EXPECT_EQ(tile(2)->getUseCount(), 3);
    EXPECT_EQ(tile(1)->getUseCount(), 0);
    // The label with the count is visible only for the file in use.
    EXPECT_TRUE(tile(2)->findChild<QLabel*>("label_10px_bk_AC22F5")->isVisibleTo(tile(2)));
    EXPECT_FALSE(tile(1)->findChild<QLabel*>("label_10px_bk_AC22F5")->isVisibleTo(tile(1)));
    page->clearUseCounts();
    EXPECT_EQ(tile(2)->getUseCount(), 0);
}

TEST_F(KSPageAssetTest, DeleteAsksAndWarnsWhenAnyTrackUsesTheFile)
{
    const QString music = sound("a.wav");
    const QString other = sound("b.wav");
    import({music, other});
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline, nullptr);
    CKSAudioTrack* track = timeline->appendAudioTrack();
    ASSERT_NE(track, nullptr);
    // Only this file goes on the track; the other one stays unused for the last case.
    ASSERT_NE(track->addClip(music, 0, 0, 1000000), nullptr);
    QAction* remove = nullptr;
    for (QAction* action : page->findChildren<QAction*>())
        if (action->data().toInt() == 3)
            remove = action;

    // The order matters: the used file is first kept by a refusal and then deleted, which works
    // only if the refusal left its tile in place. The unused file is asked about too, but without
    // the warning.
    const struct {
        QString path;
        bool ok;
        bool warned;
    } cases[] = {{music, false, true}, {music, true, true}, {other, true, false}};
    for (const auto& c : cases) {
        // Looked up afresh in each round, since a deletion moves the later rows up; the 1 steps
        // over the import tile.
        const int row = page->assetPaths().indexOf(c.path) + 1;
        list()->setCurrentRow(row);
        QString message;
        // The answer has to be arranged before the trigger, because the checks right after it
        // already expect the outcome.
        KSWhenShown<CKSMsgDialog>([&](CKSMsgDialog* box) {
            for (QLabel* label : box->findChildren<QLabel*>())
                message += label->text();
            c.ok ? box->accept() : box->reject();
        });
        remove->trigger();
        EXPECT_EQ(message.contains("added to the track"), c.warned) << c.path.toStdString();
        EXPECT_EQ(page->assetPaths().contains(c.path), !c.ok) << c.path.toStdString();
    }
    EXPECT_EQ(list()->count(), 1) << "the import tile stays";
}

// A draft's clip of a file gone missing plays a stand-in; deleting the
// missing file's tile still warns that the track uses it.
TEST_F(KSPageAssetTest, DeleteWarnsWhenAStandInPlaysForTheMissingFile)
{
    const QString gone = sound("gone.wav");
    QFile::remove(gone);
    page->loadAssetPaths({gone});
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline, nullptr);
    CKSAudioTrack* track = timeline->appendAudioTrack();
    ASSERT_NE(track, nullptr);
    CKSClip* standIn = track->addClip(KSMissingMediaPath(KSMissingMediaKind::Audio), 0, 0, 1000000);
    ASSERT_NE(standIn, nullptr);
    standIn->setAttachment(KSOriginalPathKey(), gone);
    list()->setCurrentRow(1);
    QString message;
    KSWhenShown<CKSMsgDialog>([&](CKSMsgDialog* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            message += label->text();
        // Only the message matters here, so the deletion is turned down.
        box->reject();
    });
    for (QAction* action : page->findChildren<QAction*>())
        if (action->data().toInt() == 3)
            action->trigger();
    EXPECT_TRUE(message.contains("added to the track")) << message.toStdString();
}

} // namespace
