/*
 * Runs single HTTP tasks against a local test server whose faults are chosen on its command line,
 * and checks the response and the files left on disk. The helper run fills a task, hands it to an
 * executor and returns a copy of the response. The rule behind the download tests is that the
 * target changes only on success: a failure leaves the old archive in place and no partial file
 * beside it. Tasks that cannot run must not reach the server at all.
 */
#include "app/browser/http/KSHTTPSynchronization.h"

#include "app/browser/http/KSHttpTaskParameter.h"
#include "tests/app/browser/http/KSMaterialCentreTestSupport.h"
#include "tests/support/EkFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>

namespace {

// The server's byte pattern: byte i is i % 251.
QByteArray testPattern(int size)
{
    // 251 is prime and divides no power of two, so a block of 4096 bytes that is lost or written
    // twice shifts the pattern (byte 4096 is 80, not 0) and the comparison fails.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// A file that is missing or cannot be opened gives empty content, so comparing with the old
// archive also proves that the file is still there.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper, not the calling test, and needs a void function for that.
// The file is flushed and closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class KSHTTPSynchronizationTest : public KSMaterialCentreTest {
protected:
    CKSHttpTaskResponse run(int kind, const QString& url, const QString& filePath = {},
                            int timeoutMs = 10000)
    {
        CKSHttpTaskParameter task;
        task.name = "task";
        task.kind = kind;
        task.url = url;
        task.filePath = filePath;
        task.timeout = timeoutMs;
        // Declared after the task it points to, and so destroyed before it.
        CKSHTTPSynchronization executor;
        executor.setTask(&task);
        // Copied out, because the task and the executor both end with this function.
        return *executor.exec();
    }
    QString target() const { return QString::fromStdString(m_folder) + "/M1.zip"; }
};

} // namespace

TEST_F(KSHTTPSynchronizationTest, SilentServerFailsAfterTheTimeout)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "covers=silence"});
    ASSERT_TRUE(server.running());
    // The short timeout of 700 ms keeps the test quick; the server never answers, so waiting
    // longer would change nothing.
    const CKSHttpTaskResponse response =
        run(CKSHttpTaskParameter::KindGet, server.base() + "covers/c.png", {}, 700);
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.errorText, "Timed out with the server connection!");
    // A failed response still names its task and kind, so the receiver can tell which request it
    // belongs to.
    EXPECT_EQ(response.taskName, "task");
    EXPECT_EQ(response.kind, CKSHttpTaskParameter::KindGet);
}

// Four seconds of data in pieces 400 ms apart outlive a two-second timeout:
// a download times out only when no data comes for a whole interval.
TEST_F(KSHTTPSynchronizationTest, TricklingDownloadOutlivesTheTimeout)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "files=trickle", "--trickle-steps", "10",
                                                 "--trickle-interval-ms", "400", "--file-size",
                                                 "100000"});
    ASSERT_TRUE(server.running());
    // The gaps are a fifth of the timeout and the whole transfer is twice as long as it, so a
    // timer that is not restarted by incoming data would end this download halfway.
    const CKSHttpTaskResponse response =
        run(CKSHttpTaskParameter::KindDownload, server.base() + "files/M1.zip", target(), 2000);
    EXPECT_TRUE(response.success) << response.errorText.toStdString();
    EXPECT_EQ(fileContent(target()), testPattern(100000));
}

TEST_F(KSHTTPSynchronizationTest, HttpErrorsGiveTextsWithoutTheQuery)
{
    const struct {
        const char* fault;
        const char* text;
    } cases[] = {{"500", "Server internal error"}, {"404", "Not Found"}};
    for (const auto& c : cases) {
        KSMaterialCentreTestServer server(m_folder, {"--fault", QString("list=") + c.fault});
        ASSERT_TRUE(server.running());
        const CKSHttpTaskResponse response =
            run(CKSHttpTaskParameter::KindGet,
                server.base() + "materialcenter/kestrel/material/listAll?password=s3cr%2Bt");
        EXPECT_FALSE(response.success);
        EXPECT_TRUE(response.errorText.contains(c.text)) << response.errorText.toStdString();
        // The password is sent with its plus sign escaped; looking for the part before it catches
        // both the escaped and the decoded form in the text.
        EXPECT_FALSE(response.errorText.contains("s3cr")) << response.errorText.toStdString();
        EXPECT_FALSE(response.errorText.contains("password")) << response.errorText.toStdString();
    }
}

TEST_F(KSHTTPSynchronizationTest, SuccessfulDownloadReplacesTheTargetDespiteStaleFiles)
{
    KSMaterialCentreTestServer server(m_folder, {"--file-size", "5000"});
    ASSERT_TRUE(server.running());
    writeFile(target(), "old archive");
    // Left behind by an earlier, interrupted run.
    const QString stale = QString::fromStdString(m_folder) + "/M1_temp.zip";
    // A leftover under this name must neither block the download nor end up in its result.
    writeFile(stale, "stale");
    const CKSHttpTaskResponse response =
        run(CKSHttpTaskParameter::KindDownload, server.base() + "files/M1.zip", target());
    EXPECT_TRUE(response.success) << response.errorText.toStdString();
    EXPECT_EQ(fileContent(target()), testPattern(5000));
    // Finds files beside the target whose names continue the target's own, such as a partial
    // download; none may remain.
    EXPECT_EQ(QDir(QString::fromStdString(m_folder)).entryList({"M1.zip.*"}, QDir::Files),
              QStringList());
}

// A failed download never touches the archive that was there.
TEST_F(KSHTTPSynchronizationTest, FailedDownloadsKeepTheOldFile)
{
    const struct {
        const char* fault;
    } cases[] = {{"truncated"}, {"404"}, {"500"}};
    for (const auto& c : cases) {
        KSMaterialCentreTestServer server(m_folder, {"--fault", QString("files=") + c.fault});
        ASSERT_TRUE(server.running());
        // Written anew for each fault, so one round cannot hide damage done by another.
        writeFile(target(), "old archive");
        const CKSHttpTaskResponse response =
            run(CKSHttpTaskParameter::KindDownload, server.base() + "files/M1.zip", target());
        EXPECT_FALSE(response.success) << c.fault;
        EXPECT_FALSE(response.errorText.isEmpty()) << c.fault;
        EXPECT_EQ(fileContent(target()), "old archive") << c.fault;
        EXPECT_EQ(QDir(QString::fromStdString(m_folder)).entryList({"M1.zip.*"}, QDir::Files),
                  QStringList())
            << c.fault;
    }
}

TEST_F(KSHTTPSynchronizationTest, ReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    KSMaterialCentreTestServer server(m_folder, {});
    ASSERT_TRUE(server.running());
    const QString folder = QString::fromStdString(m_folder) + "/readonly";
    QDir().mkpath(folder);
    const QString path = folder + "/M1.zip";
    writeFile(path, "old archive");
    // The owner may enter and list the folder but not create files in it, so the download has no
    // place to write beside the target.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const CKSHttpTaskResponse response =
        run(CKSHttpTaskParameter::KindDownload, server.base() + "files/M1.zip", path);
    // Put back before the checks, so the folder's content can be removed afterwards whatever they
    // find.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    EXPECT_FALSE(response.success);
    EXPECT_TRUE(response.errorText.contains("M1.zip")) << response.errorText.toStdString();
    EXPECT_EQ(fileContent(path), "old archive");
    // The failure is noticed before anything is sent: the server has seen no request for the file.
    EXPECT_TRUE(server.requests("/files/").isEmpty());
}

// A disk that fills up in the middle of a download, or at its end, when the
// last bytes written leave the file's buffer: the download fails and the
// archive that was there stays.
TEST_F(KSHTTPSynchronizationTest, FailedWriteKeepsTheOldFile)
{
    // The first size passes its limit while data is still arriving; the second fits into the write
    // buffer and meets its limit only when the file is finished. The two error texts show which of
    // the steps failed.
    const struct {
        const char* fileSize;
        rlim_t limit;
        const char* error;
    } cases[] = {
        {"400000", 100000, "Cannot write the file M1.zip"},
        {"4096", 1000, "Cannot save the file M1.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSize);
        KSMaterialCentreTestServer server(m_folder, {"--file-size", c.fileSize});
        ASSERT_TRUE(server.running());
        writeFile(target(), "old archive");
        // Declared outside the block, so the limit is lifted before the results are checked and
        // before the next round writes its files.
        CKSHttpTaskResponse response;
        {
            const CEkFileSizeLimit limit(c.limit);
            // Without a limit in force the download would succeed and the round would test
            // nothing.
            ASSERT_TRUE(limit.active());
            response =
                run(CKSHttpTaskParameter::KindDownload, server.base() + "files/M1.zip", target());
        }
        EXPECT_FALSE(response.success);
        EXPECT_TRUE(response.errorText.startsWith(c.error)) << response.errorText.toStdString();
        EXPECT_EQ(fileContent(target()), "old archive");
        EXPECT_EQ(QDir(QString::fromStdString(m_folder)).entryList({"M1.zip.*"}, QDir::Files),
                  QStringList());
    }
}

TEST_F(KSHTTPSynchronizationTest, RefusedConnectionAndForeignSchemesFail)
{
    // Listening once and closing again gives a port number on which nobody answers, so the
    // connection is refused at once instead of timing out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QString("http://127.0.0.1:%1/files/M1.zip").arg(closed.serverPort());
    closed.close();
    const CKSHttpTaskResponse refusedResponse =
        run(CKSHttpTaskParameter::KindDownload, refused, target());
    EXPECT_FALSE(refusedResponse.success);
    EXPECT_FALSE(refusedResponse.errorText.isEmpty());
    EXPECT_FALSE(QFile::exists(target()));

    const QString local = QString::fromStdString(m_folder) + "/secret.txt";
    // The file exists and is readable, so a file address would succeed if the scheme were not
    // refused.
    writeFile(local, "local data");
    for (const QString& url : {"file://" + local, QString("ftp://127.0.0.1/x")}) {
        const CKSHttpTaskResponse response = run(CKSHttpTaskParameter::KindDownload, url, target());
        EXPECT_FALSE(response.success) << url.toStdString();
        EXPECT_TRUE(response.errorText.startsWith("Unsupported address scheme"))
            << response.errorText.toStdString();
        EXPECT_FALSE(QFile::exists(target()));
    }
}

TEST_F(KSHTTPSynchronizationTest, TasksThatCannotRunAreNotSent)
{
    KSMaterialCentreTestServer server(m_folder, {});
    ASSERT_TRUE(server.running());
    // Without a name nothing is touched.
    CKSHttpTaskParameter unnamed;
    // Kind and address are good, so the missing name is the one reason for the refusal. Not even
    // the response is filled in.
    unnamed.kind = CKSHttpTaskParameter::KindGet;
    unnamed.url = server.base() + "covers/c.png";
    CKSHTTPSynchronization executor;
    executor.setTask(&unnamed);
    EXPECT_FALSE(executor.sendRequest());
    EXPECT_TRUE(unnamed.response()->taskName.isEmpty());

    // Each row runs with a name, a working address and an empty file path. Unlike the unnamed
    // task, these get their name and kind into the response, but no error text, so a caller has to
    // look at success.
    const struct {
        int kind;
        const char* filePath;
    } cases[] = {{CKSHttpTaskParameter::KindPostForm, ""},
                 {CKSHttpTaskParameter::KindPostJson, ""},
                 {CKSHttpTaskParameter::KindDownload, ""},
                 {7, ""}};
    for (const auto& c : cases) {
        const CKSHttpTaskResponse response = run(c.kind, server.base() + "covers/c.png", c.filePath);
        EXPECT_FALSE(response.success) << c.kind;
        EXPECT_EQ(response.taskName, "task");
        EXPECT_EQ(response.kind, c.kind);
        EXPECT_TRUE(response.errorText.isEmpty());
    }
    // The server was running the whole time, so an empty list means that nothing was sent.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KSHTTPSynchronizationTest, HttpsFailsOnCertificateErrorsAndWorksWhenTrusted)
{
    ASSERT_TRUE(QSslSocket::supportsSsl());
    const std::string cert = m_folder + "/cert.pem";
    const std::string key = m_folder + "/key.pem";
    int status = -1;
    // The certificate signs itself, so no known authority vouches for it. The address is given as
    // an alternative name because the client compares the certificate with the host it connects
    // to; without it the second request would fail even with the certificate trusted.
    EkReadCommandOutput("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                        "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" +
                            cert + "' 2>/dev/null",
                        &status);
    ASSERT_EQ(status, 0);
    KSMaterialCentreTestServer server(
        m_folder, {"--cert", QString::fromStdString(cert), "--key", QString::fromStdString(key)});
    ASSERT_TRUE(server.running());
    const QString url = server.base() + "covers/c.png";

    // Has to run before the certificate is added below: the default configuration belongs to the
    // whole process and applies to later connections.
    const CKSHttpTaskResponse untrusted = run(CKSHttpTaskParameter::KindGet, url);
    EXPECT_FALSE(untrusted.success);
    EXPECT_FALSE(untrusted.errorText.isEmpty());

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(cert)));
    QSslConfiguration::setDefaultConfiguration(configuration);
    const CKSHttpTaskResponse trusted = run(CKSHttpTaskParameter::KindGet, url);
    EXPECT_TRUE(trusted.success) << trusted.errorText.toStdString();
}
