#pragma once

#include <QPixmap>

struct SKSAssetItemInfo;
class QWidget;

// The timeline's zoom, which sizes clip pictures: 0 until the timeline reports it.
void setClipImagePixelsPerMillisecond(double pixelsPerMillisecond);
double clipImagePixelsPerMillisecond();

// The dragged tile with the drag arrow in its corner; null without a tile.
QPixmap tileDragImage(QWidget* tile);

// A rounded bar that previews the item as a timeline clip: as long as the
// item at the timeline's zoom (at most the desktop's width), as high as a
// track of its kind. Null until the zoom is known.
QPixmap clipDragImage(const SKSAssetItemInfo& record);
