#include "app/timeline/KSFileConvertorGetter.h"

#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTrackWidget.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Runs the call on the GUI thread with the row, when it still exists then.
// Posted to the application object: the row itself may be gone by the time
// a worker thread posts.
template <class Call>
void callRowOnGuiThread(QPointer<CKSTrackWidget> row, Call call)
{
    if (row.isNull())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [row, call] {
            if (CKSTrackWidget* alive = row.data())
                call(alive);
        },
        Qt::QueuedConnection);
}

} // namespace

CKSFileConvertorGetter::CKSFileConvertorGetter(CKSTrackWidget* row) : m_row(row) {}

QPointer<CKSTrackWidget> CKSFileConvertorGetter::row() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_row;
}

void CKSFileConvertorGetter::notifyProgress(int64_t taskId, float fraction)
{
    const int percent = int(fraction * 100);
    callRowOnGuiThread(row(), [taskId, percent](CKSTrackWidget* alive) {
        alive->showReverseProgress(taskId, percent);
    });
}

void CKSFileConvertorGetter::notifyFinished(int64_t taskId, int error)
{
    if (error != 0) {
        qWarning().noquote() << "failed to convert file for(error id): " << error;
        callRowOnGuiThread(
            row(), [taskId](CKSTrackWidget* alive) { alive->failReverseConversion(taskId); });
        return;
    }
    callRowOnGuiThread(row(),
                       [taskId](CKSTrackWidget* alive) { alive->updateReverseClip(taskId); });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_row.clear();
}

void CKSFileConvertorGetter::onConvertProgress(int64_t taskId, float progress)
{
    notifyProgress(taskId, progress);
}

void CKSFileConvertorGetter::onConvertFinished(int64_t taskId, const CEkString&, const CEkString&,
                                               int32_t result)
{
    notifyFinished(taskId, result);
}
