#include "app/browser/http/KSHttpGetEffectManager.h"

#include "app/browser/http/KSTextEncryption.h"
#include "tests/app/browser/http/KSMaterialCentreTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

namespace {

QStringList queryKeys(const QUrlQuery& query)
{
    QStringList keys;
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        keys << item.first;
    return keys;
}

QString encodedQuery(const QUrlQuery& query)
{
    QUrl url("http://h/p");
    url.setQuery(query);
    return url.query(QUrl::FullyEncoded);
}

// Everything the client writes to the log while it lives.
class KSLogCapture {
public:
    KSLogCapture() { m_previous = qInstallMessageHandler(&KSLogCapture::record); }
    ~KSLogCapture() { qInstallMessageHandler(m_previous); }
    static QString text()
    {
        QMutexLocker lock(&mutex());
        return captured();
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&mutex());
        captured() += message + "\n";
    }
    static QMutex& mutex()
    {
        static QMutex lock;
        return lock;
    }
    static QString& captured()
    {
        static QString text;
        return text;
    }
    QtMessageHandler m_previous = nullptr;
};

class KSHttpGetEffectManagerTest : public KSMaterialCentreTest {
protected:
    void TearDown() override { CKSHttpGetEffectManager::release(); }

    static SKSEffectInfoQuery pageQuery()
    {
        SKSEffectInfoQuery query;
        query.pageNum = 1;
        query.pageSize = 30;
        query.type = 1;
        return query;
    }
    QList<SKSEffectInfo> listPage(bool expectSuccess = true)
    {
        QList<SKSEffectInfo> items;
        int total = 0;
        CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
        EXPECT_EQ(client->getEffectInfos(pageQuery(), items, total, 0), expectSuccess)
            << client->lastError().toStdString();
        return items;
    }
};

} // namespace

TEST(KSHttpGetEffectManagerQueryTest, ItemsInOrderAndFullyEncoded)
{
    SKSLoginInfo login;
    login.loginName = "13807264451";
    login.password = "ab+/=\r\ncd";
    login.appId = "app";
    const QUrlQuery loginQuery = CKSHttpGetEffectManager::loginQuery(login);
    EXPECT_EQ(queryKeys(loginQuery),
              QStringList({"loginName", "password", "appId", "isSubAccount"}));
    EXPECT_EQ(loginQuery.queryItemValue("password", QUrl::FullyDecoded), login.password);
    EXPECT_EQ(loginQuery.queryItemValue("isSubAccount"), "false");
    // A literal "+" would read as a space on the server.
    EXPECT_TRUE(encodedQuery(loginQuery).contains("password=ab%2B%2F%3D%0D%0Acd"))
        << encodedQuery(loginQuery).toStdString();

    SKSEffectInfoQuery list;
    list.pageNum = 2;
    list.pageSize = 30;
    list.type = 5;
    list.kind = 3;
    EXPECT_EQ(queryKeys(CKSHttpGetEffectManager::effectInfosQuery(list)),
              QStringList({"pageNum", "pageSize", "type", "kind"}));
    list.category = 0;
    list.ratioFlag = 1;
    list.ratio = 4;
    list.keyword = "a+b c&d=e";
    list.sdkVersion = "3.0.0";
    const QUrlQuery full = CKSHttpGetEffectManager::effectInfosQuery(list);
    EXPECT_EQ(queryKeys(full), QStringList({"pageNum", "pageSize", "type", "category", "kind",
                                            "ratioFlag", "ratio", "keyword", "sdkVerskon"}));
    EXPECT_EQ(full.queryItemValue("keyword", QUrl::FullyDecoded), list.keyword);
    EXPECT_EQ(full.queryItemValue("pageNum"), "2");

    SKSAssetbagUrlQuery address;
    address.uuid = "M1";
    const QUrlQuery addressQuery = CKSHttpGetEffectManager::assetbagUrlQuery(address);
    EXPECT_EQ(queryKeys(addressQuery), QStringList({"uuid", "isPublic", "needAuth"}));
    EXPECT_EQ(addressQuery.queryItemValue("isPublic"), "true");
    EXPECT_EQ(addressQuery.queryItemValue("needAuth"), "false");
    address.version = 3;
    EXPECT_EQ(queryKeys(CKSHttpGetEffectManager::assetbagUrlQuery(address)),
              QStringList({"uuid", "version", "isPublic", "needAuth"}));
}

TEST_F(KSHttpGetEffectManagerTest, WithoutAServerTheClientStaysIdle)
{
    KSMaterialCentreTestServer server(m_folder, {});
    ASSERT_TRUE(server.running());
    for (const QString& base : {QString(), QString("ftp://127.0.0.1/"), QString("not a url")}) {
        if (!base.isEmpty())
            configure(base);
        EXPECT_FALSE(CKSHttpGetEffectManager::hasServer());
        CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
        EXPECT_FALSE(client->login());
        EXPECT_FALSE(client->isLoggedIn());
        listPage(false);
        EXPECT_FALSE(client->lastError().isEmpty());
        QString url;
        EXPECT_FALSE(client->getAssetbagUrl("M1", url));
        SKSEffectInfo info;
        info.id = "M1";
        EXPECT_FALSE(client->downloadAssetBag(info));
        CKSHttpGetEffectManager::release();
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KSHttpGetEffectManagerTest, LoginSendsTheEncryptedPasswordAndListsCarryTheToken)
{
    KSMaterialCentreTestServer server(m_folder, {});
    ASSERT_TRUE(server.running());
    configure(server.base());
    EXPECT_TRUE(CKSHttpGetEffectManager::hasServer());
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(data.startsWith(m_home));
    EXPECT_EQ(client->coverDir(), data + "/Catch/image/");
    EXPECT_EQ(client->packageDir(), data + "/Catch/effect/");
    EXPECT_FALSE(QFileInfo::exists(client->coverDir()));

    QList<SKSEffectInfo> items = listPage();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, "M0");
    EXPECT_EQ(items[0].coverPath, client->coverDir() + "c0.png");
    EXPECT_EQ(items[0].packagePath, client->packageDir() + "M0.zip");
    // The cache folders appear with the first good list.
    EXPECT_TRUE(QFileInfo(client->coverDir()).isDir());
    EXPECT_TRUE(QFileInfo(client->packageDir()).isDir());

    ASSERT_TRUE(client->login());
    EXPECT_TRUE(client->isLoggedIn());
    listPage();

    const QList<SKSServedRequest> lists = server.requests("/materialcenter/kestrel/material/");
    ASSERT_EQ(lists.size(), 2);
    EXPECT_FALSE(lists[0].hasToken);
    EXPECT_EQ(lists[1].token, "tok-1");
    EXPECT_EQ(lists[0].path, "/materialcenter/kestrel/material/listAll");
    EXPECT_EQ(lists[0].query, "pageNum=1&pageSize=30&type=1");

    const QList<SKSServedRequest> logins = server.requests("/materialcenter/kestrel/user/login");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_FALSE(logins[0].hasToken);
    EXPECT_EQ(logins[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(queryKeys(QUrlQuery(logins[0].query)),
              QStringList({"loginName", "password", "appId", "isSubAccount"}));
    EXPECT_EQ(logins[0].item("loginName"), "13807264451");
    EXPECT_EQ(logins[0].item("appId"), "a3f08e5b71c2d94e60b8f1a7c35d920e");
    EXPECT_EQ(logins[0].item("isSubAccount"), "false");
    EXPECT_EQ(logins[0].item("password"), EncryptText("plumvakrot", "Tq7RzYe2nVbX5cLw"));
    EXPECT_FALSE(logins[0].query.contains('+'));
}

TEST_F(KSHttpGetEffectManagerTest, RejectedTokenLogsInOnceWithoutRepeatingThePage)
{
    KSMaterialCentreTestServer server(m_folder, {"--require-token"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    listPage(false);
    EXPECT_EQ(client->lastError(), "get EffectInfos failed！");
    EXPECT_EQ(server.requests("/materialcenter/kestrel/user/login").size(), 1);
    EXPECT_EQ(server.requests("/materialcenter/kestrel/material/").size(), 1);
    EXPECT_TRUE(client->isLoggedIn());
    EXPECT_EQ(listPage().size(), 2);

    QString url;
    EXPECT_TRUE(client->getAssetbagUrl("M1", url));
    EXPECT_EQ(url, server.base() + "files/M1.zip");
    const SKSServedRequest address = server.requests("/materialcenter/material/download").last();
    EXPECT_EQ(address.query, "uuid=M1&isPublic=true&needAuth=false");
    EXPECT_EQ(address.token, "tok-1");
}

TEST_F(KSHttpGetEffectManagerTest, InvalidPageQueryFailsWithoutARequest)
{
    KSMaterialCentreTestServer server(m_folder, {});
    ASSERT_TRUE(server.running());
    configure(server.base());
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    QList<SKSEffectInfo> items{SKSEffectInfo()};
    int total = 7;
    SKSEffectInfoQuery query = pageQuery();
    query.type = 0;
    EXPECT_FALSE(client->getEffectInfos(query, items, total, 0));
    EXPECT_EQ(client->lastError(), "getEffectInfos param inVailed!");
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KSHttpGetEffectManagerTest, ListFailuresLeaveTheirText)
{
    const struct {
        QStringList options;
        int timeoutMs;
        const char* error;
    } cases[] = {
        {{"--fault", "list=500"}, 10000, "get EffectInfos failed！Server internal error"},
        {{"--fault", "list=silence"}, 700,
         "get EffectInfos failed！Timed out with the server connection!"},
        {{"--fault", "list=badjson"}, 10000, "get EffectInfos JSON parsing failed："},
    };
    for (const auto& c : cases) {
        KSMaterialCentreTestServer server(m_folder, c.options);
        ASSERT_TRUE(server.running());
        configure(server.base(), c.timeoutMs);
        listPage(false);
        EXPECT_EQ(CKSHttpGetEffectManager::instance()->lastError(), c.error);
        CKSHttpGetEffectManager::release();
    }
    QList<SKSEffectInfo> items;
    int total = 0;
    EXPECT_FALSE(CKSHttpGetEffectManager::instance()->getEffectInfos(pageQuery(), items, total, 3));
}

TEST_F(KSHttpGetEffectManagerTest, SecondEnvelopeAndUnusableIds)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "list=envelope2", "--bad-id"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    const QList<SKSEffectInfo> items = listPage();
    ASSERT_EQ(items.size(), 2);
    for (const SKSEffectInfo& item : items)
        EXPECT_TRUE(item.id.startsWith("M"));
}

TEST_F(KSHttpGetEffectManagerTest, ThirtyCoversOnTwentyWorkersAllArrive)
{
    KSMaterialCentreTestServer server(m_folder,
                                      {"--elements", "30", "--cover-size", "20480"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    const QList<SKSEffectInfo> items = listPage();
    ASSERT_EQ(items.size(), 30);
    QSignalSpy finished(client, &CKSHttpGetEffectManager::signalLoadAssetFinish);
    for (const SKSEffectInfo& item : items)
        EXPECT_TRUE(client->downloadCover(item));
    ASSERT_TRUE(KSWaitUntil([&] { return finished.size() == 30; }));
    QSet<QString> ids;
    for (const QList<QVariant>& arguments : finished) {
        ids.insert(arguments[0].toString());
        EXPECT_TRUE(arguments[1].toBool()) << arguments[0].toString().toStdString();
    }
    EXPECT_EQ(ids.size(), 30);
    for (const SKSEffectInfo& item : items)
        EXPECT_EQ(QFileInfo(item.coverPath).size(), 20480) << item.coverPath.toStdString();
}

TEST_F(KSHttpGetEffectManagerTest, PackageDownloadsReportTheirOutcome)
{
    KSMaterialCentreTestServer server(m_folder, {"--file-size", "30000"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    const QList<SKSEffectInfo> items = listPage();
    ASSERT_EQ(items.size(), 2);
    QSignalSpy finished(client, &CKSHttpGetEffectManager::signalloadAssetBagFinish);
    ASSERT_TRUE(client->downloadAssetBag(items[0]));
    ASSERT_TRUE(KSWaitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished[0][0].toString(), "M0");
    EXPECT_TRUE(finished[0][1].toBool());
    EXPECT_EQ(QFileInfo(items[0].packagePath).size(), 30000);
}

TEST_F(KSHttpGetEffectManagerTest, FailedPackageDownloadsReportFalse)
{
    {
        KSMaterialCentreTestServer server(m_folder, {"--fault", "files=404"});
        ASSERT_TRUE(server.running());
        configure(server.base());
        CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
        const QList<SKSEffectInfo> items = listPage();
        ASSERT_FALSE(items.isEmpty());
        QSignalSpy finished(client, &CKSHttpGetEffectManager::signalloadAssetBagFinish);
        ASSERT_TRUE(client->downloadAssetBag(items[0]));
        ASSERT_TRUE(KSWaitUntil([&] { return finished.size() == 1; }));
        EXPECT_EQ(finished[0][0].toString(), "M0");
        EXPECT_FALSE(finished[0][1].toBool());
        EXPECT_FALSE(QFileInfo::exists(items[0].packagePath));
        CKSHttpGetEffectManager::release();
    }
    // No download address: nothing is queued.
    KSMaterialCentreTestServer server(m_folder, {"--fault", "download=500"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    const QList<SKSEffectInfo> items = listPage();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(CKSHttpGetEffectManager::instance()->downloadAssetBag(items[0]));
    EXPECT_EQ(server.requests("/materialcenter/material/download").size(), 1);
    EXPECT_TRUE(server.requests("/files/").isEmpty());
}

TEST_F(KSHttpGetEffectManagerTest, ReleaseForgetsTheLogin)
{
    KSMaterialCentreTestServer server(m_folder, {});
    ASSERT_TRUE(server.running());
    configure(server.base());
    ASSERT_TRUE(CKSHttpGetEffectManager::instance()->login());
    EXPECT_TRUE(CKSHttpGetEffectManager::instance()->hasToken());
    CKSHttpGetEffectManager::release();
    CKSHttpGetEffectManager* fresh = CKSHttpGetEffectManager::instance();
    EXPECT_FALSE(fresh->hasToken());
    EXPECT_FALSE(fresh->isLoggedIn());
}

// Releasing the client while it waits for an answer (a timer fires inside
// the nested wait) ends the call with false and touches nothing freed.
TEST_F(KSHttpGetEffectManagerTest, ReleaseDuringAWaitEndsTheCall)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "list=delay1500"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    QPointer<CKSHttpGetEffectManager> client = CKSHttpGetEffectManager::instance();
    QTimer::singleShot(200, [] { CKSHttpGetEffectManager::release(); });
    QList<SKSEffectInfo> items;
    int total = 0;
    EXPECT_FALSE(client->getEffectInfos(pageQuery(), items, total, 0));
    EXPECT_TRUE(client.isNull());
    EXPECT_TRUE(CKSHttpGetEffectManager::instance()->login());
}

TEST_F(KSHttpGetEffectManagerTest, SecretsNeverReachTheLog)
{
    KSLogCapture capture;
    {
        KSMaterialCentreTestServer server(m_folder, {"--fault", "login=404"});
        ASSERT_TRUE(server.running());
        configure(server.base());
        EXPECT_FALSE(CKSHttpGetEffectManager::instance()->login());
        CKSHttpGetEffectManager::release();
    }
    KSMaterialCentreTestServer server(m_folder, {"--fault", "covers=404", "--fault", "download=404"});
    ASSERT_TRUE(server.running());
    configure(server.base());
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    ASSERT_TRUE(client->login());
    const QList<SKSEffectInfo> items = listPage();
    ASSERT_FALSE(items.isEmpty());
    QSignalSpy finished(client, &CKSHttpGetEffectManager::signalLoadAssetFinish);
    SKSEffectInfo withQuery = items[0];
    withQuery.coverUrl += "?signature=hidden";
    client->downloadCover(withQuery);
    ASSERT_TRUE(KSWaitUntil([&] { return finished.size() == 1; }));
    EXPECT_FALSE(client->downloadAssetBag(items[0]));

    const QString log = KSLogCapture::text();
    EXPECT_TRUE(log.contains("login failed:")) << log.toStdString();
    EXPECT_TRUE(log.contains("load cover failed url:")) << log.toStdString();
    EXPECT_TRUE(log.contains("getAssetbagUrl failed！")) << log.toStdString();
    const QString encrypted = EncryptText("plumvakrot", "Tq7RzYe2nVbX5cLw");
    for (const QString& secret : {QString("password"), QString("plumvakrot"), encrypted.left(20),
                                  QString("tok-1"), QString("hidden")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << "\n" << log.toStdString();
}
