/*
 * Runs the tile grid: it creates items with their tile widgets, tracks the selected tile and turns
 * mouse input into selections, drags, menus and signals. A tile's itemClicked signal leads to
 * selectItem, while a press on empty space clears the selection. For a drag, the press records the
 * item and position, a move far enough starts it, and the release forgets the item. The selected
 * tile is held as a plain pointer, so it must be dropped with clearCurrentItem before that tile is
 * destroyed.
 */
#include "app/browser/tiles/KSListWidget.h"

#include "app/browser/KSAssetDrag.h"
#include "app/browser/KSAssetDragImages.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidgetItemMusic.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/frames/KSListWidgetDelegate.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTrackWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

bool isMediaKind(int kind)
{
    return kind == KSItemVideo || kind == KSItemAudio || kind == KSItemImage;
}

} // namespace

void setPixelsPerMillisecond(double pixelsPerMillisecond)
{
    setClipImagePixelsPerMillisecond(pixelsPerMillisecond);
}

CKSListWidget::CKSListWidget(QWidget* parent)
    : QListWidget(parent),
      drag(new CKSAssetDrag(this, CKSAssetDrag::ClipTargets::TrackRowsAndTrackList))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own dragging is off because mouseMoveEvent starts drags through the drag helper.
    setDragEnabled(false);
    setItemDelegate(new CKSListWidgetDelegate(this));
    connect(drag, &CKSAssetDrag::clipAddCancel, this, &CKSListWidget::clipAddCancel);
}

CKSIconItem* CKSListWidget::addIconItem(QSize size, const SKSAssetItemInfo& info, bool insertFirst)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(size);
    if (insertFirst)
        insertItem(1, item);
    else
        addItem(item);
    auto* tile = new CKSIconItem(item, info);
    // A video whose file is present gets its picture from the thumbnail the tile requests in its
    // constructor; other tiles, and videos marked missing, show the record's cover.
    if (!(info.itemType == KSItemVideo && !info.missing))
        tile->setCover(info.cover);
    // The item must already be in the list, since the view finds the widget's place through it.
    // The view then owns the tile.
    setItemWidget(item, tile);
    connect(tile, &CKSBaseItem::itemClicked, this, &CKSListWidget::on_itemSelectChanged);
    return tile;
}

CKSListWidgetItemMusic* CKSListWidget::addMusicItem(QSize size, const SKSAssetItemInfo& info)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(size);
    addItem(item);
    auto* tile = new CKSListWidgetItemMusic(item, info);
    setItemWidget(item, tile);
    connect(tile, &CKSBaseItem::itemClicked, this, &CKSListWidget::on_itemSelectChanged);
    return tile;
}

// The Import tile cannot be selected, and asking for it leaves the current selection alone. The
// old tile is switched off before the new one is switched on, so selecting the same tile twice
// leaves it highlighted.
void CKSListWidget::selectItem(CKSBaseItem* tile)
{
    if (!tile || tile->getItemType() == KSItemImport)
        return;
    if (selected)
        selected->setSelected(false);
    tile->setSelected(true);
    selected = tile;
}

void CKSListWidget::setItemMenu(QMenu* menu, const QList<QAction*>& actions)
{
    itemMenu = menu;
    itemActions = actions;
}

// Finds the tile through sender(), so it works only when called by a tile's signal.
void CKSListWidget::on_itemSelectChanged()
{
    selectItem(qobject_cast<CKSBaseItem*>(sender()));
}

CKSBaseItem* CKSListWidget::tileAt(const QPoint& position) const
{
    QListWidgetItem* item = itemAt(position);
    return item ? qobject_cast<CKSBaseItem*>(itemWidget(item)) : nullptr;
}

void CKSListWidget::mousePressEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->pos());
    if (event->button() == Qt::LeftButton && dragStartEnabled) {
        drag->setPressPosition(event->pos());
        pressedItem = item;
        if (!item)
            emit itemClicked(nullptr);
    }
    // Any mouse button on empty space clears the selection, except in apply mode, where the
    // selected tile stays.
    if (!item && selected && !applyMode) {
        selected->setSelected(false);
        selected = nullptr;
        emit noItemSelected();
    }
    QListWidget::mousePressEvent(event);
}

void CKSListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    pressedItem = nullptr;
}

// A move reports held buttons through buttons(). A tile with an empty file path cannot be dragged.
void CKSListWidget::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && pressedItem &&
        drag->exceedsStartDragDistance(event->pos())) {
        auto* tile = qobject_cast<CKSBaseItem*>(itemWidget(pressedItem));
        if (tile) {
            if (tile->assetInfo().filePath.isEmpty())
                return;
            startDrag(tile);
        }
    }
    QListWidget::mouseMoveEvent(event);
}

void CKSListWidget::startDrag(CKSBaseItem* tile)
{
    // The record is a copy, so it stays valid for the check after the drag has ended.
    const SKSAssetItemInfo record = tile->assetInfo();
    const Qt::DropAction action = drag->exec(record, tile, record.itemType);
    if (action == Qt::IgnoreAction && record.itemType == KSItemAudio &&
        CKSTrackWidget::timelineEmpty()) {
        auto* message = new CKSMsgDialog("Please have a video clip firstly", QString(), this, false);
        message->exec();
    }
    if (selected)
        selected->setSelected(false);
    // The release that ends a drag usually does not reach this widget, so the pressed item is
    // forgotten here too; otherwise a later move could start a second drag.
    pressedItem = nullptr;
}

// The base class is not called, so itemDoubleClicked goes out only for media tiles in icon mode.
void CKSListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->pos());
    if (!item) {
        if (count() > 0)
            emit doubleClickedSpace();
        return;
    }
    CKSBaseItem* tile = tileAt(event->pos());
    if (tile && viewMode() == QListView::IconMode && isMediaKind(tile->getItemType()))
        emit itemDoubleClicked(item);
}

void CKSListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!itemAt(event->pos())) {
        if (spaceMenu && count() > 0)
            spaceMenu->popup(event->globalPos());
        return;
    }
    CKSBaseItem* tile = tileAt(event->pos());
    if (!itemMenu || !tile)
        return;
    // The menu is refilled on each request: the first action always, the second only for a missing
    // file. QMenu::clear deletes actions the menu itself owns, so the supplied actions need
    // another owner.
    itemMenu->clear();
    if (!itemActions.isEmpty())
        itemMenu->addAction(itemActions.at(0));
    if (itemActions.size() > 1 && tile->assetInfo().missing)
        itemMenu->addAction(itemActions.at(1));
    if (isMediaKind(tile->getItemType()))
        itemMenu->popup(event->globalPos());
}

#include "moc_KSListWidget.cpp"
