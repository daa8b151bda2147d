/*
 * Lists audio files as music tiles behind an import tile and plays the clicked one in a preview
 * bar below the list. Files chosen in the dialog are added if they are new and have sound, while a
 * draft's paths are added untested; both end in addAudioFile, which stores a record and makes the
 * tile. A click on a tile opens the bar and hands it the tile's record, and a tile's add signal is
 * passed on as the page's own.
 */
#include "app/browser/pages/KSPageAudio.h"

#include "app/browser/pages/KSMediaRecord.h"
#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/browser/tiles/KSListWidgetItemMusic.h"
#include "app/panels/KSTimeText.h"
#include "app/player/dialogs/KSFileDialogs.h"
#include "app/player/dialogs/KSReminderWidget.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize kMusicTileSize(170, 80);

QPushButton* audioNavigationButton(const QString& text, bool checked, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setObjectName("btn_checkable");
    button->setFixedSize(80, 40);
    return button;
}

} // namespace

CKSPageAudio::CKSPageAudio(QWidget* parent) : CKSBasePagePanel(parent, 0)
{
    // "Audio material" offers nothing yet, so the row shows only the other two.
    auto* navigation = new QHBoxLayout(navigationWidget());
    navigation->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    QPushButton* music = audioNavigationButton(tr("Music material"), false, navigationWidget());
    QPushButton* extract = audioNavigationButton(tr("Audio extract"), true, navigationWidget());
    group->addButton(music);
    group->addButton(extract);
    navigation->addWidget(music);
    navigation->addWidget(extract);
    navigation->addStretch();

    auto* column = new QVBoxLayout(subContainer());
    column->setContentsMargins(10, 0, 4, 4);
    tileList = new CKSListWidget(subContainer());
    setupTileListView(tileList, QListView::IconMode);
    preview = new CKSMusicPreviewPanel(subContainer());
    // The bar takes no room until on_itemClicked gives it a height.
    preview->setFixedHeight(0);
    column->addWidget(tileList);
    column->addWidget(preview);

    auto* leading = new QListWidgetItem;
    leading->setSizeHint(QSize(170, 100));
    tileList->addItem(leading);
    importItem = new CKSIconItem(leading, SKSAssetItemInfo());
    importItem->setFixedSize(180, 100);
    importItem->setTipText(tr("Support get audio from video"));
    tileList->setItemWidget(leading, importItem);
    connect(importItem, &CKSBaseItem::itemClicked, this, &CKSPageAudio::on_assetImport);
    setAcceptDrops(true);
}

CKSPageAudio::~CKSPageAudio()
{
    qDeleteAll(records);
}

QStringList CKSPageAudio::audioPaths() const
{
    QStringList paths;
    // The constructor puts the import tile in row 0, so the files start at row 1.
    for (int row = 1; row < tileList->count(); ++row) {
        if (auto* tile = qobject_cast<CKSBaseItem*>(tileList->itemWidget(tileList->item(row))))
            paths.append(tile->assetInfo().filePath);
    }
    return paths;
}

void CKSPageAudio::loadAudioPaths(const QStringList& paths)
{
    // Neither duplicates nor silent files are filtered here, so the list matches the draft entry
    // for entry.
    for (const QString& path : paths)
        addAudioFile(path);
}

bool CKSPageAudio::containsAudio(const QString& path) const
{
    for (const SKSAssetItemInfo* record : records) {
        if (record->filePath == path)
            return true;
    }
    return false;
}

// The kind is audio whatever the suffix, so a video chosen for its sound becomes an audio record.
// A file that cannot be probed is still listed, with a duration of 0.
void CKSPageAudio::addAudioFile(const QString& path)
{
    SKSAssetItemInfo record;
    record.itemType = KSItemAudio;
    record.name = QFileInfo(path).fileName();
    record.filePath = path;
    record.cover = QPixmap(":/res/images/common/item_music.png")
                       .scaledToWidth(28, Qt::SmoothTransformation);
    record.duration = probedMediaDuration(path);
    record.durationText = formatDurationHMS(record.duration);
    records.append(new SKSAssetItemInfo(record));
    CKSListWidgetItemMusic* tile = tileList->addMusicItem(kMusicTileSize, record);
    connect(tile, &CKSBaseItem::itemClicked, this, &CKSPageAudio::on_itemClicked);
    // Signal to signal: the tile's request leaves the page without a slot between.
    connect(tile, &CKSListWidgetItemMusic::signalAssetAdd, this, &CKSPageAudio::signalAssetAdd);
}

void CKSPageAudio::on_assetImport()
{
    const QStringList paths = selectFiles(
        tr("Media Files (*.mov *.mp4 *.rmvb *.f4v *.mkv *.m4v *.flv *.avi *.mpg *.acc *.aac "
           "*.m4a *.wma *.mp3 *.wav)"),
        ".");
    // A video without sound has nothing to give an audio row: as a clip it
    // would only make the export fail.
    QStringList silent;
    for (const QString& path : paths) {
        // Tested before the probe, which has to look into the file. It also skips a path chosen
        // twice, as the first one is in records by then.
        if (containsAudio(path))
            continue;
        if (probedMediaHasSound(path))
            addAudioFile(path);
        else
            silent << QFileInfo(path).fileName();
    }
    if (!silent.isEmpty())
        (new CKSReminderWidget(
             tr("Files without sound cannot be imported: %1").arg(silent.join(", ")), this))
            ->showReminder();
}

void CKSPageAudio::on_itemClicked()
{
    // Works for a signal sent by a music tile; any other caller gives null and nothing happens.
    auto* tile = qobject_cast<CKSListWidgetItemMusic*>(sender());
    if (!tile)
        return;
    // The bar must have its height and be shown before showMusic, which checks visibility to tell
    // a repeated click from a new file. A second click on the same tile thus pauses or resumes,
    // while after closing, which sets the height to 0 and forgets the path, it loads the file
    // again.
    preview->setFixedHeight(72);
    preview->show();
    preview->showMusic(tile->assetInfo());
}

void CKSPageAudio::dragEnterEvent(QDragEnterEvent* event)
{
    acceptDragInSubContainer(event);
}

// A drop adds no file to this page; files come in through the dialog or loadAudioPaths.
void CKSPageAudio::dropEvent(QDropEvent*) {}

#include "moc_KSPageAudio.cpp"
