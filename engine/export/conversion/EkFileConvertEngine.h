#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/export/conversion/EkFileConvertTask.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class CEkFileConvertEngineWorker;
class CEkThread;

// Runs conversions one at a time on "file convert Engine Worker": owns the
// queue of tasks, hands out their ids, and reports to their getters.
class CEkFileConvertEngine : public CEkRefCountedObjBase {
public:
    CEkFileConvertEngine();
    ~CEkFileConvertEngine() override;

    // Queues a conversion; the id is new for every call.
    int64_t addTask(CEkFileConvertGetter* getter, const CEkString& source,
                    const CEkString& destination, int64_t from, int64_t to, bool reverse,
                    const EkVariantMap& options, IEkAVFileWriter* fileWriter = nullptr);
    // Drops the queued tasks silently and cancels the running one (result 1).
    void cancelAll();

    // The worker's side.
    std::unique_ptr<SEkFileConvertTask> takeNextTask();
    void setCurrentTaskId(int64_t id) { m_currentTaskId = id; }
    void reportProgress(int64_t taskId, int64_t units, CEkFileConvertGetter* getter);
    void reportMuteInterval(int64_t taskId, int64_t start, int64_t end,
                            CEkFileConvertGetter* getter);
    void finishTask(std::unique_ptr<SEkFileConvertTask> task);

private:
    CEkFileConvertEngineWorker* m_worker = nullptr;
    CEkThread* m_thread = nullptr;
    std::atomic<int64_t> m_currentTaskId{0};
    int64_t m_nextTaskId = 1;
    std::mutex m_mutex;
    std::deque<std::unique_ptr<SEkFileConvertTask>> m_pending;
};
