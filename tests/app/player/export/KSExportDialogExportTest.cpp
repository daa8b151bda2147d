#include "tests/app/player/export/KSExportDialogTestSupport.h"

#include "app/player/export/KSExportSettings.h"
#include "app/timeline/KSTimeline.h"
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
constexpr char kFileLimitChildVariable[] = "KS_EXPORT_UNDER_FILE_LIMIT";

class KSUrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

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
    EXPECT_NEAR(std::atof(probe(path, "format=duration").c_str()), 5.0, 1.0 / 30);
    EXPECT_EQ(probe(path, "stream=codec_type", "a:0"), "audio\n");
    const double size = std::atof(probe(path, "format=size").c_str());
    const double estimate = double(KSEstimatedExportBytes(26214400, 128000, 5 * kSecond));
    EXPECT_NEAR(size, estimate, estimate * 0.15);
    EXPECT_EQ(form().label_size->text(), KSExportSizeText(int64_t(estimate)));
    KSSaveLook(dialog, "export_dialog_finished");

    KSUrlCatcher catcher;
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
    makeTimelineOf(target.absolutePath().toStdString() + "/noisy.mp4");
    openDialog(target.completeBaseName());
    answerNextQuestion("btn_msg_ok");
    exportInto(target.absolutePath().toStdString());
    ASSERT_TRUE(waitForTheEnd());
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
        QFile earlier(QString::fromStdString(destination));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    int status = -1;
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
    EXPECT_TRUE(QDir(QString::fromStdString(folder))
                    .entryList({".*.part-*"}, QDir::Hidden | QDir::Files)
                    .isEmpty());
}

} // namespace

#include "KSExportDialogExportTest.moc"
