/*
 * Plays files from the audio page and checks the preview panel's state, its texts and the sound
 * that comes out. One plain test runs in the parent process and starts the live cases in a child
 * under Xvfb; it skips itself in the child, as the live cases do outside it. In the child the
 * sound goes to a recorder that the fixture shares with the output target. The cases click tiles
 * through their slot, then read the panel and the manager's preview timeline.
 */
#include "app/browser/pages/KSPageAudio.h"

#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/browser/tiles/KSListWidgetItemMusic.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "engine/media/audio_output/EkAudioOutputTarget.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSLabelText.h"
#include "tests/app/support/KSTestApplication.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// The preview plays through a hidden live window, which needs GL and a
// display: these cases run under Xvfb, sound going to the paced null device.
class KSPageAudioLive : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        if (!KSInXvfbChild())
            GTEST_SKIP() << "run under Xvfb by its parent case";
        KSTestApplication();
        SEkAudioOutputTarget target;
        target.backend = EkAudioOutputPacedNull;
        target.recorder = played;
        // Set before the engine starts and reset only after it is torn down, so what the engine
        // plays in between goes to the recorder.
        EkSetAudioOutputTarget(target);
        KSEngineManagerFixture::SetUp();
        page = new CKSPageAudio;
        page->resize(740, 560);
        page->show();
        // A failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    }
    void TearDown() override
    {
        // The test framework calls TearDown even after a skip in SetUp, when there is neither a
        // page nor an engine to take down.
        if (!KSInXvfbChild())
            return;
        delete page;
        KSEngineManagerFixture::TearDown();
        EkSetAudioOutputTarget({});
    }

    CKSListWidgetItemMusic* tile(int row)
    {
        CKSListWidget* list = page->tileListWidget();
        return qobject_cast<CKSListWidgetItemMusic*>(list->itemWidget(list->item(row)));
    }
    void click(int row) { QMetaObject::invokeMethod(tile(row), "itemClicked"); }
    QString elapsedText() const
    {
        return page->previewPanel()->findChild<QLabel*>("label_curTime")->text();
    }
    bool soundCameOut() const
    {
        // Buffers of zeros are silence, so the arrival of buffers alone proves nothing; one byte
        // other than zero is enough.
        for (const SEkPlayedAudioBuffer& buffer : played->buffers()) {
            if (std::any_of(buffer.bytes.begin(), buffer.bytes.end(),
                            [](uint8_t byte) { return byte != 0; }))
                return true;
        }
        return false;
    }

    KSPreparedFileDialogs dialogs;
    std::shared_ptr<CEkPlayedAudioRecorder> played = std::make_shared<CEkPlayedAudioRecorder>();
    CKSPageAudio* page = nullptr;
};

} // namespace

TEST(KSPageAudioTest, UnderXvfb)
{
    if (KSInXvfbChild())
        GTEST_SKIP() << "the child runs the cases";
    // The pattern names the fixture, so it takes in each of its cases.
    KSRunXvfbChildren("KSPageAudioLive.*", 3);
}

TEST_F(KSPageAudioLive, TilesPlayAndPauseWithoutRebuildingAndAnotherTileStartsAfresh)
{
    const QString video = makeClip("clip.mp4", 3, "160x120");
    // A file name that reads as markup shows as written.
    const QString song = folder.c_str() + QString("/") + kKSMarkupName + ".wav";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 '" + song.toStdString() + "'"));
    dialogs.answers = QStringList({video, song});
    page->on_assetImport();
    page->on_assetImport();
    // The second import adds nothing. Here the files keep the order of the choice, so the video is
    // in row 1 and the song in row 2.
    ASSERT_EQ(page->audioPaths(), QStringList({video, song}));
    const SKSAssetItemInfo fromVideo = tile(1)->assetInfo();
    EXPECT_EQ(fromVideo.itemType, KSItemAudio);
    // A lower bound, because the sound of a clip need not end exactly at three seconds.
    EXPECT_GT(fromVideo.duration, 2900000);
    EXPECT_EQ(fromVideo.duration % 30, 0);
    EXPECT_EQ(fromVideo.durationText, "00:00:03");
    EXPECT_EQ(fromVideo.cover.width(), 28);

    CKSMusicPreviewPanel* preview = page->previewPanel();
    click(1);
    EXPECT_EQ(preview->height(), 72);
    ASSERT_TRUE(preview->isPlaying());
    CKSTimeline* first = manager->audioPreviewTimeline().data();
    ASSERT_NE(first, nullptr);
    // The first timeline's address may come back for the next one: whether
    // it still lives tells them apart.
    const QPointer<CKSTimeline> firstAlive(first);
    // Sound takes real time to arrive; qWaitFor keeps the event loop running and gives up after
    // five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return soundCameOut(); }, 5000));
    // A click on the tile that is playing pauses it, and the next one resumes on the same
    // timeline.
    click(1);
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_EQ(manager->audioPreviewTimeline().data(), first) << "pausing rebuilds nothing";
    click(1);
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_EQ(manager->audioPreviewTimeline().data(), first);

    click(2);
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_EQ(preview->getCurrentPath(), song);
    EXPECT_TRUE(KSLabelShowsTextAsWritten(*preview->findChild<QLabel*>("label_title")));
    EXPECT_TRUE(firstAlive.isNull() || manager->audioPreviewTimeline().data() != first)
        << "another tile plays on a timeline of its own";
    // The time shown for the first tile must not carry over to the second.
    EXPECT_EQ(elapsedText(), "00:00:00");

    // The whole duration shows as elapsed at the end.
    const int64_t songDuration = tile(2)->assetInfo().duration;
    // The slot is called directly, so the test need not wait for playback to get there. 1500000
    // microseconds are 1.5 seconds, cut down to 1 in the text.
    preview->onPlaybackPosition(1500000);
    EXPECT_EQ(elapsedText(), "00:00:01");
    preview->onPlaybackFinished();
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_EQ(elapsedText(), tile(2)->assetInfo().durationText);
    // The slider counts in milliseconds: a song of 2000000 microseconds ends at 2000.
    EXPECT_EQ(page->previewPanel()->findChild<QSlider*>("slider_prograss")->value(),
              songDuration / 1000);
    click(2);
    EXPECT_TRUE(preview->isPlaying()) << "the next play starts from the beginning";
}

TEST_F(KSPageAudioLive, ClosingStopsPlaybackAndCollapsesThePanel)
{
    const QString song = folder.c_str() + QString("/song.mp3");
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 '" + song.toStdString() + "'"));
    dialogs.answers = QStringList({song});
    page->on_assetImport();
    click(1);
    CKSMusicPreviewPanel* preview = page->previewPanel();
    ASSERT_TRUE(preview->isPlaying());
    preview->on_btn_close_clicked();
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_EQ(preview->height(), 0);
    // The path is cleared with the panel, so no file counts as loaded when the same tile is
    // clicked again.
    EXPECT_TRUE(preview->getCurrentPath().isEmpty());
    EXPECT_EQ(elapsedText(), "00:00:00");
    click(1);
    EXPECT_TRUE(preview->isPlaying()) << "the next click loads the file again";
}

TEST_F(KSPageAudioLive, AVideoWithoutSoundIsNamedInAReminderAndNotListed)
{
    const QString voiced = makeClip("voiced.mp4", 2, "160x120");
    // "-map 0:v" keeps the video stream alone, which leaves the clip without sound.
    const QString silent = makeClip("silent.mp4", 2, "160x120", "-map 0:v");
    // The silent file comes first, so its refusal must not stop the rest of the choice from being
    // listed.
    dialogs.answers = QStringList({silent, voiced});
    page->on_assetImport();
    EXPECT_EQ(page->audioPaths(), QStringList({voiced}));
    const QList<CKSReminderWidget*> toasts = page->findChildren<CKSReminderWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(),
              "Files without sound cannot be imported: silent.mp4");
}
