#include "app/player/KSGraphicsScene.h"

#include "app/browser/KSAssetDrag.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QWidget>

CKSGraphicsScene::CKSGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    clearFocus();
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void CKSGraphicsScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->setAccepted(event->mimeData()->hasFormat(kAssetItemMimeFormat));
}

void CKSGraphicsScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CKSGraphicsScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const SKSAssetItemInfo* record = findDraggedAssetItem(event->mimeData(), event->source());
    if (!record) {
        event->ignore();
        return;
    }
    event->accept();
    emit signalAddItem(record);
}
