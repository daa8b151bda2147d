/*
 * Builds two caption pages around an online effect list. CKSPageCaption stacks that list and a
 * recognition panel behind two tab buttons and puts a built-in tile at row 0 of the list's grid,
 * while CKSPageCaptionCompound shows a single list alone. Adds and previews from online tiles
 * arrive through the list's signals and leave as the page's own; playback position comes back
 * through updatePreviewProgress. Each page has a loaded flag that stays false until loadFirstPage
 * returns true, so ensureLoaded can be called again after a failed request.
 */
#include "app/browser/pages/KSPageCaption.h"

#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/pages/KSTileDragFilter.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int64_t kCaptionDuration = 3000000;
constexpr QSize kDefaultCaptionSize(80, 80);
constexpr SKSMaterialCategory kCaptionStyles{3, 2, 1};
constexpr SKSMaterialCategory kCompoundCaptions{15, 0, 0};

QHBoxLayout* zeroMarginRow(QWidget* owner)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

CKSPageCaption::CKSPageCaption(QWidget* parent) : CKSBasePagePanel(parent, 0)
{
    tabs = new QStackedWidget(subContainer());
    zeroMarginRow(subContainer())->addWidget(tabs);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto* row = zeroMarginRow(navigationWidget());
    // A button's position in tabButtons is also the stack index that on_btnClicked selects, so the
    // titles must keep the order of the addWidget calls on tabs: onlineList at 0, the identify
    // panel at 1.
    for (const QString& title : {tr("NewCaption"), tr("CaptionIdent")}) {
        QPushButton* button = makePageTabButton(title, "btn_checkable", navigationWidget());
        group->addButton(button);
        row->addWidget(button);
        tabButtons.append(button);
    }
    onlineList = new CKSEffectListWidget(kCaptionStyles, this, false, false);
    tabs->addWidget(onlineList);
    connect(onlineList, &CKSEffectListWidget::signalAssetAdd, this, &CKSPageCaption::signalAssetAdd);
    connect(onlineList, &CKSEffectListWidget::signalPreview, this,
            &CKSPageCaption::on_captionPreview);
    tabs->addWidget(makeIdentifyPanel());
    row->addStretch();
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSPageCaption::on_btnClicked);
    // Clicked only after the group is connected, so the opening selection runs through
    // on_btnClicked like a user's choice.
    tabButtons.first()->click();
    ensureLoaded();
    setAcceptDrops(true);
}

QWidget* CKSPageCaption::makeIdentifyPanel()
{
    auto* panel = new QWidget(tabs);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(20);
    column->addStretch();
    clearExistingBox = new QCheckBox(tr("Also clear the existing caption"), panel);
    clearExistingBox->setObjectName("checkBoxIdenfity");
    column->addWidget(clearExistingBox, 0, Qt::AlignHCenter);
    auto* start = new QPushButton(tr("Start identify"), panel);
    start->setObjectName("idenifybtn");
    start->setFixedSize(180, 22);
    connect(start, &QPushButton::clicked, this, &CKSPageCaption::onIdentifybtnClicked);
    column->addWidget(start, 0, Qt::AlignHCenter);
    auto* note = new QLabel(
        tr("Recognize the human voice in the video and automatically add caption"), panel);
    note->setObjectName("identifylabel");
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch();
    return panel;
}

void CKSPageCaption::ensureLoaded()
{
    if (loaded)
        return;
    // The tile does not depend on the load: it goes in on the first call, and the pointer keeps a
    // retry from inserting a second one.
    if (!defaultCaption)
        addDefaultCaptionTile();
    loaded = onlineList->loadFirstPage();
}

void CKSPageCaption::addDefaultCaptionTile()
{
    SKSAssetItemInfo record;
    record.itemType = KSItemDefaultCaption;
    record.name = tr("defaultCaption");
    record.duration = kCaptionDuration;
    CKSListWidget* grid = onlineList->listWidget();
    auto* item = new QListWidgetItem;
    // The grid lays out rows by the item's size hint, not by the widget set on it, so item and
    // tile are given the same size.
    item->setSizeHint(kDefaultCaptionSize);
    grid->insertItem(0, item);
    defaultCaption = new CKSIconItem(item, record, this);
    defaultCaption->setFixedSize(kDefaultCaptionSize);
    defaultCaption->setNameVisible(false);
    auto* dragFilter = new CKSTileDragFilter(defaultCaption);
    connect(dragFilter, &CKSTileDragFilter::clipAddCancel, this, &CKSPageCaption::clipAddCancel);
    grid->setItemWidget(item, defaultCaption);
    connect(defaultCaption, &CKSIconItem::signalbtnAddClicked, this,
            &CKSPageCaption::defaultCaptionAdd);
    // This page creates the tile, not the list, so its clicks must be wired to the list's handler
    // here. Its add button bypasses the list and goes to defaultCaptionAdd.
    connect(defaultCaption, &CKSBaseItem::itemClicked, onlineList,
            &CKSEffectListWidget::slotItemClicked);
}

void CKSPageCaption::deselectDefaultCaption()
{
    if (defaultCaption)
        defaultCaption->setSelected(false);
}

int CKSPageCaption::tabCount()
{
    return tabButtons.size();
}

QListWidget* CKSPageCaption::currentListWidget()
{
    return onlineList->listWidget();
}

// Progress goes to the grid's current tile if that is also the selected one, else to the default
// caption if it is selected. In any other case the update is dropped.
void CKSPageCaption::updatePreviewProgress(int64_t position, int64_t length)
{
    CKSListWidget* grid = onlineList->listWidget();
    CKSIconItem* target = nullptr;
    if (CKSIconItem* current = currentTileOf(grid); current && grid->selectedTile() == current)
        target = current;
    else if (defaultCaption && grid->selectedTile() == defaultCaption)
        target = defaultCaption;
    if (target)
        target->setPreviewProgress(position, length);
}

// Takes the tile from sender(), so without a sending tile nothing is emitted. The emitted pointer
// refers to a local record that ends with this call; a receiver must copy what it wants to keep.
void CKSPageCaption::defaultCaptionAdd()
{
    if (auto* tile = qobject_cast<CKSIconItem*>(sender())) {
        const SKSAssetItemInfo record = tile->assetInfo();
        emit signalAssetAdd(&record);
    }
}

void CKSPageCaption::on_btnClicked(QAbstractButton* btn)
{
    // The cast serves only to compare pointers. A button outside tabButtons gives -1 and leaves
    // the shown page as it is.
    const int index = tabButtons.indexOf(static_cast<QPushButton*>(btn));
    if (index >= 0)
        tabs->setCurrentIndex(index);
}

void CKSPageCaption::on_captionPreview(SKSAssetItemInfo* info)
{
    // The default caption's own preview keeps it selected.
    if (info->itemType != KSItemDefaultCaption)
        deselectDefaultCaption();
    emit signalPreview(info);
}

void CKSPageCaption::onIdentifybtnClicked()
{
    emit signalIdentifyCaption(clearExistingBox->isChecked());
}

void CKSPageCaption::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDragInSubContainer(event);
}

CKSPageCaptionCompound::CKSPageCaptionCompound(QWidget* parent) : CKSBasePagePanel(parent, 0)
{
    addSingleTabButton(this, tr("NewCaption"));
    // The third argument is the one CKSPageEffect fills from showsNames: true here, false for the
    // list in CKSPageCaption.
    onlineList = new CKSEffectListWidget(kCompoundCaptions, this, true, false);
    zeroMarginRow(subContainer())->addWidget(onlineList);
    connect(onlineList, &CKSEffectListWidget::signalAssetAdd, this,
            &CKSPageCaptionCompound::signalAssetAdd);
    connect(onlineList, &CKSEffectListWidget::signalPreview, this,
            &CKSPageCaptionCompound::signalPreview);
    ensureLoaded();
    setAcceptDrops(true);
}

void CKSPageCaptionCompound::ensureLoaded()
{
    if (!loaded)
        loaded = onlineList->loadFirstPage();
}

QListWidget* CKSPageCaptionCompound::currentListWidget()
{
    return onlineList->listWidget();
}

void CKSPageCaptionCompound::updatePreviewProgress(int64_t position, int64_t length)
{
    // There is no built-in tile on this page, so the current tile alone decides; with none, the
    // update is dropped.
    if (CKSIconItem* tile = currentTileOf(onlineList->listWidget()))
        tile->setPreviewProgress(position, length);
}

void CKSPageCaptionCompound::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDragInSubContainer(event);
}

#include "moc_KSPageCaption.cpp"
