/*
 * Builds one browser tile and keeps it up to date. The constructor picks a build method by item
 * kind; that method fills the stacked cover area and decides which optional labels and buttons
 * exist, which is why later setters test those pointers first. Hovering is seen through an event
 * filter on the cover area, which shows the add button and plays an animated cover. The
 * downloaded, hovered and addButtonEnabled flags, with the download button's own state, govern
 * when the add button appears. The name is cut again whenever the tile is resized or the duration
 * text changes.
 */
#include "app/browser/tiles/KSIconItem.h"

#include "app/browser/tiles/KSElidedLabel.h"
#include "app/browser/tiles/KSThumbnailReceiver.h"
#include "app/player/frames/KSFileHelpers.h"
#include "engine/core/text/EkString.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonSize = 20;
constexpr int kNameRowSpacing = 4;
constexpr qint64 kProgressMargin = 80000;
const QSize kCoverTarget(65, 85);
// The border is two pixels wide in both states and just its colour changes, so selecting a tile
// does not shift the picture.
const char kBorderStyle[] = "border:2px solid %1;";

// These kinds get a cover target as wide and as high as the tile, where the others use
// kCoverTarget, and narrower side margins in the button row.
bool isSquareCoverKind(int kind)
{
    return kind == KSItemEffect || kind == KSItemFilter || kind == KSItemTransition;
}

// setLayout hands the widgets inside the content to the new layer, so the parents the builders
// gave them earlier are temporary.
QWidget* layerWith(QLayout* content, QWidget* parent)
{
    auto* layer = new QWidget(parent);
    layer->setObjectName("item_btn_container");
    layer->setLayout(content);
    return layer;
}

} // namespace

// The order matters: the name label must exist before the switch, because the media and material
// builders use it, and setName must run after the switch, because it subtracts the width of a
// duration label that a builder may have made.
CKSIconItem::CKSIconItem(QListWidgetItem* hostItem, const SKSAssetItemInfo& record, QWidget* parent)
    : CKSBaseItem(parent), host(hostItem), info(record)
{
    itemType = info.itemType;

    coverContainer = new QWidget(this);
    coverLayers = new QStackedLayout(coverContainer);
    coverLayers->setStackingMode(QStackedLayout::StackAll);
    coverLayers->setContentsMargins(0, 0, 0, 0);
    coverContainer->installEventFilter(this);

    nameLabel = new CKSElidedLabel(this);
    nameLabel->setObjectName("label_10px");
    nameLabel->setFixedHeight(20);
    nameLabel->setAlignment(Qt::AlignCenter);

    bool nameInMaterialRow = false;
    switch (itemType) {
    case KSItemImport:
        buildImportLayer();
        break;
    case KSItemNone:
        buildNoneLayer();
        break;
    case KSItemVideo:
    case KSItemAudio:
    case KSItemImage:
        buildMediaLayer();
        break;
    case KSItemDefaultCaption:
    case KSItemAdjust:
        buildCaptionLayer();
        break;
    default:
        buildMaterialLayer();
        nameInMaterialRow = true;
        break;
    }
    // Each of the five builders creates addButton, even where the tile keeps it hidden, so it is
    // connected here and used elsewhere without a null test. A new builder has to do the same. The
    // download button exists on material tiles alone.
    connect(addButton, &QToolButton::clicked, this, &CKSIconItem::signalbtnAddClicked);
    if (downloadButton)
        connect(downloadButton, &QToolButton::clicked, this,
                &CKSIconItem::signalbtnDownLoadClicked);

    setName(info.name);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(coverContainer);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(kNameRowSpacing);
    // On material tiles the name label already sits in the row over the cover, and adding it here
    // would take it out of that row.
    if (!nameInMaterialRow)
        nameRow->addWidget(nameLabel);
    if (durationLabel)
        nameRow->addWidget(durationLabel);
    column->addLayout(nameRow);

    if (itemType == KSItemVideo)
        requestThumbnail();
}

// A receiver is dropped by unbind first and release second, the same order requestThumbnail uses
// when it replaces one.
CKSIconItem::~CKSIconItem()
{
    if (receiver) {
        receiver->unbind();
        receiver->release();
    }
}

QToolButton* CKSIconItem::makeButton(const QString& objectName, const QString& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIcon(QIcon(icon));
    button->setAutoRaise(true);
    return button;
}

void CKSIconItem::buildImportLayer()
{
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName("item_import_icon");
    icon->setFixedSize(20, 20);
    auto* text = new QLabel(tr("Import"), this);
    text->setObjectName("label_12px_FFFFFF80");
    row->addStretch();
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch();
    tipLabel = new QLabel(tr("Video Audio Img"), this);
    tipLabel->setObjectName("label_8px_FFFFFF30");
    tipLabel->setAlignment(Qt::AlignHCenter);
    tipLabel->setWordWrap(true);
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addLayout(row);
    column->addWidget(tipLabel);
    column->addStretch();
    coverLayers->addWidget(layerWith(column, coverContainer));
    // The Import tile offers no add: a hidden button keeps the signal wiring uniform.
    addButton = makeButton("item_btn_add", ":/res/images/common/btn_add.png");
    addButton->hide();
}

// A tile whose name is the translated "none" gets the stock picture; one with another name shows
// its record's cover. The downloaded flag is not set here, so hovering does not bring up the add
// button.
void CKSIconItem::buildNoneLayer()
{
    coverLabel = new QLabel(this);
    coverLabel->setObjectName("item_cover");
    coverLabel->setAlignment(Qt::AlignCenter);
    coverLabel->setPixmap(info.name == tr("none") ? QPixmap(":/res/images/common/item_none.png")
                                                  : info.cover);
    auto* column = new QVBoxLayout;
    column->addWidget(coverLabel, 0, Qt::AlignCenter);
    coverLayers->addWidget(layerWith(column, coverContainer));
    addButton = makeButton("item_btn_add", ":/res/images/common/btn_add.png");
    addButton->hide();
}

void CKSIconItem::buildMediaLayer()
{
    coverLabel = new QLabel(coverContainer);
    coverLabel->setObjectName("item_cover");
    coverLabel->setAlignment(Qt::AlignCenter);
    coverLayers->addWidget(coverLabel);

    addedBadge = new QLabel(tr("Added"), this);
    addedBadge->setObjectName("label_10px_bk_AC22F5");
    addedBadge->setFixedHeight(14);
    addedBadge->hide();
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 0);
    top->addWidget(addedBadge);
    top->addStretch();
    if (itemType == KSItemImage) {
        auto* flag = new QLabel(this);
        flag->setObjectName("item_img_flag");
        flag->setFixedSize(17, 14);
        top->addWidget(flag);
    }
    addButton = makeButton("item_btn_add", ":/res/images/common/btn_add.png");
    addButton->hide();
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 0, 4, 4);
    bottom->addStretch();
    bottom->addWidget(addButton);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(top);
    column->addStretch();
    column->addLayout(bottom);
    auto* layer = layerWith(column, coverContainer);
    layer->setObjectName(QString());
    coverLayers->addWidget(layer);
    // In a StackAll layout the current widget is the one on top. The cover was added first and
    // would stay current, covering the badge and the add button, so this layer has to be made
    // current.
    coverLayers->setCurrentWidget(layer);

    // Only videos get a duration label. It shares the name's row, so the name moves to the left
    // edge and setName leaves room for the duration.
    if (itemType == KSItemVideo) {
        nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        durationLabel = new QLabel(info.durationText, this);
        durationLabel->setObjectName("label_10px");
        durationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        durationLabel->setFixedHeight(20);
    }
    // A media tile has no download button and nothing to fetch, so it counts as downloaded from
    // the start. Without this addButtonMayShow would refuse the add button on hover.
    downloaded = true;
}

void CKSIconItem::buildCaptionLayer()
{
    coverLabel = new QLabel(coverContainer);
    coverLabel->setObjectName("item_cover");
    coverLabel->setAlignment(Qt::AlignCenter);
    coverLayers->addWidget(coverLabel);
    captionLabel = new QLabel(tr("Default Caption"), coverContainer);
    captionLabel->setAlignment(Qt::AlignCenter);
    // A title wider than the tile goes on two lines rather than losing its ends.
    captionLabel->setWordWrap(true);
    coverLayers->addWidget(captionLabel);
    addButton = makeButton("item_btn_add", ":/res/images/common/btn_add.png");
    addButton->hide();
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 0, 4, 4);
    bottom->addStretch();
    bottom->addWidget(addButton);
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addLayout(bottom);
    auto* layer = layerWith(column, coverContainer);
    // layerWith gave the layer the name item_btn_container; clearing it keeps style rules written
    // for that name off this transparent overlay.
    layer->setObjectName(QString());
    coverLayers->addWidget(layer);
    coverLayers->setCurrentWidget(layer);
    downloaded = true;
}

// Creates the status label and the download button together; setLoading and showReload rely on
// this, each testing one of the two and then using both. The downloaded flag is left false, so the
// download button is what shows until setDownloaded is called.
void CKSIconItem::buildMaterialLayer()
{
    coverLabel = new QLabel(coverContainer);
    coverLabel->setObjectName("item_cover");
    coverLabel->setAlignment(Qt::AlignCenter);
    coverLayers->addWidget(coverLabel);
    statusLabel = new QLabel(this);
    statusLabel->setFixedSize(kButtonSize, kButtonSize);
    statusLabel->hide();
    addButton = makeButton("item_btn_add", ":/res/images/common/btn_add.png");
    addButton->hide();
    downloadButton = makeButton("item_btn_download", ":/res/images/common/btn_download.png");
    const bool squareRow = isSquareCoverKind(itemType);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(squareRow ? 2 : 4, 0, squareRow ? 2 : 4, 4);
    row->addStretch();
    row->addWidget(nameLabel);
    row->addWidget(statusLabel);
    row->addWidget(addButton);
    row->addWidget(downloadButton);
    if (squareRow)
        row->addStretch();
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addLayout(row);
    auto* layer = layerWith(column, coverContainer);
    layer->setObjectName(QString());
    coverLayers->addWidget(layer);
    // The buttons' layer goes on top, over the picture.
    coverLayers->setCurrentWidget(layer);
}

// Uses coverLabel without a test, so callers check it first; the Import tile has none.
void CKSIconItem::resetCoverBorder()
{
    coverLabel->setStyleSheet(QString(kBorderStyle).arg("transparent"));
}

// The record and the kind are stored before setName, which reads both. The layers are not rebuilt:
// labels and buttons stay those chosen for the kind the tile was constructed with.
void CKSIconItem::replaceAssetInfo(const SKSAssetItemInfo& record)
{
    info = record;
    itemType = info.itemType;
    setName(info.name);
}

// The flag is kept even on a tile without a cover label. Any change of selection, on or off, also
// hides the preview line until setPreviewProgress shows it again.
void CKSIconItem::setSelected(bool isSelected)
{
    selected = isSelected;
    if (coverLabel)
        coverLabel->setStyleSheet(
            QString(kBorderStyle).arg(selected ? "#007AFF" : "transparent"));
    if (progressLine)
        progressLine->hide();
}

void CKSIconItem::setCover(const QPixmap& picture)
{
    if (!coverLabel)
        return;
    coverLabel->setPixmap(picture);
    resetCoverBorder();
}

// One movie object serves every animated cover of the tile, so it is stopped before its file is
// changed. The tile owns it as its parent; callers must not delete it.
QMovie* CKSIconItem::coverMovieFor(const QString& path)
{
    if (!coverMovie)
        coverMovie = new QMovie(this);
    coverMovie->stop();
    coverMovie->setFileName(path);
    return coverMovie;
}

// Expects a movie that has just been started and so stands on its first frame, number 0. Eight
// steps then lead to frame 8. A zero or negative count skips the loop and shows the current frame.
// Setting a pixmap detaches the movie from the label, which leaves a still picture.
void CKSIconItem::showMovieFrame(int steps, const QSize& size, Qt::AspectRatioMode mode)
{
    for (int i = 0; i < steps; ++i)
        coverMovie->jumpToNextFrame();
    coverLabel->setPixmap(coverMovie->currentPixmap().scaled(size, mode, Qt::SmoothTransformation));
    coverMovie->stop();
}

void CKSIconItem::setCoverFromFile(const QString& path)
{
    if (!coverLabel)
        return;
    coverFile = path;
    const QSize target = isSquareCoverKind(itemType) ? QSize(width(), width()) : kCoverTarget;
    if (QFileInfo(path).suffix() == "webp") {
        QMovie* movie = coverMovieFor(path);
        coverLabel->setMovie(movie);
        movie->start();
        int steps = 0;
        // With 10 frames, kind 1 takes 8 steps and stops on frame 8, the last but one, while kind
        // 3 takes 9 and stops on frame 9, the last. Other covers stay on frame 0. If the format
        // reports no frame count, the result is negative and no step is taken.
        if (isAnimatedCoverMaterial() && material.kind == 1)
            steps = movie->frameCount() - 2;
        else if (isAnimatedCoverMaterial() && material.kind == 3)
            steps = movie->frameCount() - 1;
        coverLabel->setScaledContents(true);
        // Expanding fills the whole target and may exceed it on one side: a 100 by 100 frame
        // becomes 85 by 85 for a 65 by 85 target. The still branch below fits inside instead,
        // giving 65 by 65.
        showMovieFrame(steps, target, Qt::KeepAspectRatioByExpanding);
    } else {
        coverLabel->setPixmap(
            QPixmap(path).scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    resetCoverBorder();
}

// Captions ignore the argument and show the record's displayName. The text is not stored:
// resizeEvent and setDurationText call this again with info.name. With a tile 110 wide the name
// gets 100 pixels; beside a duration 40 pixels wide it gets 100 - 40 - 4 = 56.
void CKSIconItem::setName(const QString& text)
{
    const QString shown = itemType == KSItemCaption ? info.displayName : text;
    int room = width() - 10;
    // A video's duration shares the row: the name keeps to the room beside it.
    if (durationLabel)
        room -=
            durationLabel->fontMetrics().horizontalAdvance(durationLabel->text()) + kNameRowSpacing;
    nameLabel->setWholeText(shown, room);
}

void CKSIconItem::setNameVisible(bool visible)
{
    nameLabel->setVisible(visible);
}

void CKSIconItem::setDurationText(const QString& text)
{
    info.durationText = text;
    if (durationLabel) {
        durationLabel->setText(text);
        // A longer or shorter duration changes the room left beside it, so the name is cut again.
        setName(info.name);
    }
}

void CKSIconItem::setTipText(const QString& text)
{
    if (tipLabel)
        tipLabel->setText(text);
}

void CKSIconItem::setCaptionLabelText(const QString& text)
{
    if (captionLabel)
        captionLabel->setText(text);
}

// isHidden asks whether the download button itself was hidden, not whether it is on screen, so the
// answer holds even while the whole tile is not shown.
bool CKSIconItem::addButtonMayShow() const
{
    return downloaded && addButtonEnabled && (!downloadButton || downloadButton->isHidden());
}

void CKSIconItem::setDownloaded(bool isDownloaded)
{
    downloaded = isDownloaded;
    if (downloadButton)
        downloadButton->setVisible(!downloaded);
    // While the pointer is over the tile no new Enter event will come, so the add button is
    // updated here; otherwise the next Enter does it.
    if (hovered && addButtonEnabled)
        addButton->setVisible(downloaded);
}

void CKSIconItem::setAddButtonEnabled(bool enabled)
{
    addButtonEnabled = enabled;
    addButton->setVisible(enabled);
}

// Turning loading off does not bring the download button back: setDownloaded or showReload decides
// what follows. The movie is created on first use and kept for later loads.
void CKSIconItem::setLoading(bool loading)
{
    if (!statusLabel)
        return;
    if (!loading) {
        if (loadingMovie)
            loadingMovie->stop();
        statusLabel->hide();
        return;
    }
    if (!loadingMovie) {
        loadingMovie = new QMovie(":/res/images/common/loading.gif", QByteArray(), this);
        loadingMovie->setScaledSize(statusLabel->size());
    }
    statusLabel->setMovie(loadingMovie);
    downloadButton->hide();
    statusLabel->show();
    loadingMovie->start();
}

// Offers the download button again with the reload picture once the loading animation is stopped.
// The button sends the same signal as before.
void CKSIconItem::showReload()
{
    if (!downloadButton)
        return;
    if (loadingMovie)
        loadingMovie->stop();
    statusLabel->hide();
    downloadButton->setIcon(QIcon(":/res/images/common/btn_reload.png"));
    downloadButton->show();
}

void CKSIconItem::setPreviewProgress(qint64 position, qint64 duration)
{
    if (!progressLine) {
        progressLine = new QFrame(coverContainer);
        progressLine->setFixedSize(1, height() - 4);
        progressLine->setStyleSheet("QFrame{background-color: #E8A019;}");
        progressLine->hide();
    }
    // Both comparisons are strict. For a duration of 1000000 the line shows at positions from
    // 80001 to 919999; a duration of 160000 or less leaves no position at which it shows.
    if (position > kProgressMargin && position + kProgressMargin < duration) {
        progressLine->raise();
        progressLine->show();
    } else {
        progressLine->hide();
    }
    // Guards the division below. For a tile 100 wide, position 500000 of 1000000 gives x = 50; the
    // lower bound of 2 keeps the line off the left border.
    if (duration <= 0)
        return;
    const int x = std::max(2, int(double(width()) / double(duration) * double(position)));
    progressLine->move(x, 2);
}

// The count stops at zero, so a surplus removal does no harm. With two uses, one removal leaves 1
// and the badge stays; the second hides it. Tiles without a badge still count.
void CKSIconItem::changeUseCount(bool add)
{
    useCount = add ? useCount + 1 : std::max(0, useCount - 1);
    if (addedBadge)
        addedBadge->setVisible(useCount != 0);
}

void CKSIconItem::requestThumbnail()
{
    if (itemType != KSItemVideo)
        return;
    // The new receiver is created while the old one still exists, so the two cannot have the same
    // address.
    auto* fresh = new CKSThumbnailReceiver(this);
    if (receiver) {
        receiver->unbind();
        receiver->release();
    }
    receiver = fresh;
    // Without a streaming context no picture is requested, but the receiver is still held and
    // released later.
    if (CEkStreamingContext* context = CEkStreamingContext::getInstance())
        context->getIcon(receiver, CEkString::fromQString(info.filePath), 0, 1);
}

// Watches the cover area only, and passes events on to the base class after acting on them, so
// none is swallowed here.
bool CKSIconItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != coverContainer)
        return CKSBaseItem::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            emit itemClicked();
        break;
    case QEvent::Enter:
        if (addButtonMayShow())
            addButton->show();
        if (coverLabel && isWebpFile(material.coverPath)) {
            QMovie* movie = coverMovieFor(material.coverPath);
            coverLabel->setMovie(movie);
            movie->start();
        }
        hovered = true;
        break;
    case QEvent::Leave:
        if (downloaded && (!downloadButton || downloadButton->isHidden()))
            addButton->hide();
        if (coverMovie) {
            coverMovie->stop();
            // Stopping rewinds the movie and starting loads frame 0, so the steps below count from
            // the beginning wherever the animation stood when the pointer left.
            coverMovie->start();
            const bool stepsBack =
                isAnimatedCoverMaterial() && (material.kind == 1 || material.kind == 3);
            showMovieFrame(stepsBack ? coverMovie->frameCount() - 2 : 0, QSize(80, 80),
                           Qt::KeepAspectRatio);
        }
        hovered = false;
        break;
    default:
        break;
    }
    return CKSBaseItem::eventFilter(watched, event);
}

// The width known in the constructor is not the one the list finally gives the tile, so the name
// is fitted again here.
void CKSIconItem::resizeEvent(QResizeEvent* event)
{
    CKSBaseItem::resizeEvent(event);
    setName(info.name);
}

#include "moc_KSIconItem.cpp"
