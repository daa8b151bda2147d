#include "app/browser/KSBrowserPanel.h"
#include "app/browser/pages/KSPageAsset.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/project/EkProjTimeline.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/app/support/KSLabelText.h"

#include "app/player/KSPlayerPanel.h"
#include "tests/support/EkFifoWatchdog.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

// A draft saved through the engine manager, then opened in a new edit
// window.
class KSMainEditWindowDraftTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSShellApplication();
        KSEngineManagerFixture::SetUp();
    }
    void TearDown() override
    {
        delete window.data();
        KSEngineManagerFixture::TearDown();
    }

    // Saves a timeline with two clips as a draft; its id.
    QString saveDraft(QByteArray* snapshot)
    {
        CKSTimeline* timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline ? timeline->appendVideoTrack() : nullptr;
        EXPECT_NE(track, nullptr);
        if (!track)
            return {};
        EXPECT_NE(track->appendClip(makeClip("first.mp4", 2, "640x360")), nullptr);
        EXPECT_NE(track->appendClip(makeClip("second.mp4", 2, "640x360")), nullptr);
        // Numbered as the track list numbers the main row.
        track->uiIndex = 1;
        EXPECT_TRUE(manager->saveDraft("Holiday", timeline, 4 * kSecond, {}, {}));
        *snapshot = manager->writeProjectXml(timeline, 0, {}, {});
        const QString id = manager->draftId;
        manager->draftId.clear();
        return id;
    }

    QByteArray currentSnapshot() const
    {
        return manager->writeProjectXml(manager->currentTimeline.data(), 0, {}, {});
    }

    QPointer<CKSMainEditWindow> window;
};

TEST_F(KSMainEditWindowDraftTest, AFreshWindowHoldsOneStep)
{
    window = new CKSMainEditWindow;
    ASSERT_EQ(manager->undoHistory().size(), 1);
    EXPECT_EQ(manager->undoHistory().nameAt(0), "Create timeline");
    EXPECT_FALSE(manager->canUndo());
    EXPECT_FALSE(manager->canRedo());
}

// The draft comes back with its name, id and ruler; it is the first step of
// the history, so that an undo cannot empty it.
TEST_F(KSMainEditWindowDraftTest, ResumingADraftRestoresItsTimelineAndRecordsTheStep)
{
    QByteArray saved;
    const QString id = saveDraft(&saved);
    ASSERT_FALSE(id.isEmpty());
    window = new CKSMainEditWindow;
    const QByteArray background = currentSnapshot();
    QSignalSpy reported(window->timeLineWidget(), &CKSTimeLineWidget::signalAssetRefCountChanged);
    window->resumeDraft("Holiday", id);
    // The rebuild reports the paths in use to the browser once.
    EXPECT_EQ(reported.count(), 1);

    EXPECT_EQ(manager->draftId, id);
    EXPECT_EQ(manager->rulerDuration, 4 * kSecond);
    EXPECT_EQ(window->draftNameLabel()->text(), "Holiday");
    EXPECT_EQ(window->timeLineWidget()->timeline(), manager->currentTimeline.data());
    EXPECT_EQ(window->timeLineWidget()->getRulerDuration(), 4 * kSecond);
    // The track list shows the draft's clips on the main row.
    const CKSTrackWidget* main = window->timeLineWidget()->trackListWidget()->mainRow();
    EXPECT_EQ(main->clipWidgets().size(), 2);
    EXPECT_EQ(window->timeLineWidget()->trackListWidget()->usedMediaPaths().size(), 2);
    EXPECT_EQ(currentSnapshot(), saved);
    const CKSUndoHistory& history = manager->undoHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.nameAt(0), "resume draft");
    EXPECT_FALSE(manager->canUndo());

    window->showMaximized();
    QTest::qWait(300);
    const QImage shown = window->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    shown.save(QString::fromStdString(folder + "/resumed.png"));

    EXPECT_TRUE(manager->undo().isEmpty());
    EXPECT_EQ(currentSnapshot(), saved);
    EXPECT_NE(currentSnapshot(), background);
    EXPECT_EQ(main->clipWidgets().size(), 2);
}

// The window's own empty timeline, replaced by the draft's, leaves the
// context at once: nothing but the test holds it any more, and the closing
// window finds no timeline of its context left over.
TEST_F(KSMainEditWindowDraftTest, TheTimelineADraftReplacesIsReleased)
{
    QByteArray saved;
    const QString id = saveDraft(&saved);
    ASSERT_FALSE(id.isEmpty());
    window = new CKSMainEditWindow;
    const EkCountedPtr<CEkProjTimeline> replaced =
        EkRetainCounted(manager->currentTimeline->engineTimeline());
    ASSERT_TRUE(replaced);
    window->resumeDraft("Holiday", id);
    ASSERT_EQ(currentSnapshot(), saved);
    EXPECT_FALSE(replaced->isAttached());
    EXPECT_EQ(replaced->refCount(), 1);

    EkLogCapture log;
    delete window.data();
    EXPECT_FALSE(log.contains("undestroyed")) << log.text();
}

// A draft cut short opens with the clips before the cut and says that it
// is damaged; an intact one says nothing.
TEST_F(KSMainEditWindowDraftTest, ADamagedDraftSaysSoAsItOpens)
{
    QByteArray saved;
    const QString id = saveDraft(&saved);
    ASSERT_FALSE(id.isEmpty());
    QFile project(KSDraftProjectPath(id));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray whole = project.readAll();
    project.close();
    const QByteArray cut = whole.left(whole.indexOf("<video ", whole.indexOf("first.mp4")) + 9);
    for (const QByteArray& text : {whole, cut}) {
        const bool damaged = text.size() < whole.size();
        SCOPED_TRACE(damaged ? "cut" : "whole");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(text);
        project.close();
        delete window.data();
        manager = CKSEngineManager::getInstance();
        window = new CKSMainEditWindow;
        window->resumeDraft("Holiday", id);
        const CKSTrackWidget* main = window->timeLineWidget()->trackListWidget()->mainRow();
        EXPECT_EQ(main->clipWidgets().size(), damaged ? 1 : 2);
        bool told = false;
        for (auto* reminder : window->findChildren<CKSReminderWidget*>())
            for (QLabel* label : reminder->findChildren<QLabel*>())
                told = told || label->text().startsWith("This draft is damaged");
        EXPECT_EQ(told, damaged);
    }
}

// A draft file without a timeline leaves a fresh default timeline, which
// the panels show; nothing is recorded.
TEST_F(KSMainEditWindowDraftTest, ADraftWithoutATimelineShowsTheFreshOne)
{
    window = new CKSMainEditWindow;
    const QString id = "0BADC0DE-0000-0000-0000-000000000001";
    QDir().mkpath(KSDraftFolderPath(id));
    QFile file(KSDraftProjectPath(id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<KSProject version=\"1.0.0\"/>");
    file.close();
    const QByteArray background = currentSnapshot();
    CKSTimeline* before = manager->currentTimeline.data();
    window->resumeDraft("Empty", id);
    ASSERT_NE(manager->currentTimeline.data(), before);
    EXPECT_EQ(window->playerPanel()->currentTimeline(), manager->currentTimeline.data());
    EXPECT_EQ(window->timeLineWidget()->timeline(), manager->currentTimeline.data());
    EXPECT_EQ(currentSnapshot(), background);
    EXPECT_EQ(manager->undoHistory().nameAt(manager->undoHistory().index()), "Create timeline");
}

// A draft that cannot be read leaves the window's new timeline and records
// nothing.
TEST_F(KSMainEditWindowDraftTest, AMissingDraftLeavesTheNewTimeline)
{
    window = new CKSMainEditWindow;
    CKSTimeline* timeline = manager->currentTimeline.data();
    const QByteArray before = currentSnapshot();
    window->resumeDraft("Lost", "0BADC0DE-0000-0000-0000-000000000000");
    EXPECT_EQ(manager->currentTimeline.data(), timeline);
    EXPECT_EQ(currentSnapshot(), before);
    EXPECT_EQ(manager->undoHistory().size(), 1);
    EXPECT_EQ(window->draftNameLabel()->text(), "Lost");
}

// A project file that is a FIFO, or a link to one or to a device, is
// refused unopened as an unreadable one: opening the draft neither waits
// for a writer nor reads without end.
TEST_F(KSMainEditWindowDraftTest, AProjectFileThatIsNoFileLeavesTheNewTimeline)
{
    const QString id = "0BADC0DE-0000-0000-0000-000000000002";
    const QString project = KSDraftProjectPath(id);
    const std::string pipe = (KSDraftFolderPath(id) + "/pipe").toStdString();
    ASSERT_TRUE(QDir().mkpath(KSDraftFolderPath(id)));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"FIFO", [&] { return mkfifo(project.toLocal8Bit().constData(), 0600) == 0; }},
        {"link to a FIFO", [&] { return QFile::link(QString::fromStdString(pipe), project); }},
        {"link to a device", [&] { return QFile::link("/dev/zero", project); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(project);
        ASSERT_TRUE(c.make());
        delete window.data();
        manager = CKSEngineManager::getInstance();
        window = new CKSMainEditWindow;
        CKSTimeline* timeline = manager->currentTimeline.data();
        const QByteArray before = currentSnapshot();
        EkFifoWatchdog watchdog({project.toStdString(), pipe});
        window->resumeDraft("Pipe", id);
        watchdog.done();
        EXPECT_FALSE(watchdog.blocked());
        EXPECT_EQ(manager->currentTimeline.data(), timeline);
        EXPECT_EQ(currentSnapshot(), before);
        EXPECT_EQ(manager->undoHistory().size(), 1);
        EXPECT_TRUE(window->findChildren<CKSReminderWidget*>().isEmpty());
    }
}

// The title bar shows the draft's name as the user typed it, even one that
// reads as markup.
TEST_F(KSMainEditWindowDraftTest, TheTitleShowsTheDraftsNameAsWritten)
{
    window = new CKSMainEditWindow;
    window->resumeDraft(kKSMarkupName, "0BADC0DE-0000-0000-0000-000000000000");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->draftNameLabel()->text(), kKSMarkupName);
    EXPECT_TRUE(KSLabelShowsTextAsWritten(*window->draftNameLabel()));
}

// The clips of the main track as (trim in, trim out, in point, out point).
std::vector<std::array<int64_t, 4>> mainTrackPieces(const CKSTimeline* timeline)
{
    std::vector<std::array<int64_t, 4>> pieces;
    const CKSVideoTrack* track = timeline->getVideoTrackByIndex(1);
    for (int64_t i = 0; track && i < track->clipCount(); ++i) {
        const CKSClip* clip = track->getClipByIndex(unsigned(i));
        pieces.push_back(
            {clip->getTrimIn(), clip->getTrimOut(), clip->getInPoint(), clip->getOutPoint()});
    }
    return pieces;
}

// The whole road of a draft: imported, placed, trimmed, split and filtered
// in one window, saved as it closes; opened from its id in a new window and
// closed again, it is saved byte for byte as before, with its footage list,
// ruler, clips, trims and filter. The content length (3.333333 s) is one
// whose ruler duration is not a whole number of microseconds.
TEST_F(KSMainEditWindowDraftTest, AReopenedDraftSavesAsItWasSaved)
{
    const QString clip = makeClip("source.mp4", 4, "320x180");
    window = new CKSMainEditWindow;
    QTest::qWait(200);
    window->browserPanel()->pageAsset()->on_importFromLocale(clip);
    CKSTimeline* timeline = manager->currentTimeline.data();
    CKSClip* placed = window->timeLineWidget()->addMainTrackClip(clip);
    ASSERT_NE(placed, nullptr);
    placed->changeTrimOutPoint(3333333, true);
    ASSERT_TRUE(timeline->getVideoTrackByIndex(1)->splitClip(0, 1250000));
    CKSTimelineFilter* filter =
        timeline->addBuiltinTimelineVideoFx(500000, 1000000, QStringLiteral("Tint"));
    ASSERT_NE(filter, nullptr);
    filter->uiIndex = 1;
    window->timeLineWidget()->trackListWidget()->reloadFromTimeline(timeline);
    window->timeLineWidget()->onChangeTotalDuration(timeline->getDuration());
    const auto pieces = mainTrackPieces(timeline);
    ASSERT_EQ(pieces.size(), 2u);
    window->autoSaveDraft();
    const QString id = manager->draftId;
    ASSERT_FALSE(id.isEmpty());
    window->close();
    QTest::qWait(100);
    ASSERT_TRUE(window.isNull());
    QFile project(KSDraftProjectPath(id));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray first = project.readAll();
    project.close();
    EXPECT_TRUE(first.contains("<footages>"));

    manager = CKSEngineManager::getInstance();
    window = new CKSMainEditWindow;
    window->resumeDraft("Road", id);
    QTest::qWait(200);
    EXPECT_EQ(window->browserPanel()->mediaPathList(), QStringList{clip});
    const CKSTrackWidget* main = window->timeLineWidget()->trackListWidget()->mainRow();
    EXPECT_EQ(main->clipWidgets().size(), 2);
    EXPECT_EQ(mainTrackPieces(manager->currentTimeline.data()), pieces);
    const CKSTimelineFilter* reread = manager->currentTimeline->getFirstTimelineVideoFx();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->name().toQString(), "Tint");
    EXPECT_EQ(reread->getInPoint(), 500000);
    EXPECT_EQ(reread->getDuration(), 1000000);
    window->close();
    QTest::qWait(100);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(), first);
    manager = CKSEngineManager::getInstance();
}

} // namespace
