#pragma once

#include "engine/export/thumbnails/EkIconGetter.h"

#include <QPointer>

#include <mutex>

class CKSIconItem;

// Carries the icon engine's thumbnail back to a video tile. It outlives the
// tile safely: the tile unbinds itself when destroyed, and a thumbnail that
// arrives later finds no tile and is dropped.
class CKSThumbnailReceiver : public CEkIconGetter {
public:
    explicit CKSThumbnailReceiver(CKSIconItem* tile);

    void onIconReady(CEkIconImage* icon) override;
    void onTaskIconReady(CEkIconImage* icon, int64_t taskId) override;
    void unbind();

private:
    std::mutex mutex;
    QPointer<CKSIconItem> tile;
};
