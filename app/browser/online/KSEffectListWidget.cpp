#include "app/browser/online/KSEffectListWidget.h"

#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/browser/online/KSMaterialPackage.h"
#include "app/browser/online/KSMaterialPreview.h"
#include "app/browser/pages/KSBasePagePanel.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"

#include <QDebug>
#include <QFile>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kFirstPageSize = 31;
constexpr int kNextPageSize = 12;

} // namespace

CKSEffectListWidget::CKSEffectListWidget(const SKSMaterialCategory& category, QWidget* parent,
                                         bool showNames, bool applyMode)
    : QFrame(parent), category(category), showNames(showNames), applyMode(applyMode)
{
    client = CKSHttpGetEffectManager::instance();
    list = new CKSListWidget(this);
    list->setApplyMode(applyMode);
    setupTileListView(list, QListView::IconMode);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CKSEffectListWidget::slotBarValueChange);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);

    if (applyMode) {
        tileSize = showNames ? QSize(65, 85) : QSize(65, 65);
        SKSAssetItemInfo none;
        none.itemType = KSItemNone;
        none.name = tr("none");
        CKSIconItem* tile = list->addIconItem(tileSize, none, false);
        connect(tile, &CKSBaseItem::itemClicked, this, &CKSEffectListWidget::slotItemClicked);
        tile->setCover(QPixmap(":/res/images/common/item_none.png"));
        tile->setNameVisible(showNames);
        // Apply-mode lists choose; nothing is dragged out of them.
        list->setDragStartEnabled(false);
    } else if (!showNames) {
        tileSize = QSize(80, 80);
    }
    if (client)
        connect(client, &CKSHttpGetEffectManager::signalloadAssetBagFinish, this,
                &CKSEffectListWidget::slotLoadEffectBagFinish);
}

int CKSEffectListWidget::assetTypeFromPackagePath(const QString& path)
{
    return assetTypeOfPackageSuffix(path);
}

bool CKSEffectListWidget::loadFirstPage()
{
    if (firstPageLoaded)
        return true;
    firstPageLoaded = loadPage(kFirstPageSize);
    if (!firstPageLoaded && isVisible())
        showNetworkMessage();
    return firstPageLoaded;
}

bool CKSEffectListWidget::loadPage(int pageSize)
{
    if (!client)
        return false;
    // Covers and packages still waiting in the queue belong to what the user
    // scrolled past; the new page's go first.
    emit client->signalStopWork();
    qDebug() << "every page number:" << pageSize;
    SKSEffectInfoQuery query;
    query.pageNum = nextPage;
    query.pageSize = pageSize;
    query.type = category.type;
    query.category = category.category != 0 ? category.category : -1;
    query.kind = category.kind != 0 ? category.kind : -1;
    QList<SKSEffectInfo> page;
    if (!client->getEffectInfos(query, page, total, CKSHttpGetEffectManager::ListAll))
        return false;
    for (const SKSEffectInfo& material : qAsConst(page)) {
        if (!tiles.contains(material.id))
            addMaterialTile(material);
    }
    ++nextPage;
    return true;
}

void CKSEffectListWidget::addMaterialTile(const SKSEffectInfo& material)
{
    const SKSAssetItemInfo record = materialTileRecord(category, material);
    CKSIconItem* tile = list->addIconItem(tileSize, record, false);
    tile->setMaterial(material);
    connect(tile, &CKSBaseItem::itemClicked, this, &CKSEffectListWidget::slotItemClicked);
    connect(tile, &CKSIconItem::signalbtnAddClicked, this, &CKSEffectListWidget::slotbtnAddClicked);
    connect(tile, &CKSIconItem::signalbtnDownLoadClicked, this,
            &CKSEffectListWidget::slotbtnLoadClicked);
    if (QFile::exists(material.coverPath))
        tile->setCoverFromFile(material.coverPath);
    else
        requestCover(material);
    // An archive that unpacked into no package counts as not downloaded.
    tile->setDownloaded(!record.filePath.isEmpty());
    if (applyMode)
        tile->setAddButtonEnabled(false);
    tile->setNameVisible(showNames);
    tiles.insert(material.id, tile);
    materials.insert(material.id, material);
}

void CKSEffectListWidget::requestCover(const SKSEffectInfo& material)
{
    connect(client, &CKSHttpGetEffectManager::signalLoadAssetFinish, this,
            &CKSEffectListWidget::slotDownLoadAssetFinish, Qt::UniqueConnection);
    client->downloadCover(material);
}

void CKSEffectListWidget::slotBarValueChange(int value)
{
    const auto* bar = qobject_cast<QScrollBar*>(sender());
    if (!bar || value != bar->maximum() || materials.size() == total)
        return;
    loadPage(kNextPageSize);
}

void CKSEffectListWidget::slotDownLoadAssetFinish(QString struuid, bool flag)
{
    CKSIconItem* tile = tiles.value(struuid);
    if (!tile || !materials.contains(struuid))
        return;
    if (!flag) {
        // Without its cover the tile offers the retry that fetches it again.
        missingCovers.insert(struuid);
        tile->showReload();
        return;
    }
    missingCovers.remove(struuid);
    const QString coverPath = materials.value(struuid).coverPath;
    tile->setCoverFromFile(coverPath);
    // A package that arrived before its cover left the record without one.
    SKSAssetItemInfo record = tile->assetInfo();
    if (!record.filePath.isEmpty() && record.cover.isNull()) {
        record.cover = materialRecordCover(coverPath);
        tile->replaceAssetInfo(record);
    }
    tile->setDownloaded(tile->isDownloaded());
}

void CKSEffectListWidget::slotLoadEffectBagFinish(QString strUuid, bool bSuccess)
{
    CKSIconItem* tile = tiles.value(strUuid);
    if (!tile)
        return;
    tile->setLoading(false);
    if (!bSuccess) {
        showNetworkMessage();
        tile->showReload();
        return;
    }
    const SKSEffectInfo material = materials.value(strUuid);
    SKSAssetItemInfo record = tile->assetInfo();
    if (QFile::exists(material.packagePath)) {
        record.filePath = unpackMaterialArchive(material.packagePath);
        record.cover = materialRecordCover(material.coverPath);
        tile->replaceAssetInfo(record);
    }
    if (record.filePath.isEmpty()) {
        KSShowToast(tr("The downloaded material holds no usable package!"), this);
        tile->showReload();
        pendingAdd = false;
        return;
    }
    tile->setDownloaded(true);
    if (pendingAdd) {
        if (applyMode)
            emit signalAddCancelEffect(record);
        else if (list->selectedTile() == tile)
            preview(record);
    }
    pendingAdd = false;
}

void CKSEffectListWidget::slotbtnLoadClicked()
{
    if (auto* tile = qobject_cast<CKSIconItem*>(sender()))
        startDownload(tile);
}

bool CKSEffectListWidget::startDownload(CKSIconItem* tile)
{
    if (!client)
        return false;
    pendingAdd = true;
    const SKSEffectInfo material = tile->getMaterial();
    if (missingCovers.remove(material.id))
        requestCover(material);
    if (QFile::exists(material.packagePath))
        return true;
    tile->setLoading(true);
    if (!client->downloadAssetBag(material)) {
        tile->setLoading(false);
        showNetworkMessage();
        tile->showReload();
        return false;
    }
    return true;
}

void CKSEffectListWidget::slotItemClicked()
{
    auto* tile = qobject_cast<CKSIconItem*>(sender());
    if (!tile)
        return;
    const int kind = tile->getItemType();
    if (kind == KSItemDefaultCaption) {
        for (int row = 0; row < list->count(); ++row) {
            if (auto* other = qobject_cast<CKSBaseItem*>(list->itemWidget(list->item(row))))
                other->setSelected(false);
        }
        list->clearSelection();
        list->selectItem(tile);
    } else if (kind != KSItemNone && !tile->isDownloaded()) {
        startDownload(tile);
        return;
    }
    preview(tile->assetInfo());
}

void CKSEffectListWidget::slotbtnAddClicked()
{
    if (auto* tile = qobject_cast<CKSIconItem*>(sender())) {
        const SKSAssetItemInfo record = tile->assetInfo();
        emit signalAssetAdd(&record);
    }
}

void CKSEffectListWidget::preview(const SKSAssetItemInfo& record)
{
    if (applyMode) {
        emit signalAddCancelEffect(record);
        return;
    }
    CKSMaterialPreview preview;
    if (!preview.setUp(record, this))
        return;
    SKSAssetItemInfo shown = record;
    emit signalPreview(&shown);
    preview.start();
}

void CKSEffectListWidget::showNetworkMessage()
{
    KSShowToast(tr(" Network exception please try again "), this);
}

void CKSEffectListWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

#include "moc_KSEffectListWidget.cpp"
