/*
 * Runs the export dialog together with the engine and judges the files that come out. A test sets
 * up a timeline, opens the dialog, starts the export into a folder and waits until the fixture's
 * reports hold a result; then it reads the form's labels and buttons and, in the successful cases,
 * the finished file through ffprobe or ffmpeg. The full-disk case takes two processes: the parent
 * prepares a clip and an earlier file, starts this same binary under a file-size limit with one
 * test selected, and searches the line which that child prints.
 */
#include "tests/app/player/export/KSExportDialogTestSupport.h"

#include "app/player/export/KSExportSettings.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/support/EkTestTimes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using KSExportDialogExportTest = KSExportDialogFixture;
constexpr int kExportTimeoutMs = 240000;
// Both a switch and an argument: when set, it marks the process as the child, and its value is the
// path the child exports to.
constexpr char kFileLimitChildVariable[] = "KS_EXPORT_UNDER_FILE_LIMIT";

// QDesktopServices calls its handler by method name through the meta-object, so the class needs
// Q_OBJECT and a slot. Being declared in a .cpp, it also needs the .moc include at the end of the
// file.
class KSUrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

// Returns the bare values, one to a line and each ending in a newline, which is why the expected
// texts end in one. Without a stream no selection is passed, as suits entries of the container
// such as its duration.
std::string probe(const std::string& path, const std::string& entries,
                  const std::string& stream = {})
{
    return EkReadCommandOutput("ffprobe -v error " +
                               (stream.empty() ? "" : "-select_streams " + stream + " ") +
                               "-show_entries " + entries + " -of default=nw=1:nk=1 '" + path +
                               "'");
}

class KSExportFlow : public KSExportDialogFixture {
protected:
    // 5 s of noisy testsrc2 with a sine: the noise makes the encoder use
    // the whole bit rate it is given.
    static void makeNoisyClip(const std::string& clip)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only in a function returning void.
        ASSERT_TRUE(EkCopySharedFfmpegMedia(
            clip, "-f lavfi -i testsrc2=s=1280x720:r=25:d=5,noise=alls=40:allf=t "
                  "-f lavfi -i sine=d=5 -c:v libx264 -preset ultrafast -qp 0 "
                  "-pix_fmt yuv420p -c:a aac"));
    }
    void makeTimelineOf(const std::string& clip)
    {
        CKSTimeline* timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        ASSERT_TRUE(track && track->appendClip(QString::fromStdString(clip)));
    }
    bool waitForTheEnd()
    {
        // Success and failure both end the wait, so each test still has to check the code it got.
        return waitFor([this] { return !reports.results.empty(); }, kExportTimeoutMs);
    }
};

TEST_F(KSExportFlow, ExportsTheTimelineAtTheChosenSettingsAndOpensTheFolder)
{
    const std::string clip = folder + "/noisy.mp4";
    makeNoisyClip(clip);
    makeTimelineOf(clip);
    openDialog("exported");
    const std::string path = folder + "/exported.mp4";
    exportInto(folder);
    ASSERT_TRUE(waitForTheEnd());

    ASSERT_EQ(reports.results, std::vector<int>{0});
    ASSERT_FALSE(reports.progresses.empty());
    EXPECT_EQ(reports.progresses.back(), 100);
    EXPECT_EQ(form().label_info->text(), "finised");
    EXPECT_TRUE(form().btn_open->isVisible());
    EXPECT_FALSE(form().btn_Cancel->isVisible());

    EXPECT_EQ(probe(path, "stream=width,height,r_frame_rate", "v:0"), "1920\n1080\n30/1\n");
    // The length may be off by one frame at 30 fps, so about 4.967 to 5.033 s pass.
    EXPECT_NEAR(std::atof(probe(path, "format=duration").c_str()), 5.0, 1.0 / 30);
    EXPECT_EQ(probe(path, "stream=codec_type", "a:0"), "audio\n");
    const double size = std::atof(probe(path, "format=size").c_str());
    // (26214400 + 128000) x 5 / 8 = 16464000 bytes; 15 % either way accepts files of 13994400 to
    // 18933600 bytes. The Medium rate is the dialog's default.
    const double estimate = double(KSEstimatedExportBytes(26214400, 128000, 5 * kSecond));
    EXPECT_NEAR(size, estimate, estimate * 0.15);
    EXPECT_EQ(form().label_size->text(), KSExportSizeText(int64_t(estimate)));
    KSSaveLook(dialog, "export_dialog_finished");

    KSUrlCatcher catcher;
    // The handler holds for the whole process and points at a local object, so it is removed right
    // after the click, before an assertion can leave the test.
    QDesktopServices::setUrlHandler("file", &catcher, "openUrl");
    form().btn_open->click();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(folder)));
    EXPECT_TRUE(QFile::exists(catcher.urls[0].toLocalFile() + "/exported.mp4"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(KSExportFlow, AnUnwritableFolderReportsFailureWithNothingAtTheDestination)
{
    currentTimelineOf(2 * kSecond);
    // A folder that is a file cannot take the export, even for root.
    const std::string notAFolder = folder + "/plain";
    QFile plain(QString::fromStdString(notAFolder));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    openDialog("nowhere");
    exportInto(notAFolder);
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(reports.results, std::vector<int>{3});
    EXPECT_EQ(form().label_info->text(), "Export failed: the file cannot be written");
    EXPECT_FALSE(form().btn_open->isVisible());
    EXPECT_TRUE(form().btn_closeDlg->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(notAFolder + "/nowhere.mp4")));
}

TEST_F(KSExportFlow, APhotographLargerThanTheTimelineExportsWholeAtTheExportsSize)
{
    // 2000 x 1500: grey inside a red band 100 pixels wide. The editor makes
    // a 960 x 720 timeline of it and exports at 1440 x 1080, where the
    // photograph is read at the export's size.
    const std::string photo = folder + "/photo.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i color=c=0x808080:s=1800x1300 -frames:v 1 "
                            "-vf pad=2000:1500:100:100:red '" +
                            photo + "'"));
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_TRUE(timeline->changeVideoSize(960, 720, 0));
    CKSVideoTrack* track = timeline->appendVideoTrack();
    // A missing track, a refused photograph and a clip of another type all end as a null pointer
    // here, so the one check below covers the three.
    auto* clip = dynamic_cast<CKSVideoClip*>(
        track ? track->appendClip(QString::fromStdString(photo)) : nullptr);
    ASSERT_TRUE(clip);
    // Placed by its positioner with the effects a drop gives it; without
    // image motion, so that every frame shows the whole fit.
    clip->setPositionerEnabled(true);
    clip->setImageMotionAnimationEnabled(false);
    CKSTimeLineWidget::applyDefaultClipEffects(clip);
    openDialog("photo");
    exportInto(folder);
    ASSERT_TRUE(waitForTheEnd());
    ASSERT_EQ(reports.results, std::vector<int>{0});

    const std::string path = folder + "/photo.mp4";
    // 1080P sets the height, and the timeline's shape gives the width: 1080 x 960 / 720 = 1440.
    EXPECT_EQ(probe(path, "stream=width,height", "v:0"), "1440\n1080\n");
    // The band lies 72 pixels wide round the picture's edge; a picture
    // drawn 1.5 times too large leaves it outside the frame.
    const std::string still = folder + "/photo.rgb";
    ASSERT_TRUE(KSRunFfmpeg("-ss 1 -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" +
                            still + "'"));
    QFile frame(QString::fromStdString(still));
    ASSERT_TRUE(frame.open(QIODevice::ReadOnly));
    const QByteArray rgb = frame.readAll();
    // Raw rgb24 has no header, only three bytes a pixel: 4665600 bytes. The exact size keeps the
    // offsets computed below within the array.
    ASSERT_EQ(rgb.size(), 1440 * 1080 * 3);
    const auto pixel = [&](int x, int y) {
        const int at = (y * 1440 + x) * 3;
        // A plain char may be signed, and a value of 128 or more would then reach QColor as a
        // negative number.
        return QColor(uchar(rgb[at]), uchar(rgb[at + 1]), uchar(rgb[at + 2]));
    };
    // The points lie in the middle of the 72 pixel band, 36 from each edge: 1440 - 36 = 1404 and
    // 1080 - 36 = 1044. The limits on red and green leave room for the lossy encoding.
    for (const QPoint& inBand :
         {QPoint(36, 540), QPoint(1404, 540), QPoint(720, 36), QPoint(720, 1044)}) {
        const QColor colour = pixel(inBand.x(), inBand.y());
        EXPECT_GT(colour.red(), 200) << inBand.x() << "," << inBand.y();
        EXPECT_LT(colour.green(), 60) << inBand.x() << "," << inBand.y();
    }
    // The grey runs from x = 72 to 1368, so 120 and 1320 lie 48 pixels inside it, clear of colour
    // bleeding from the band.
    for (const QPoint& inside : {QPoint(120, 540), QPoint(720, 540), QPoint(1320, 540)})
        EXPECT_NEAR(pixel(inside.x(), inside.y()).green(), 128, 12) << inside.x();
}

// Runs in a child under a file-size limit: the export of the parent's clip
// over an earlier file runs into the limit as on a full disk. Prints what
// the dialog showed.
TEST_F(KSExportFlow, UnderFileLimitChild)
{
    const char* destination = std::getenv(kFileLimitChildVariable);
    if (!destination)
        GTEST_SKIP() << "run by FullDiskReportsFailureAndKeepsTheEarlierFile";
    // Past the limit a write must fail with EFBIG, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const QFileInfo target(QString::fromLocal8Bit(destination));
    // The parent has put this clip beside the destination; the child does not make one of its own.
    makeTimelineOf(target.absolutePath().toStdString() + "/noisy.mp4");
    openDialog(target.completeBaseName());
    // The earlier file is already there, so the dialog asks before overwriting; the answer must be
    // arranged before the export starts.
    answerNextQuestion("btn_msg_ok");
    exportInto(target.absolutePath().toStdString());
    ASSERT_TRUE(waitForTheEnd());
    // The parent searches for this text word for word, so the format here and the expected string
    // there must change together.
    std::printf("result=%d info=%s open=%d\n", reports.results.back(),
                qPrintable(form().label_info->text()), int(form().btn_open->isVisible()));
}

TEST_F(KSExportFlow, FullDiskReportsFailureAndKeepsTheEarlierFile)
{
    if (std::getenv(kFileLimitChildVariable))
        GTEST_SKIP();
    const std::string destination = folder + "/full.mp4";
    makeNoisyClip(folder + "/noisy.mp4");
    {
        // Leaving the block closes the file, which writes its content out before the child starts.
        QFile earlier(QString::fromStdString(destination));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    char self[4096] = {};
    // readlink adds no terminating zero; reading one byte less than the zeroed buffer holds keeps
    // one at the end.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    int status = -1;
    // The assignment before the command sets the variable for the child alone. The limit of
    // 3000000 bytes is far below the roughly 16 MB this clip exports to, so the writing fails
    // midway.
    const std::string output = EkReadCommandOutput(
        std::string(kFileLimitChildVariable) + "='" + destination +
            "' prlimit --fsize=3000000 " + self +
            " --gtest_filter=KSExportFlow.UnderFileLimitChild 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("result=3 info=Export failed: the file cannot be written open=0"),
              std::string::npos)
        << output;
    QFile earlier(QString::fromStdString(destination));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    // Names that begin with a dot are listed only with QDir::Hidden; without it this check would
    // pass even with a partial file left behind.
    EXPECT_TRUE(QDir(QString::fromStdString(folder))
                    .entryList({".*.part-*"}, QDir::Hidden | QDir::Files)
                    .isEmpty());
}

} // namespace

#include "KSExportDialogExportTest.moc"
