#include "app/player/KSGraphicsScene.h"

#include "app/player/KSMaterialDrop.h"

#include <QGraphicsSceneDragDropEvent>
#include <QWidget>

CKSGraphicsScene::CKSGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    clearFocus();
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void CKSGraphicsScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    KSWelcomeMaterialDrag(event);
}

void CKSGraphicsScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    KSFollowMaterialDrag(event);
}

void CKSGraphicsScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (const SKSAssetItemInfo* record = KSTakeMaterialDrop(event))
        emit signalAddItem(record);
}
