/*
 * Turns left-button movement on a tile into an asset drag. The constructor ties the lifetimes
 * together, the tile owning the filter and the filter owning the drag, and forwards the drag's
 * cancel signal. A press arms the filter, and a release or the start of a drag disarms it.
 */
#include "app/browser/pages/KSTileDragFilter.h"

#include "app/browser/KSAssetDrag.h"
#include "app/browser/KSBaseItem.h"

#include <QMouseEvent>

CKSTileDragFilter::CKSTileDragFilter(CKSBaseItem* tile, KSItemType cancelKind)
    : QObject(tile), tile(tile), cancelKind(cancelKind),
      drag(new CKSAssetDrag(tile, CKSAssetDrag::ClipTargets::TrackRows))
{
    drag->setParent(this);
    connect(drag, &CKSAssetDrag::clipAddCancel, this, &CKSTileDragFilter::clipAddCancel);
    tile->installEventFilter(this);
}

bool CKSTileDragFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tile) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            pressed = press->button() == Qt::LeftButton;
            if (pressed)
                drag->setPressPosition(press->pos());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressed = false;
        } else if (event->type() == QEvent::MouseMove && pressed) {
            auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) && drag->exceedsStartDragDistance(move->pos())) {
                // Cleared before exec, so later moves start no second drag until the next left
                // press.
                pressed = false;
                const SKSAssetItemInfo record = tile->assetInfo();
                // The default caption's filter passes no cancelKind, so its cancelled drag reports
                // KSItemDefaultCaption from the record.
                drag->exec(record, tile,
                           cancelKind == KSItemImport ? record.itemType : cancelKind);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_KSTileDragFilter.cpp"
