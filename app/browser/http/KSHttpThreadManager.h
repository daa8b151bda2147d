#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QVector>

class CKSHttpTaskParameter;
class CKSHttpTaskWork;

// The download scheduler. It lives on a thread of its own and hands queued
// tasks, highest priority first, to a fixed set of worker threads. It works
// only when something happens: a task arrives or a worker ends.
class CKSHttpThreadManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kQueueLimit = 500;

    // The process's one scheduler, created on the first call.
    static CKSHttpThreadManager* instance();
    ~CKSHttpThreadManager() override;

    // Takes counts above 10 only.
    void setWorkerCount(int count);
    int workerCount() const { return m_workerCount; }
    void createWorkers();

public slots:
    void run();
    // Cancels the running tasks and drops the queued ones, when any are queued.
    void stop();
    // Cancels everything and stops dispatching; the thread may then end.
    void exit();
    void addTask(CKSHttpTaskParameter* val);

private slots:
    void slotWorkerFinished();

private:
    CKSHttpThreadManager();
    void scheduleDispatch();
    void dispatch();
    void cancelRunningWorkers();
    void answerQueuedAsCancelled();

    int m_workerCount = 10;
    bool m_exiting = false;
    QMutex m_mutex;
    QVector<CKSHttpTaskWork*> m_workers;
    QVector<bool> m_workerBusy;
    QList<CKSHttpTaskParameter*> m_queue;
    bool m_workersCreated = false;
    bool m_dispatchPending = false;
};
