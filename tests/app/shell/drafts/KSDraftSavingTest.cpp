#include "app/shell/drafts/KSDraftIndex.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"
#include "tests/support/EkFileSizeLimit.h"
#include "tests/support/EkTestProcess.h"
#include "tests/support/EkTestTimes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The index as python's json module reads it: one line per entry,
// "<id>|<name>|<duration>" for an entry object, "-" for anything else.
std::string indexEntries()
{
    const std::string script =
        "import json, sys\n"
        "for e in json.load(open(sys.argv[1]))['draftInfos']:\n"
        "    if isinstance(e, dict) and isinstance(e.get('duration', 0), int):\n"
        "        print('%s|%s|%s' % (e.get('id'), e.get('name'), e.get('duration')))\n"
        "    else:\n"
        "        print('-')\n";
    int status = 0;
    const std::string output = EkReadCommandOutput(
        EkPythonCommand(script, "'" + KSDraftIndexPath().toStdString() + "'"), &status);
    return status == 0 ? output : "python failed: " + output;
}

class KSDraftSavingTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        clip = makeClip("clip.mp4", 3, "320x240");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        ASSERT_NE(timeline->appendVideoTrack()->appendClip(clip), nullptr);
    }
    bool save(const QString& name, QString* keptAside = nullptr)
    {
        return manager->saveDraft(name, timeline, 5 * kSecond, {clip}, {}, keptAside);
    }

    QString clip;
    CKSTimeline* timeline = nullptr;
};

TEST_F(KSDraftSavingTest, TheFirstSaveMakesTheDraftFolderWithProjectCoverAndIndex)
{
    EXPECT_EQ(DraftsFolderPath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                  "/PloverVideoProjects");
    EXPECT_TRUE(DraftsFolderPath().startsWith(QString::fromStdString(folder)));
    ASSERT_TRUE(manager->draftId.isEmpty());
    ASSERT_TRUE(save("First draft"));
    const QString id = manager->draftId;
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(id).hasMatch())
        << id.toStdString();

    EXPECT_EQ(readFile(KSDraftProjectPath(id)),
              manager->writeProjectXml(timeline, 5 * kSecond, {clip}, {}));
    QImageReader cover(KSDraftCoverPath(id));
    EXPECT_EQ(cover.format(), "jpeg");
    EXPECT_EQ(cover.size(), QSize(1280, 720));
    EXPECT_EQ(indexEntries(),
              id.toStdString() + "|First draft|" + std::to_string(timeline->getDuration()) + "\n");
    EXPECT_EQ(timeline->getDuration(), 3 * kSecond);
    EXPECT_TRUE(QRegularExpression("\"modifyTime\": \\d{13},?\n")
                    .match(QString::fromUtf8(readFile(KSDraftIndexPath())))
                    .hasMatch());
}

// A second save of a draft keeps its folder and its place in the index;
// a new draft goes in front.
TEST_F(KSDraftSavingTest, SavingAgainKeepsTheFolderAndTheEntryPosition)
{
    ASSERT_TRUE(save("one"));
    const QString first = manager->draftId;
    manager->draftId.clear();
    ASSERT_TRUE(save("two"));
    const QString second = manager->draftId;
    ASSERT_NE(first, second);
    manager->draftId = first;
    ASSERT_TRUE(timeline->getVideoTrackByIndex(1)->appendClip(clip));
    ASSERT_TRUE(save("one renamed"));
    EXPECT_EQ(manager->draftId, first);
    EXPECT_EQ(indexEntries(), second.toStdString() + "|two|3000000\n" + first.toStdString() +
                                  "|one renamed|6000000\n");
    EXPECT_EQ(QDir(DraftsFolderPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(KSDraftSavingTest, WithoutATimelineOnlyTheProjectAndTheEntryAreWritten)
{
    ASSERT_TRUE(manager->saveDraft("bare", nullptr, 0, {}, {}));
    const QByteArray project = readFile(KSDraftProjectPath(manager->draftId));
    EXPECT_TRUE(project.contains("<KSProject"));
    EXPECT_FALSE(project.contains("<timeline"));
    EXPECT_FALSE(QFile::exists(KSDraftCoverPath(manager->draftId)));
    EXPECT_EQ(indexEntries(), manager->draftId.toStdString() + "|bare|0\n");
}

// Saving beside a live window that the engine plays into.
class KSDraftSavingPlaybackTest : public KSDraftSavingTest {
protected:
    void SetUp() override
    {
        EkStandInContainer::install();
        KSDraftSavingTest::SetUp();
    }
    void TearDown() override
    {
        KSDraftSavingTest::TearDown();
        EkInstallLiveWindowHooks({});
    }
    EkStandInWidget liveWindow;
};

// While the engine plays or exports the timeline is not touched: nothing
// is written, no id is given.
TEST_F(KSDraftSavingPlaybackTest, NothingIsSavedWhileTheEnginePlaysOrExports)
{
    ASSERT_TRUE(timeline->getVideoTrackByIndex(1)->appendClip(makeClip("long.mp4", 20)));
    ASSERT_TRUE(manager->connectTimelineWithLiveWindow(timeline, liveWindow.widget()));
    ASSERT_TRUE(manager->playbackTimeline(timeline, 0, 20 * kSecond, 0, 0, 0));
    ASSERT_EQ(manager->getStreamingEngineState(), 3);
    EXPECT_FALSE(save("playing"));
    manager->stop(0);
    ASSERT_TRUE(manager->compileTimeline(timeline, 0, timeline->getDuration(),
                                         QString::fromStdString(folder + "/out.mp4"), 720, {}, 0));
    ASSERT_EQ(manager->getStreamingEngineState(), 5);
    EXPECT_FALSE(save("exporting"));
    manager->stop(0);
    EXPECT_TRUE(manager->draftId.isEmpty());
    EXPECT_FALSE(QDir(DraftsFolderPath()).exists());
}

// A project file that cannot be written fails the save and leaves the
// index as it was.
TEST_F(KSDraftSavingTest, AProjectFileThatIsAFolderFailsTheSave)
{
    ASSERT_TRUE(save("kept"));
    const QByteArray index = readFile(KSDraftIndexPath());
    manager->draftId = "BLOCKED";
    ASSERT_TRUE(QDir().mkpath(KSDraftProjectPath("BLOCKED")));
    EXPECT_FALSE(save("blocked"));
    EXPECT_EQ(readFile(KSDraftIndexPath()), index);
}

// A save that does not fit on the disk (here past the file-size limit) fails
// and leaves the draft and the index as the last save wrote them, with no
// file beside them.
TEST_F(KSDraftSavingTest, ASaveThatDoesNotFitLeavesTheLastSavedDraft)
{
    ASSERT_TRUE(save("fits"));
    const QString id = manager->draftId;
    const QByteArray project = readFile(KSDraftProjectPath(id));
    const QByteArray index = readFile(KSDraftIndexPath());
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(clip), nullptr);
    {
        const CEkFileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(save("fits"));
        EXPECT_FALSE(KSUpdateDraftIndex("other", KSNewDraftId(), kSecond));
    }
    EXPECT_EQ(readFile(KSDraftProjectPath(id)), project);
    EXPECT_EQ(readFile(KSDraftIndexPath()), index);
    EXPECT_EQ(QDir(KSDraftFolderPath(id)).entryList(QDir::Files),
              (QStringList{"cover.jpg", "project.xml"}));
    EXPECT_EQ(QDir(DraftsFolderPath()).entryList(QDir::Files), QStringList{"draftInfo.json"});
}

// A damaged index is kept aside; the new one lists the drafts its folders
// hold and the saved draft in front.
TEST_F(KSDraftSavingTest, AMalformedIndexIsKeptAsideAndRebuiltFromTheFolders)
{
    ASSERT_TRUE(writeFile(KSDraftProjectPath("OLDER"), "<KSProject/>"));
    ASSERT_TRUE(writeFile(KSDraftIndexPath(), "{\"draftInfos\": [ {\"id\": \"OLD"));
    ASSERT_TRUE(save("new"));
    EXPECT_EQ(indexEntries(), manager->draftId.toStdString() + "|new|3000000\nOLDER|OLDER|0\n");
    EXPECT_EQ(readFile(KSDraftIndexPath() + ".damaged"), "{\"draftInfos\": [ {\"id\": \"OLD");
}

// Entries of other shapes, empty ids and other keys: the saved draft's
// entry joins them, nothing of theirs is lost.
TEST_F(KSDraftSavingTest, EntriesOfOtherShapesAreKept)
{
    ASSERT_TRUE(writeFile(KSDraftIndexPath(),
                          "{\"draftInfos\": [5, {\"id\": \"\"}, {\"id\": 7, \"duration\": \"x\"},"
                          " {\"id\": \"KEEP\", \"name\": \"k\", \"duration\": 1}]}"));
    ASSERT_TRUE(save("new"));
    EXPECT_EQ(indexEntries(),
              manager->draftId.toStdString() + "|new|3000000\n-\n|None|None\n-\nKEEP|k|1\n");
    EXPECT_FALSE(QFile::exists(KSDraftIndexPath() + ".damaged"));
}

TEST_F(KSDraftSavingTest, OpeningASavedDraftRebuildsItsTimeline)
{
    ASSERT_TRUE(save("round trip"));
    const QByteArray saved = readFile(KSDraftProjectPath(manager->draftId));
    QStringList media, audio;
    const QSharedPointer<CKSTimeline> opened =
        manager->openDraft(KSDraftProjectPath(manager->draftId), &media, &audio);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, manager->currentTimeline);
    EXPECT_EQ(media, QStringList{clip});
    EXPECT_EQ(manager->rulerDuration, 5 * kSecond);
    EXPECT_EQ(manager->writeProjectXml(opened.data(), 5 * kSecond, media, audio), saved);
}

// A path that cannot be read leaves the current timeline as it is; a file
// without a timeline leaves the fresh default one.
TEST_F(KSDraftSavingTest, UnreadableAndEmptyDraftsOpenAsNull)
{
    const QSharedPointer<CKSTimeline> before = manager->currentTimeline;
    const QByteArray document = manager->writeProjectXml(timeline, 0, {}, {});
    QStringList media, audio;
    EXPECT_EQ(manager->openDraft(QString::fromStdString(folder + "/absent.xml"), &media, &audio),
              nullptr);
    EXPECT_EQ(manager->currentTimeline, before);
    EXPECT_EQ(manager->writeProjectXml(timeline, 0, {}, {}), document);

    const QString empty = QString::fromStdString(folder + "/empty.xml");
    ASSERT_TRUE(writeFile(empty, "<KSProject version=\"1.0.0\"/>"));
    EXPECT_EQ(manager->openDraft(empty, &media, &audio), nullptr);
    ASSERT_NE(manager->currentTimeline, before);
    EXPECT_EQ(manager->currentTimeline->videoTrackCount(), 1);
}

// A draft that opened with an XML error keeps its file: the first save
// copies it aside and says where; later saves do not copy again.
TEST_F(KSDraftSavingTest, ADamagedDraftIsKeptAsideBeforeTheFirstSave)
{
    ASSERT_TRUE(save("damaged"));
    const QString id = manager->draftId;
    QByteArray damaged = readFile(KSDraftProjectPath(id));
    damaged.chop(damaged.size() - damaged.indexOf("</videoTrack>") - 5);
    ASSERT_TRUE(writeFile(KSDraftProjectPath(id), damaged));

    QStringList media, audio;
    QString error;
    manager->openDraft(KSDraftProjectPath(id), &media, &audio, &error);
    EXPECT_FALSE(error.isEmpty());
    manager->draftId = id;
    timeline = manager->currentTimeline.data();
    QString keptAside;
    ASSERT_TRUE(save("damaged", &keptAside));
    EXPECT_EQ(keptAside, KSDraftProjectPath(id) + ".damaged");
    EXPECT_EQ(readFile(keptAside), damaged);
    keptAside.clear();
    ASSERT_TRUE(save("damaged", &keptAside));
    EXPECT_TRUE(keptAside.isEmpty());
    EXPECT_FALSE(QFile::exists(KSDraftProjectPath(id) + ".damaged.2"));
}

} // namespace
