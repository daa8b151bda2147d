#include "app/browser/http/KSHttpThreadManager.h"

#include "app/browser/http/KSHttpTaskParameter.h"
#include "tests/app/browser/http/KSMaterialCentreTestSupport.h"

#include <QSemaphore>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct SKSAnswer {
    QString name;
    bool success = false;
    QString errorText;
};

// The scheduler on a thread of its own, as the client runs it, with the
// tasks it was given and their answers in the order they came back.
class KSSchedulerThread {
public:
    explicit KSSchedulerThread(int workers)
    {
        registerHttpTaskMetaType();
        m_manager = CKSHttpThreadManager::instance();
        m_manager->setWorkerCount(workers);
        m_manager->createWorkers();
        QObject::connect(&m_thread, &QThread::started, m_manager, &CKSHttpThreadManager::run);
        QObject::connect(&m_thread, &QThread::finished, m_manager, &QObject::deleteLater);
        m_manager->moveToThread(&m_thread);
        m_thread.start();
    }
    ~KSSchedulerThread() { shutDown(); }

    void shutDown()
    {
        if (!m_thread.isRunning())
            return;
        QMetaObject::invokeMethod(m_manager, "exit", Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    CKSHttpTaskParameter* add(const QString& name, const QString& url, int priority = 4)
    {
        m_tasks.push_back(std::make_unique<CKSHttpTaskParameter>());
        CKSHttpTaskParameter* task = m_tasks.back().get();
        task->name = name;
        task->kind = CKSHttpTaskParameter::KindGet;
        task->url = url;
        task->priority = priority;
        task->timeout = 60000;
        QObject::connect(task, &CKSHttpTaskParameter::signalTaskResponse, &m_receiver, [=] {
            const CKSHttpTaskResponse* response = task->response();
            answers.append({task->name, response->success, response->errorText});
        });
        QMetaObject::invokeMethod(m_manager, "addTask", Qt::QueuedConnection,
                                  Q_ARG(CKSHttpTaskParameter*, task));
        return task;
    }

    // Keeps the scheduler thread busy until release(): calls queued meanwhile
    // are delivered in one pass.
    void hold()
    {
        QMetaObject::invokeMethod(m_manager, [this] { m_gate.acquire(); }, Qt::QueuedConnection);
    }
    void release() { m_gate.release(); }

    void invoke(const char* slot)
    {
        QMetaObject::invokeMethod(m_manager, slot, Qt::BlockingQueuedConnection);
    }

    QList<SKSAnswer> answers;

private:
    // Declared first: the tasks outlive the scheduler that holds them.
    std::vector<std::unique_ptr<CKSHttpTaskParameter>> m_tasks;
    QObject m_receiver;
    QThread m_thread;
    CKSHttpThreadManager* m_manager = nullptr;
    QSemaphore m_gate;
};

class KSHttpThreadManagerTest : public KSMaterialCentreTest {
protected:
    // Keeps `count` workers waiting on the server's silent cover route.
    static void occupyWorkers(KSSchedulerThread& scheduler,
                              const KSMaterialCentreTestServer& server, int count)
    {
        for (int i = 0; i < count; ++i)
            scheduler.add(QString("busy%1").arg(i), server.base() + "covers/c.png");
        ASSERT_TRUE(KSWaitUntil([&] { return server.requests("/covers/").size() == count; }));
    }
};

} // namespace

TEST_F(KSHttpThreadManagerTest, WorkerCountBelowElevenIsIgnored)
{
    CKSHttpThreadManager* manager = CKSHttpThreadManager::instance();
    EXPECT_EQ(manager->workerCount(), 10);
    manager->setWorkerCount(5);
    manager->setWorkerCount(10);
    EXPECT_EQ(manager->workerCount(), 10);
    manager->setWorkerCount(20);
    manager->createWorkers();
    EXPECT_EQ(manager->findChildren<QThread*>().size(), 20);
    delete manager;
    // Deleting forgets the instance: the next one starts afresh.
    CKSHttpThreadManager* next = CKSHttpThreadManager::instance();
    EXPECT_EQ(next->workerCount(), 10);
    EXPECT_TRUE(next->findChildren<QThread*>().isEmpty());
    delete next;
}

// Nine of ten workers wait on a silent server; the one free worker takes
// the tasks that arrived together by priority, equal ones in arrival order.
TEST_F(KSHttpThreadManagerTest, TasksArrivingTogetherRunByPriority)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "covers=silence"});
    ASSERT_TRUE(server.running());
    KSSchedulerThread scheduler(10);
    occupyWorkers(scheduler, server, 9);
    scheduler.hold();
    scheduler.add("first4", server.base() + "files/first4", 4);
    scheduler.add("the6", server.base() + "files/the6", 6);
    scheduler.add("second4", server.base() + "files/second4", 4);
    scheduler.release();
    ASSERT_TRUE(KSWaitUntil([&] { return scheduler.answers.size() == 3; }));
    QStringList order;
    for (const SKSAnswer& answer : scheduler.answers) {
        order << answer.name;
        EXPECT_TRUE(answer.success) << answer.errorText.toStdString();
    }
    EXPECT_EQ(order, QStringList({"the6", "first4", "second4"}));
    QStringList served;
    for (const SKSServedRequest& request : server.requests("/files/"))
        served << request.path.mid(7);
    EXPECT_EQ(served, order);
}

// With every worker busy, 500 tasks wait; the 501st is answered at once as
// refused, and shutting down answers all the others as cancelled, without
// waiting for the silent server.
TEST_F(KSHttpThreadManagerTest, FullQueueRefusesAndShutDownAnswersEveryTask)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "covers=silence"});
    ASSERT_TRUE(server.running());
    KSSchedulerThread scheduler(10);
    occupyWorkers(scheduler, server, 10);
    for (int i = 0; i < CKSHttpThreadManager::kQueueLimit + 1; ++i)
        scheduler.add(QString("queued%1").arg(i), server.base() + "files/x");
    ASSERT_TRUE(KSWaitUntil([&] { return !scheduler.answers.isEmpty(); }));
    ASSERT_EQ(scheduler.answers.size(), 1);
    EXPECT_EQ(scheduler.answers[0].name, "queued500");
    EXPECT_EQ(scheduler.answers[0].errorText, kKSQueueFullText);

    scheduler.shutDown();
    ASSERT_TRUE(KSWaitUntil([&] { return scheduler.answers.size() == 511; }, 10000));
    for (int i = 1; i < scheduler.answers.size(); ++i) {
        EXPECT_FALSE(scheduler.answers[i].success);
        EXPECT_EQ(scheduler.answers[i].errorText, kKSTransferCancelledText)
            << scheduler.answers[i].name.toStdString();
    }
    EXPECT_TRUE(server.requests("/files/").isEmpty());
}

TEST_F(KSHttpThreadManagerTest, TwentyFirstTaskStartsWhenAWorkerEnds)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "files=delay3000"});
    ASSERT_TRUE(server.running());
    KSSchedulerThread scheduler(20);
    for (int i = 0; i < 21; ++i)
        scheduler.add(QString("task%1").arg(i), server.base() + QString("files/%1").arg(i));
    ASSERT_TRUE(KSWaitUntil([&] { return scheduler.answers.size() == 21; }));
    for (const SKSAnswer& answer : scheduler.answers)
        EXPECT_TRUE(answer.success) << answer.errorText.toStdString();
    const QList<SKSServedRequest> starts = server.requests("/files/");
    const QList<SKSServedRequest> ends = server.requests("/files/", "end");
    ASSERT_EQ(starts.size(), 21);
    ASSERT_EQ(ends.size(), 21);
    QVector<double> startTimes;
    for (const SKSServedRequest& request : starts)
        startTimes << request.time;
    std::sort(startTimes.begin(), startTimes.end());
    double firstEnd = ends[0].time;
    for (const SKSServedRequest& request : ends)
        firstEnd = std::min(firstEnd, request.time);
    // Twenty start at once; the last one only after a first one is done.
    EXPECT_LT(startTimes[19], firstEnd);
    EXPECT_GE(startTimes[20], firstEnd);
}

TEST_F(KSHttpThreadManagerTest, StopCancelsOnlyWhenTasksAreQueued)
{
    KSMaterialCentreTestServer server(m_folder, {"--fault", "covers=silence"});
    ASSERT_TRUE(server.running());
    KSSchedulerThread scheduler(10);
    occupyWorkers(scheduler, server, 10);
    // An empty queue: stop returns at once and the running tasks go on.
    scheduler.invoke("stop");
    QCoreApplication::processEvents();
    EXPECT_TRUE(scheduler.answers.isEmpty());

    for (int i = 0; i < 3; ++i)
        scheduler.add(QString("queued%1").arg(i), server.base() + "files/x");
    scheduler.invoke("stop");
    ASSERT_TRUE(KSWaitUntil([&] { return scheduler.answers.size() == 13; }, 10000));
    for (const SKSAnswer& answer : scheduler.answers)
        EXPECT_EQ(answer.errorText, kKSTransferCancelledText) << answer.name.toStdString();

    // The scheduler keeps working after a stop.
    scheduler.add("after", server.base() + "files/after");
    ASSERT_TRUE(KSWaitUntil([&] { return scheduler.answers.size() == 14; }));
    EXPECT_TRUE(scheduler.answers.last().success);
}
