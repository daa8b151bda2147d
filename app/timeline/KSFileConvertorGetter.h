#pragma once

#include "engine/export/conversion/EkFileConvertGetter.h"

#include <QPointer>

#include <mutex>

class CKSTrackWidget;

// The track row's callback for a reverse conversion. The convertor calls it
// on its worker threads; it never touches the row there, but hands progress
// and completion to the GUI thread, where the row is looked up through a
// weak reference, so a row deleted meanwhile is simply not reached.
class CKSFileConvertorGetter : public CEkFileConvertGetter {
public:
    explicit CKSFileConvertorGetter(CKSTrackWidget* row);

    void notifyProgress(int64_t taskId, float fraction);
    // error 0 for success.
    void notifyFinished(int64_t taskId, int error);

    void onConvertProgress(int64_t taskId, float progress) override;
    void onConvertFinished(int64_t taskId, const CEkString& source, const CEkString& destination,
                           int32_t result) override;
    void onMuteInterval(int64_t, int64_t, int64_t) override {}

private:
    QPointer<CKSTrackWidget> row() const;

    mutable std::mutex m_mutex;
    QPointer<CKSTrackWidget> m_row;
};
