#pragma once

#include <QThread>

#include <mutex>

class CKSHTTPSynchronization;
class CKSHttpTaskParameter;

// A worker thread of the download scheduler: each start runs one task and
// answers it through the task's signalTaskResponse.
class CKSHttpTaskWork : public QThread {
    Q_OBJECT
public:
    explicit CKSHttpTaskWork(QObject* parent = nullptr);

    // Sets the task only when the pointer is not null; before start().
    void setTask(CKSHttpTaskParameter* task);
    // Ends the running exchange early (the task is answered as failed);
    // callable from any thread.
    void cancel();

protected:
    void run() override;

private:
    std::mutex m_mutex;
    CKSHttpTaskParameter* m_task = nullptr;
    CKSHTTPSynchronization* m_executor = nullptr;
    bool m_cancelled = false;
};
