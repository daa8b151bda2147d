/*
 * Lays out an audio tile with its cover above a row of texts, and a frame label behind them that
 * shows the selection. Hovering shows the add button, whose click sends out the tile's record,
 * while a mouse release elsewhere on the tile reports a click to the list.
 */
#include "app/browser/tiles/KSListWidgetItemMusic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextWidth = 80;
const char kFrameStyle[] = "background: #0D0D0D; border:1px solid %1;border-radius:4px;";

// The text is cut once, at creation, to 80 pixels in the label's font at that moment; later
// resizing does not change it.
QLabel* elidedLabel(const QString& text, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // A file's or the material centre's name, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, kTextWidth));
    return label;
}

} // namespace

CKSListWidgetItemMusic::CKSListWidgetItemMusic(QListWidgetItem* hostItem,
                                               const SKSAssetItemInfo& record, QWidget* parent)
    : CKSBaseItem(parent), host(hostItem), info(record)
{
    itemType = KSItemAudio;

    auto* content = new QWidget(this);
    auto* cover = new QLabel(content);
    cover->setObjectName("item_cover");
    cover->setFixedHeight(60);
    cover->setAlignment(Qt::AlignCenter);
    cover->setPixmap(info.cover);
    auto* duration = new QLabel(info.durationText, content);
    duration->setObjectName("label_12px_707070");
    duration->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    addButton = new QToolButton(content);
    addButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addButton->setFixedSize(20, 20);
    addButton->setIcon(QIcon(":/res/images/common/btn_add.png"));
    addButton->hide();
    connect(addButton, &QToolButton::clicked, this, &CKSListWidgetItemMusic::on_btnAddClicked);

    auto* row = new QHBoxLayout;
    row->addWidget(elidedLabel(info.name, "label_12px", content));
    row->addWidget(elidedLabel(info.auxText, "label_12px_707070", content));
    row->addStretch();
    row->addWidget(duration);
    row->addStretch();
    row->addWidget(addButton);
    auto* column = new QVBoxLayout(content);
    // The margins leave the edge free, so the border of the frame behind the content can be seen.
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(cover);
    column->addLayout(row);

    frameLabel = new QLabel(this);
    frameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    layers->setContentsMargins(0, 0, 0, 0);
    // The first widget added becomes the current one and stays on top, so the content must come
    // before the frame, whose opaque background would otherwise cover it.
    layers->addWidget(content);
    layers->addWidget(frameLabel);
    // Needs frameLabel, so it comes last; it gives the frame its background and a transparent
    // border.
    setSelected(false);
}

void CKSListWidgetItemMusic::setSelected(bool selected)
{
    frameLabel->setStyleSheet(QString(kFrameStyle).arg(selected ? "#007AFF" : "transparent"));
}

void CKSListWidgetItemMusic::on_btnAddClicked()
{
    // The pointer leads to this tile's own record and is valid only as long as the tile lives.
    emit signalAssetAdd(&info);
}

void CKSListWidgetItemMusic::enterEvent(QEvent* event)
{
    addButton->show();
    CKSBaseItem::enterEvent(event);
}

void CKSListWidgetItemMusic::leaveEvent(QEvent* event)
{
    addButton->hide();
    CKSBaseItem::leaveEvent(event);
}

// Reports a click for any mouse button, whereas CKSIconItem does so for the left one only.
void CKSListWidgetItemMusic::mouseReleaseEvent(QMouseEvent* event)
{
    emit itemClicked();
    // Left unaccepted so that the list sees the release as well.
    event->ignore();
}

#include "moc_KSListWidgetItemMusic.cpp"
