/*
 * Builds a page with a single adjustment tile that can be added by its button or dragged away.
 * Both ways end in a signal: signalAddAdjust with the tile's record, or clipAddCancel passed on
 * from the drag filter.
 */
#include "app/browser/pages/KSPageAdjust.h"

#include "app/browser/pages/KSTileDragFilter.h"
#include "app/browser/tiles/KSIconItem.h"

#include <QDragEnterEvent>
#include <QVBoxLayout>

CKSPageAdjust::CKSPageAdjust(QWidget* parent) : CKSBasePagePanel(parent, 0)
{
    addSingleTabButton(this, tr("Adjust"));
    SKSAssetItemInfo record;
    record.itemType = KSItemAdjust;
    record.name = tr("adjust");
    // Three seconds, in the microseconds that media durations use.
    record.duration = 3000000;
    tile = new CKSIconItem(nullptr, record, this);
    tile->setFixedSize(140, 102);
    tile->setCaptionLabelText(tr("CustomAdjust"));
    tile->setNameVisible(false);
    // Whatever the drag carried, a drop that nothing took cancels an adjustment.
    auto* dragFilter = new CKSTileDragFilter(tile, KSItemAdjust);
    connect(dragFilter, &CKSTileDragFilter::clipAddCancel, this, &CKSPageAdjust::clipAddCancel);
    auto* column = new QVBoxLayout(subContainer());
    column->setContentsMargins(10, 10, 0, 0);
    column->addWidget(tile);
    column->addStretch();
    connect(tile, &CKSIconItem::signalbtnAddClicked, this, &CKSPageAdjust::on_btnAddClicked);
    setAcceptDrops(true);
}

void CKSPageAdjust::on_btnAddClicked()
{
    // The signal carries the address of this local copy, so a receiver must copy what it needs
    // before it returns.
    const SKSAssetItemInfo record = tile->assetInfo();
    emit signalAddAdjust(&record);
}

void CKSPageAdjust::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDragInSubContainer(event);
}

#include "moc_KSPageAdjust.cpp"
