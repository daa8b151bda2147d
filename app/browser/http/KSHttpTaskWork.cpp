#include "app/browser/http/KSHttpTaskWork.h"

#include "app/browser/http/KSHTTPSynchronization.h"
#include "app/browser/http/KSHttpTaskParameter.h"

#include <QDebug>

CKSHttpTaskWork::CKSHttpTaskWork(QObject* parent) : QThread(parent) {}

void CKSHttpTaskWork::setTask(CKSHttpTaskParameter* task)
{
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_task = task;
    m_cancelled = false;
}

void CKSHttpTaskWork::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    if (m_executor)
        QMetaObject::invokeMethod(m_executor, "cancel", Qt::QueuedConnection);
}

void CKSHttpTaskWork::run()
{
    qDebug() << "task thread id:" << QThread::currentThreadId();
    CKSHTTPSynchronization executor;
    CKSHttpTaskParameter* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(task, m_task);
        if (!task)
            return;
        if (m_cancelled) {
            task->answerFailure(QString::fromLatin1(kKSTransferCancelledText));
            return;
        }
        m_executor = &executor;
    }
    executor.setTask(task);
    executor.exec();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_executor = nullptr;
    }
    emit task->signalTaskResponse();
}

#include "moc_KSHttpTaskWork.cpp"
