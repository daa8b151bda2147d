#pragma once

// What the player and the scene over its picture do with material drags
// from the browser, for the widget and the graphics-scene kinds of drag
// event alike: the application's drag format is welcome as a move, and a
// drop yields the live drag record it names.
#include "app/browser/KSAssetDrag.h"

#include <QMimeData>

template <class DragEvent>
void KSWelcomeMaterialDrag(DragEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->setAccepted(event->mimeData()->hasFormat(kAssetItemMimeFormat));
}

template <class DragEvent>
void KSFollowMaterialDrag(DragEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// The dropped record, accepted; null, the drop ignored, when the drop names
// no live drag record of this process.
template <class DropEvent>
const SKSAssetItemInfo* KSTakeMaterialDrop(DropEvent* event)
{
    const SKSAssetItemInfo* record = findDraggedAssetItem(event->mimeData(), event->source());
    event->setAccepted(record != nullptr);
    return record;
}
