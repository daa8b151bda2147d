/*
 * Hands a finished icon to its tile while holding the mutex that unbind also takes, so unbind
 * waits until a cover in progress is set; a null icon or a detached tile changes nothing.
 */
#include "app/browser/tiles/KSThumbnailReceiver.h"

#include "app/browser/tiles/KSIconItem.h"
#include "engine/export/thumbnails/EkIconImage.h"

#include <QPixmap>

CKSThumbnailReceiver::CKSThumbnailReceiver(CKSIconItem* tile) : tile(tile) {}

void CKSThumbnailReceiver::onIconReady(CEkIconImage* icon)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (tile && icon)
        tile->setCover(QPixmap::fromImage(*icon));
}

void CKSThumbnailReceiver::onTaskIconReady(CEkIconImage* icon, int64_t)
{
    onIconReady(icon);
}

void CKSThumbnailReceiver::unbind()
{
    const std::lock_guard<std::mutex> lock(mutex);
    tile = nullptr;
}
