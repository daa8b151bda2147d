#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QObject>

class CKSAssetDrag;
class CKSBaseItem;

// Lets a tile that sits outside any tile list (the default caption tile,
// the adjustment tile) be dragged onto the timeline: installed as the tile's
// event filter, it remembers the left press and starts the drag of the
// tile's record once the pointer has moved far enough. Events always pass on.
class CKSTileDragFilter : public QObject {
    Q_OBJECT
public:
    // A drag that ends with no action reports cancelKind, or the record's
    // own kind when cancelKind is KSItemImport.
    CKSTileDragFilter(CKSBaseItem* tile, KSItemType cancelKind = KSItemImport);

signals:
    void clipAddCancel(KSItemType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKSBaseItem* tile;
    KSItemType cancelKind;
    CKSAssetDrag* drag;
    bool pressed = false;
};
