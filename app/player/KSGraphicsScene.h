#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QGraphicsScene>

class CEkLiveWindowWidget;

// The scene of the player's view that lies over the live window: it takes
// material drops on the picture and will hold the transform overlay.
class CKSGraphicsScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit CKSGraphicsScene(QObject* parent = nullptr);

    // The live window whose canvas the scene's coordinates map to.
    CEkLiveWindowWidget* liveWindow = nullptr;

signals:
    void signalGraphisRectClick(int trackid, int clipid);
    void signalAddItem(const SKSAssetItemInfo* info);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
};
