#include "app/browser/http/KSHttpThreadManager.h"

#include "app/browser/http/KSHttpTaskParameter.h"
#include "app/browser/http/KSHttpTaskWork.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {
CKSHttpThreadManager* s_instance = nullptr;
constexpr int kMinimumWorkerCount = 10;
} // namespace

CKSHttpThreadManager* CKSHttpThreadManager::instance()
{
    if (!s_instance)
        s_instance = new CKSHttpThreadManager;
    return s_instance;
}

CKSHttpThreadManager::CKSHttpThreadManager() = default;

CKSHttpThreadManager::~CKSHttpThreadManager()
{
    m_exiting = true;
    cancelRunningWorkers();
    m_workersCreated = false;
    if (s_instance == this)
        s_instance = nullptr;
}

void CKSHttpThreadManager::setWorkerCount(int count)
{
    if (count > kMinimumWorkerCount)
        m_workerCount = count;
}

void CKSHttpThreadManager::createWorkers()
{
    if (m_workersCreated)
        return;
    m_workers.clear();
    for (int i = 0; i < m_workerCount; ++i) {
        auto* worker = new CKSHttpTaskWork(this);
        connect(worker, &QThread::finished, this, &CKSHttpThreadManager::slotWorkerFinished);
        m_workers.append(worker);
    }
    m_workerBusy.fill(false, m_workers.size());
    m_workersCreated = true;
}

void CKSHttpThreadManager::run()
{
    qDebug() << "[run]thread manager id:" << QThread::currentThreadId();
    dispatch();
}

void CKSHttpThreadManager::addTask(CKSHttpTaskParameter* val)
{
    if (!val)
        return;
    if (m_exiting) {
        val->answerFailure(QString::fromLatin1(kKSTransferCancelledText));
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.size() < kQueueLimit) {
            // Before the first lower priority: equal ones keep arrival order.
            auto position = std::find_if(m_queue.begin(), m_queue.end(),
                                         [&](const CKSHttpTaskParameter* queued) {
                                             return queued->priority < val->priority;
                                         });
            m_queue.insert(position, val);
            val = nullptr;
        }
    }
    if (val) {
        // Dropped, but its owner still hears of it.
        val->answerFailure(QString::fromLatin1(kKSQueueFullText));
        return;
    }
    scheduleDispatch();
}

void CKSHttpThreadManager::scheduleDispatch()
{
    // Dispatch after the calls already waiting in the event queue, so that
    // tasks arriving together are taken by priority, not by arrival.
    if (m_dispatchPending)
        return;
    m_dispatchPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_dispatchPending = false;
            dispatch();
        },
        Qt::QueuedConnection);
}

void CKSHttpThreadManager::dispatch()
{
    if (m_exiting)
        return;
    for (int i = 0; i < m_workers.size(); ++i) {
        if (m_workerBusy[i])
            continue;
        CKSHttpTaskParameter* task = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty())
                return;
            task = m_queue.takeFirst();
        }
        m_workerBusy[i] = true;
        m_workers[i]->setTask(task);
        m_workers[i]->start(QThread::InheritPriority);
    }
}

void CKSHttpThreadManager::slotWorkerFinished()
{
    const int index = m_workers.indexOf(qobject_cast<CKSHttpTaskWork*>(sender()));
    if (index < 0)
        return;
    // The signal comes just before the thread is done; a restart must wait
    // for that.
    m_workers[index]->wait();
    m_workerBusy[index] = false;
    dispatch();
}

void CKSHttpThreadManager::stop()
{
    qDebug() << "[stop]thread manager id:" << QThread::currentThreadId();
    {
        QMutexLocker lock(&m_mutex);
        if (m_workers.isEmpty() || m_queue.isEmpty())
            return;
    }
    cancelRunningWorkers();
    answerQueuedAsCancelled();
}

void CKSHttpThreadManager::exit()
{
    if (m_exiting)
        return;
    m_exiting = true;
    cancelRunningWorkers();
    answerQueuedAsCancelled();
    m_workersCreated = false;
    qDebug() << "exit thread manager.";
}

void CKSHttpThreadManager::cancelRunningWorkers()
{
    for (CKSHttpTaskWork* worker : qAsConst(m_workers))
        worker->cancel();
    // Cancelled exchanges end at once, so these waits are short.
    for (CKSHttpTaskWork* worker : qAsConst(m_workers))
        worker->wait();
}

void CKSHttpThreadManager::answerQueuedAsCancelled()
{
    QList<CKSHttpTaskParameter*> dropped;
    {
        QMutexLocker lock(&m_mutex);
        dropped.swap(m_queue);
    }
    for (CKSHttpTaskParameter* task : qAsConst(dropped))
        task->answerFailure(QString::fromLatin1(kKSTransferCancelledText));
}

#include "moc_KSHttpThreadManager.cpp"
