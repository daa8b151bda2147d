#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QGraphicsScene>

class CEkLiveWindowWidget;

// The scene of the player's view that lies over the live window: it takes
// material drops on the picture, holds the transform overlay, and turns a
// left press on the picture into a pick of the object under it.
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
    // A press on the selected object goes to its rectangle; a press on
    // another object reports its carrier clip, on nothing (-1, -1). Higher
    // tracks lie above lower ones; the background track is never picked.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
};
