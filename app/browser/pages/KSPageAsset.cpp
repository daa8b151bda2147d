/*
 * Lists a draft's media files as tiles and keeps two sets side by side: the records, which tell
 * whether a path is already in, and the tiles, which the signals and use counts work on. Dialog
 * and drop imports meet in importFiles, which tests the suffix and skips duplicates; a draft's
 * paths go straight to addAssetFile. The import tile floats over the empty page and moves into row
 * 0 with the first file, so media rows start at 1. Delete and Reload act on the current tile and
 * change its record with it.
 */
#include "app/browser/pages/KSPageAsset.h"

#include "app/browser/pages/KSMediaRecord.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/player/dialogs/KSFileDialogs.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/core/text/EkString.h"

#include <QAction>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

namespace {

const QSize kAssetTileSize(120, 100);
const QSize kImportTileSize(320, 120);
const SKSMediaCoverSizes kListedCovers{72, 72};
// The image height comes first, the audio width second: a reloaded picture gets a cover 80 high, a
// reloaded sound one 50 wide.
const SKSMediaCoverSizes kReloadedCovers{80, 50};

QPushButton* assetNavigationButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setObjectName("btn_checkable");
    button->setFixedSize(80, 40);
    return button;
}

// Compares the path text exactly, so another spelling of the same file does not count as a use. A
// null track gives false through the loop condition.
bool trackUsesPath(const CKSTrack* track, const QString& path)
{
    for (int64_t i = 0; track && i < track->clipCount(); ++i) {
        const CKSClip* clip = track->getClipByIndex(unsigned(i));
        if (clip && clip->mediaFilePath() == path)
            return true;
    }
    return false;
}

} // namespace

CKSPageAsset::CKSPageAsset(QWidget* parent)
    : CKSBasePagePanel(parent, 0), engineManager(CKSEngineManager::getInstance())
{
    auto* navigation = new QHBoxLayout(navigationWidget());
    navigation->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    QPushButton* local = assetNavigationButton(tr("Local"), navigationWidget());
    QPushButton* assetSet = assetNavigationButton(tr("Asset Set"), navigationWidget());
    local->setChecked(true);
    group->addButton(local);
    group->addButton(assetSet);
    navigation->addWidget(local);
    navigation->addWidget(assetSet);
    navigation->addStretch();
    // The cast picks the signal overload that passes the button. The slot has an empty body, so a
    // click just moves the check mark between the two buttons.
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSPageAsset::on_btnClicked);

    auto* subLayout = new QHBoxLayout(subContainer());
    subLayout->setContentsMargins(2, 0, 0, 0);
    tileList = new CKSListWidget(subContainer());
    setupTileListView(tileList, QListView::IconMode);
    subLayout->addWidget(tileList);

    // It has no host item yet: until the first file arrives it is a plain child of the
    // sub-container, placed by centreImportTile.
    importItem = new CKSIconItem(nullptr, SKSAssetItemInfo(), subContainer());
    importItem->resize(kImportTileSize);
    connect(importItem, &CKSBaseItem::itemClicked, this, &CKSPageAsset::on_assetImport);

    spaceMenu = new QMenu(this);
    spaceMenu->addAction(makeAction(tr("Import"), ActionImport));
    itemMenu = new QMenu(this);
    tileList->setSpaceMenu(spaceMenu);
    tileList->setItemMenu(itemMenu, {makeAction(tr("Delete"), ActionDelete),
                                     makeAction(tr("Reload"), ActionReload)});

    connect(tileList, &QListWidget::itemClicked, this, &CKSPageAsset::on_itemClicked);
    connect(tileList, &CKSListWidget::noItemSelected, this, &CKSPageAsset::noItemSelected);
    setAcceptDrops(true);
}

CKSPageAsset::~CKSPageAsset()
{
    // The list holds raw pointers allocated by addAssetFile and reloadCurrentAsset, which Qt does
    // not free.
    qDeleteAll(records);
}

QAction* CKSPageAsset::makeAction(const QString& text, Action action)
{
    auto* made = new QAction(text, this);
    // One slot serves these actions, and the value stored here tells it which one fired.
    made->setData(int(action));
    connect(made, &QAction::triggered, this, &CKSPageAsset::on_actionTriggered);
    return made;
}

QListWidget* CKSPageAsset::currentListWidget()
{
    return tileList;
}

QList<CKSIconItem*> CKSPageAsset::mediaTiles() const
{
    QList<CKSIconItem*> tiles;
    // Row 0 belongs to the import tile.
    for (int row = 1; row < tileList->count(); ++row) {
        if (auto* tile = qobject_cast<CKSIconItem*>(tileList->itemWidget(tileList->item(row))))
            tiles.append(tile);
    }
    return tiles;
}

QStringList CKSPageAsset::assetPaths() const
{
    QStringList paths;
    for (CKSIconItem* tile : mediaTiles())
        paths.append(tile->assetInfo().filePath);
    return paths;
}

void CKSPageAsset::loadAssetPaths(const QStringList& paths)
{
    for (const QString& path : paths)
        addAssetFile(path, false);
}

bool CKSPageAsset::containsAsset(const QString& path) const
{
    for (const SKSAssetItemInfo* record : records) {
        if (record->filePath == path)
            return true;
    }
    return false;
}

void CKSPageAsset::addAssetFile(const QString& path, bool insertFirst)
{
    if (path.isEmpty())
        return;
    SKSAssetItemInfo record;
    if (!makeMediaRecord(path, kListedCovers, &record))
        return;
    // Tested after the suffix, so a known type whose file is gone still gets a tile and its path
    // stays in assetPaths.
    if (!QFileInfo::exists(path)) {
        record.missing = true;
        record.cover = QPixmap(":/res/images/common/default_missing.png")
                           .scaledToHeight(72, Qt::SmoothTransformation);
    }
    // Appended whatever insertFirst says, so an index in records is not a tile row; match the two
    // by path.
    records.append(new SKSAssetItemInfo(record));
    // An empty list means the import tile still floats. It takes row 0 before the first media row
    // is made, and since deleteCurrentAsset refuses to remove it, this happens once.
    if (tileList->count() == 0) {
        auto* leading = new QListWidgetItem;
        leading->setSizeHint(kAssetTileSize);
        tileList->addItem(leading);
        tileList->setItemWidget(leading, importItem);
    }
    CKSIconItem* tile = tileList->addIconItem(kAssetTileSize, record, insertFirst);
    connect(tile, &CKSIconItem::signalbtnAddClicked, this, &CKSPageAsset::addBtnClicked);
}

// Returns the index the record had, so that Reload can put the new one in the same place. The 0
// for no match is still a valid insert position, even in an empty list.
int CKSPageAsset::removeAssetRecord(const SKSAssetItemInfo& record)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i)->filePath == record.filePath) {
            delete records.takeAt(i);
            return i;
        }
    }
    return 0;
}

bool CKSPageAsset::isUsedOnTimeline(const QString& path) const
{
    const CKSTimeline* timeline = engineManager->currentTimeline.data();
    if (!timeline)
        return false;
    // Video track 0 is the background track; every audio track holds the
    // user's clips.
    for (int64_t i = 1; i < timeline->videoTrackCount(); ++i) {
        if (trackUsesPath(timeline->getVideoTrackByIndex(unsigned(i)), path))
            return true;
    }
    for (int64_t i = 0; i < timeline->audioTrackCount(); ++i) {
        if (trackUsesPath(timeline->getAudioTrackByIndex(unsigned(i)), path))
            return true;
    }
    return false;
}

void CKSPageAsset::on_assetImport()
{
    const QStringList paths = selectFiles(
        tr("Media Files (*.jpg *.jpeg *.png *.mov *.mp4 *.rmvb *.f4v *.mkv *.m4v *.flv *.avi "
           "*.mpg *.acc *.aac *.m4a *.wma *.mp3 *.wav)"),
        ".");
    importFiles(paths);
}

void CKSPageAsset::importFiles(const QStringList& paths)
{
    QStringList refused;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        KSItemType kind = KSItemImport;
        // The kind is not used further: the call serves as a suffix test. Of clip.mp4 and
        // notes.txt, the first is listed and the second is named in the reminder.
        if (mediaKindOfPath(path, &kind))
            on_importFromLocale(path);
        else
            refused << QFileInfo(path).fileName();
    }
    if (!refused.isEmpty())
        (new CKSReminderWidget(
             tr("Files of this type cannot be imported: %1").arg(refused.join(", ")), this))
            ->showReminder();
}

void CKSPageAsset::on_importFromLocale(QString path)
{
    // Also catches a path given twice in one import, since an added file is in records before the
    // next one is tested.
    if (!containsAsset(path))
        addAssetFile(path, true);
}

void CKSPageAsset::addBtnClicked()
{
    if (auto* tile = qobject_cast<CKSIconItem*>(sender())) {
        // The signal carries the address of this local copy, so a receiver must copy what it needs
        // before it returns. The same holds for assetPreview and reloadAsset.
        const SKSAssetItemInfo record = tile->assetInfo();
        emit assetAdd(&record);
    }
}

void CKSPageAsset::on_itemClicked(QListWidgetItem* item)
{
    auto* tile = item ? qobject_cast<CKSBaseItem*>(tileList->itemWidget(item)) : nullptr;
    if (tile) {
        const SKSAssetItemInfo record = tile->assetInfo();
        emit assetPreview(&record);
    }
}

void CKSPageAsset::on_actionTriggered()
{
    // sender() is set while a signal is being delivered, so a plain call to this slot does
    // nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    switch (action->data().toInt()) {
    case ActionImport:
        on_assetImport();
        break;
    case ActionDelete:
        deleteCurrentAsset();
        break;
    case ActionReload:
        reloadCurrentAsset();
        break;
    default:
        break;
    }
}

CKSIconItem* CKSPageAsset::currentTile() const
{
    QListWidgetItem* item = tileList->currentItem();
    return item ? qobject_cast<CKSIconItem*>(tileList->itemWidget(item)) : nullptr;
}

void CKSPageAsset::deleteCurrentAsset()
{
    CKSIconItem* tile = currentTile();
    // The import tile sits in the list too and can be the current one; it must not be deleted.
    if (!tile || tile == importItem)
        return;
    const SKSAssetItemInfo record = tile->assetInfo();
    auto* question =
        new CKSMsgDialog(tr("Are you sure to delete the selected material?"), QString(), this);
    if (isUsedOnTimeline(record.filePath))
        question->setMessage(tr("The selected material has been added to the track, and the "
                                "material corresponding to the track will be deleted"));
    // An answer other than 1 leaves tile and record untouched.
    if (question->exec() != 1)
        return;
    removeAssetRecord(record);
    // takeItem hands the item over to the caller, so it is deleted here. Its row is found through
    // the tile, which must therefore outlive this line; deleteLater then leaves the tile to the
    // event loop.
    delete tileList->takeItem(tileList->row(tile->hostItem()));
    tile->deleteLater();
    tileList->clearCurrentItem();
}

void CKSPageAsset::reloadCurrentAsset()
{
    CKSIconItem* tile = currentTile();
    if (!tile || tile == importItem)
        return;
    const SKSAssetItemInfo old = tile->assetInfo();
    QString patterns;
    // Offers the suffixes of the old file's kind; for jpg and png the pattern would be "*.jpg
    // *.png ".
    for (const QString& suffix : mediaSuffixes(old.itemType))
        patterns += "*." + suffix + " ";
    const QString path = selectFile(QString("Media Files (%1)").arg(patterns), ".");
    if (path.isEmpty())
        return;
    SKSAssetItemInfo fresh;
    // Built before the old record is removed, so a cancelled dialog or a refused suffix leaves the
    // entry as it was.
    if (!makeMediaRecord(path, kReloadedCovers, &fresh))
        return;
    const int index = removeAssetRecord(old);
    records.insert(index, new SKSAssetItemInfo(fresh));
    tile->replaceAssetInfo(fresh);
    if (fresh.itemType == KSItemVideo)
        tile->requestThumbnail();
    else
        tile->setCoverFromFile(path);
    tile->setDurationText(fresh.durationText);
    // The old path comes from the copy taken before replaceAssetInfo; it tells the receiver which
    // file was replaced.
    emit reloadAsset(&fresh, old.filePath);
}

void CKSPageAsset::refreshUseCounts(const QStringList& pathList, bool isAdd)
{
    // Starting over keeps repeated calls from adding up. A path listed three times then calls
    // changeUseCount three times on its tile.
    clearUseCounts();
    const QList<CKSIconItem*> tiles = mediaTiles();
    for (const QString& path : pathList) {
        for (CKSIconItem* tile : tiles) {
            if (tile->assetInfo().filePath == path)
                tile->changeUseCount(isAdd);
        }
    }
}

void CKSPageAsset::clearUseCounts()
{
    for (CKSIconItem* tile : mediaTiles()) {
        tile->resetUseCount();
        tile->changeUseCount(false);
    }
}

void CKSPageAsset::updatePreviewProgress(int64_t position, int64_t length)
{
    if (CKSIconItem* tile = currentTile())
        tile->setPreviewProgress(position, length);
}

void CKSPageAsset::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDragInSubContainer(event);
}

void CKSPageAsset::dragMoveEvent(QDragMoveEvent* event)
{
    // Followed by accept(), because acceptProposedAction() would put back the action the drag
    // source proposed.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CKSPageAsset::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are passed over without a reminder; a drag without URLs
        // gives an empty list and imports nothing.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    importFiles(paths);
}

void CKSPageAsset::resizeEvent(QResizeEvent* event)
{
    CKSBasePagePanel::resizeEvent(event);
    centreImportTile();
}

void CKSPageAsset::centreImportTile()
{
    // Once in the list, the tile is placed by its row.
    if (tileList->count() != 0)
        return;
    // The layout places the sub-container only once shown; before that its
    // size is the page's less the navigation row.
    layout()->activate();
    const QSize area = subContainer()->size();
    // Half of what remains after 340 by 220: an area of 800 by 500 puts the corner at (230, 140).
    // An area 300 wide gives x = -20, left of the edge.
    importItem->move((area.width() - 340) / 2, (area.height() - 220) / 2);
}

#include "moc_KSPageAsset.cpp"
