// Reading whole documents: into a given timeline or a new one, with media
// gone, and from damaged or unusual input.
#include "tests/app/shell/project/KSProjectTestSupport.h"

#include "app/shell/project/KSMissingMedia.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "tests/support/EkFifoWatchdog.h"
#include "tests/support/EkLogCapture.h"

#include <QFile>
#include <QMap>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

class KSProjectReaderTest : public KSProjectFixture {
protected:
    void TearDown() override
    {
        removeRead();
        KSProjectFixture::TearDown();
    }

    void removeRead()
    {
        for (const QSharedPointer<CKSTimeline>& timeline : qAsConst(read))
            manager->removeTimeline(timeline.data());
        read.clear();
    }

    // A new window's manager, whose engine has read no file yet.
    void startNewSession()
    {
        removeRead();
        delete manager;
        manager = CKSEngineManager::getInstance();
    }

    CKSTimeline* readKept(const QByteArray& data, QString* error = nullptr)
    {
        const QSharedPointer<CKSTimeline> timeline = readFresh(data, error);
        if (timeline)
            read.append(timeline);
        return timeline.data();
    }

    // The fixture's media stood in for, the saved project names the
    // original files again, the video's as its path and its original path.
    void expectSavedWithTheOriginalPaths(CKSTimeline* copy)
    {
        const QByteArray saved = manager->writeProjectXml(copy, 0, {}, {});
        EXPECT_FALSE(saved.contains("default_missing"));
        EXPECT_EQ(saved.count(videoPath.toUtf8()), 2) << "path and oriPath";
        EXPECT_TRUE(saved.contains(imagePath.toUtf8()));
        EXPECT_TRUE(saved.contains(audioPath.toUtf8()));
    }

    QVector<QSharedPointer<CKSTimeline>> read;
};

TEST_F(KSProjectReaderTest, WithoutProjectOrTimelineTheGivenTimelineStaysAsItWas)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray fixture = manager->writeProjectXml(timeline, 0, {}, {});
    const QByteArray cases[] = {
        QByteArray(fixture).replace("KSProject", "OtherProject"),
        R"(<?xml version="1.0"?><KSProject version="9" rulerDuration="5"><footages/></KSProject>)",
        "",
    };
    for (const QByteArray& data : cases) {
        EXPECT_EQ(manager->readProjectXml(data, manager->currentTimeline, nullptr, nullptr), nullptr);
        EXPECT_EQ(timeline->videoTrackCount(), 2);
        EXPECT_EQ(timeline->audioTrackCount(), 1);
        EXPECT_NE(timeline->getFirstTimelineVideoFx(), nullptr);
        EXPECT_EQ(manager->writeProjectXml(timeline, 0, {}, {}), fixture);
    }
}

// Every track goes, the background too; the frame rate stays.
TEST_F(KSProjectReaderTest, ReadingIntoATimelineReplacesEveryTrackAndKeepsItsFrameRate)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray data = QStringLiteral(
        R"(<KSProject version="1.0.0" rulerDuration="3"><timeline resWidth="640" resHeight="360" )"
        R"(fps="30/1" sampleRate="44100"><videoTracks><videoTrack uiIndex="4"><videos>)"
        R"(<video path="%1" avfileType="0" trimIn="0" trimOut="1000000" inPoint="0"/>)"
        R"(</videos></videoTrack></videoTracks></timeline></KSProject>)")
                                .arg(videoPath)
                                .toUtf8();
    EXPECT_EQ(manager->readProjectXml(data, manager->currentTimeline, nullptr, nullptr),
              manager->currentTimeline);
    EXPECT_EQ(manager->rulerDuration, 3);
    ASSERT_EQ(timeline->videoTrackCount(), 1);
    EXPECT_EQ(timeline->audioTrackCount(), 0);
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
    EXPECT_EQ(timeline->getVideoTrackByIndex(0)->uiIndex, 4);
    EXPECT_EQ(timeline->getVideoTrackByIndex(0)->getClipByIndex(0)->getTrimOut(), kSecond);
    EXPECT_EQ(timeline->engineTimeline()->getFrameRate().num, 25);
    EXPECT_EQ(timeline->engineTimeline()->getVideoResolution().imageWidth, 640);
}

// Undo reads the step back into the current timeline: effects added later
// than one that starts after them (an adjustment set, then a filter before
// it) are all replaced, none kept beside its copy.
TEST_F(KSProjectReaderTest, ReadingIntoATimelineReplacesEffectsAddedOutOfTimeOrder)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    for (const int64_t in : {2 * kSecond, 0 * kSecond, kSecond / 2})
        ASSERT_NE(timeline->addBuiltinTimelineVideoFx(in, kSecond, "Sharpen"), nullptr);
    std::vector<CKSTimelineFilter*> effects;
    timeline->getTimelineVideoFxList(effects);
    const size_t count = effects.size();
    const QByteArray document = manager->writeProjectXml(timeline, 0, {}, {});

    ASSERT_EQ(manager->readProjectXml(document, manager->currentTimeline, nullptr, nullptr),
              manager->currentTimeline);
    timeline->getTimelineVideoFxList(effects);
    EXPECT_EQ(effects.size(), count);
    EXPECT_EQ(manager->writeProjectXml(timeline, 0, {}, {}).toStdString(), document.toStdString());
}

// The background runs to the end of time: it is read back in its place
// without the range error an ordinary placement of it would log.
TEST_F(KSProjectReaderTest, TheEndlessBackgroundIsReadBackWithoutARangeError)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray fixture = manager->writeProjectXml(timeline, 0, {}, {});
    ASSERT_TRUE(fixture.contains("9223372036854775807")) << "the fixture has its background";
    EkLogCapture log;
    CKSTimeline* again = readKept(fixture);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(log.contains("out of range")) << log.text();
    EXPECT_EQ(manager->writeProjectXml(again, 0, {}, {}), fixture);
}

TEST_F(KSProjectReaderTest, MediaListsComeBackInOrder)
{
    const QStringList media{videoPath, imagePath};
    const QStringList audio{audioPath};
    const QByteArray data = manager->writeProjectXml(nullptr, 0, media, audio);
    EXPECT_TRUE(data.contains(QByteArray("sizeInByte=\"") +
                              QByteArray::number(QFile(videoPath).size()) + "\""));
    QStringList readMedia, readAudio;
    EXPECT_EQ(manager->readProjectXml(data, {}, &readMedia, &readAudio), nullptr);
    EXPECT_EQ(readMedia, media);
    EXPECT_EQ(readAudio, audio);
}

// Media deleted before reading come back as the stand-ins with the saved
// trims; the next save still names the original files.
TEST_F(KSProjectReaderTest, MissingMediaBecomeStandInsThatSaveTheOriginalPaths)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray first = manager->writeProjectXml(timeline, 0, {}, {});
    for (const QString& path : {videoPath, imagePath, audioPath})
        ASSERT_TRUE(QFile::remove(path));

    CKSTimeline* copy = readKept(first);
    ASSERT_NE(copy, nullptr);
    CKSVideoTrack* track = copy->getVideoTrackByIndex(1);
    ASSERT_NE(track, nullptr);
    const struct {
        CKSClip* clip;
        KSMissingMediaKind kind;
        QString original;
        int64_t trimOut;
    } cases[] = {
        {track->getClipByIndex(0), KSMissingMediaKind::Video, videoPath, 4 * kSecond},
        {track->getClipByIndex(1), KSMissingMediaKind::Image, imagePath, 3 * kSecond},
        {copy->getAudioTrackByIndex(0)->getClipByIndex(0), KSMissingMediaKind::Audio, audioPath,
         timeline->getAudioTrackByIndex(0)->getClipByIndex(0)->getTrimOut()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.clip, nullptr) << c.original.toStdString();
        EXPECT_EQ(c.clip->engineClip()->getFilePath().toQString(), KSMissingMediaPath(c.kind));
        EXPECT_EQ(c.clip->getAttachment("oriPath"), c.original);
        EXPECT_EQ(c.clip->getTrimIn(), 0);
        EXPECT_EQ(c.clip->getTrimOut(), c.trimOut);
    }
    const QByteArray second = manager->writeProjectXml(copy, 0, {}, {});
    EXPECT_FALSE(second.contains("default_missing"));
    EXPECT_EQ(second.count(videoPath.toUtf8()), 2) << "path and oriPath";
    EXPECT_TRUE(second.contains(audioPath.toUtf8()));
}

// What a save and an undo used to lose: colour parameters, audio effect
// parameters and attachments whose keys are no XML names.
TEST_F(KSProjectReaderTest, ColoursAudioParametersAndAnyAttachmentKeySurvive)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    auto* echo = static_cast<CKSAudioClip*>(timeline->getAudioTrackByIndex(0)->getClipByIndex(0))
                     ->getFxByIndex(0);
    ASSERT_NE(echo, nullptr);
    echo->setFloatVal("Filter Intensity", 0.25);
    CKSTimeline* copy = readKept(manager->writeProjectXml(timeline, 0, {}, {}));
    ASSERT_NE(copy, nullptr);

    auto* video = static_cast<CKSVideoClip*>(copy->getVideoTrackByIndex(1)->getClipByIndex(0));
    const SEkColor color = video->getRawFxByIndex(2)->fxInstance()->getColorVal("Color");
    EXPECT_FLOAT_EQ(color.red, 1.0f);
    EXPECT_FLOAT_EQ(color.green, 0.5f);
    EXPECT_FLOAT_EQ(color.alpha, 1.0f);
    EXPECT_EQ(video->getAttachment("not a name"), "kept");
    EXPECT_EQ(video->getAttachment("note"), "first clip");
    auto* copiedEcho =
        static_cast<CKSAudioClip*>(copy->getAudioTrackByIndex(0)->getClipByIndex(0))->getFxByIndex(0);
    ASSERT_NE(copiedEcho, nullptr);
    EXPECT_DOUBLE_EQ(copiedEcho->fxInstance()->getFloatVal("Filter Intensity"), 0.25);
    CKSTimelineFilter* mask = copy->getFirstTimelineVideoFx();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->displayName, "Oval mask");
    EXPECT_EQ(mask->zValue(), 1000000);
    EXPECT_FLOAT_EQ(mask->fxInstance()->getExprVar(CEkString("speed")).toFloat(), 2.5f);
}

// A document cut short keeps what came before the cut and says why; CR LF
// line ends read like LF; unknown elements are passed over and words where
// numbers belong read 0.
TEST_F(KSProjectReaderTest, DamagedAndUnusualInput)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray whole = manager->writeProjectXml(timeline, 0, {}, {});
    const QByteArray cut = whole.left(whole.indexOf("<transitions>") + 20);
    QString error;
    CKSTimeline* partial = readKept(cut, &error);
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(partial->videoTrackCount(), 2);
    EXPECT_EQ(partial->getVideoTrackByIndex(1)->clipCount(), 2);
    EXPECT_EQ(partial->audioTrackCount(), 0);

    CKSTimeline* crlf = readKept(QByteArray(whole).replace("\n", "\r\n"), &error);
    ASSERT_NE(crlf, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(manager->writeProjectXml(crlf, 0, {}, {}), whole);

    const QByteArray odd = QStringLiteral(
        R"(<KSProject rulerDuration="soon"><future/><timeline resWidth="640" resHeight="360">)"
        R"(<gadgets><gadget/></gadgets><videoTracks><videoTrack volume="loud"><videos>)"
        R"(<video path="%1" avfileType="0" trimIn="0" trimOut="1000000" inPoint="x" )"
        R"(fadeInDuration="long"><hologram/></video></videos></videoTrack></videoTracks>)"
        R"(</timeline></KSProject>)")
                               .arg(videoPath)
                               .toUtf8();
    CKSTimeline* read = readKept(odd, &error);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(manager->rulerDuration, 0);
    CKSClip* clip = read->getVideoTrackByIndex(0)->getClipByIndex(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getInPoint(), 0);
    EXPECT_EQ(clip->getFadeInDuration(), 0);
    EXPECT_FLOAT_EQ(read->getVideoTrackByIndex(0)->getVolume(), 0.0f);
}

// Media that are still there but no longer read (emptied, overwritten with
// other bytes, cut before their index) are kept as gone ones are: the
// stand-in plays with the saved trims and the next save names the file.
TEST_F(KSProjectReaderTest, UnreadableMediaBecomeStandInsThatSaveTheOriginalPaths)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray first = manager->writeProjectXml(timeline, 0, {}, {});
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
    } damages[] = {
        {"emptied", [](const QByteArray&) { return QByteArray(); }},
        {"other bytes", [](const QByteArray& bytes) { return QByteArray(bytes.size(), 'x'); }},
        {"cut short", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 3); }},
    };
    QMap<QString, QByteArray> whole;
    for (const QString& path : {videoPath, imagePath, audioPath})
        whole[path] = readFile(path);
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        for (const QString& path : whole.keys())
            ASSERT_TRUE(writeFile(path, d.damage(whole[path])));
        startNewSession();
        CKSTimeline* copy = readKept(first);
        ASSERT_NE(copy, nullptr);
        CKSVideoTrack* track = copy->getVideoTrackByIndex(1);
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(track->clipCount(), 2);
        ASSERT_EQ(copy->getAudioTrackByIndex(0)->clipCount(), 1);
        expectSavedWithTheOriginalPaths(copy);
    }
}

// Media whose paths now name a folder, a FIFO or a device are kept as gone
// ones are, and opening the project never waits on the FIFO for a writer.
TEST_F(KSProjectReaderTest, MediaReplacedByWhatIsNoFileBecomeStandIns)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    const QByteArray first = manager->writeProjectXml(timeline, 0, {}, {});
    const struct {
        const char* name;
        std::function<bool(const std::string&)> make;
    } replacements[] = {
        {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); }},
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
    };
    std::vector<std::string> paths;
    for (const QString& path : {videoPath, imagePath, audioPath})
        paths.push_back(path.toStdString());
    for (const auto& r : replacements) {
        SCOPED_TRACE(r.name);
        for (const std::string& path : paths) {
            std::filesystem::remove(path);
            ASSERT_TRUE(r.make(path)) << path;
        }
        startNewSession();
        EkFifoWatchdog watchdog(paths);
        CKSTimeline* copy = readKept(first);
        watchdog.done();
        EXPECT_FALSE(watchdog.blocked());
        ASSERT_NE(copy, nullptr);
        CKSVideoTrack* track = copy->getVideoTrackByIndex(1);
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(track->clipCount(), 2);
        EXPECT_EQ(track->getClipByIndex(0)->engineClip()->getFilePath().toQString(),
                  KSMissingMediaPath(KSMissingMediaKind::Video));
        ASSERT_EQ(copy->getAudioTrackByIndex(0)->clipCount(), 1);
        expectSavedWithTheOriginalPaths(copy);
    }
}

} // namespace
