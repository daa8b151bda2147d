#include "app/browser/KSAssetDragImages.h"

#include "app/browser/KSAssetItemInfo.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<double> gPixelsPerMillisecond{0.0};

const char kArrowImage[] = ":/res/images/timeline/arrowCur.png";
const QRect kArrowRect(0, 0, 14, 21);

int clipHeight(KSItemType type)
{
    switch (type) {
    case KSItemAudio:
        return 55;
    case KSItemEffect:
    case KSItemFilter:
    case KSItemAdjust:
        return 30;
    case KSItemTransition:
        return 50;
    default:
        return 76;
    }
}

} // namespace

void setClipImagePixelsPerMillisecond(double pixelsPerMillisecond)
{
    gPixelsPerMillisecond = pixelsPerMillisecond;
}

double clipImagePixelsPerMillisecond()
{
    return gPixelsPerMillisecond;
}

QPixmap tileDragImage(QWidget* tile)
{
    if (!tile)
        return QPixmap();
    QPixmap image = tile->grab();
    QPainter painter(&image);
    painter.drawPixmap(kArrowRect, QPixmap(kArrowImage));
    return image;
}

QPixmap clipDragImage(const SKSAssetItemInfo& record)
{
    const int desktopWidth = QGuiApplication::primaryScreen()->virtualGeometry().width();
    const double length = record.duration / 1000.0 * clipImagePixelsPerMillisecond();
    const int width = int(std::min(length, double(desktopWidth)));
    if (width <= 0)
        return QPixmap();
    const int height = clipHeight(record.itemType);

    QPixmap image(width, height);
    image.fill(QColor(1, 74, 81));

    QBitmap mask(width, height);
    mask.clear();
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        maskPainter.setPen(Qt::NoPen);
        maskPainter.setBrush(Qt::color1);
        maskPainter.drawRoundedRect(mask.rect(), 5, 5, Qt::AbsoluteSize);
    }
    image.setMask(mask);

    QPainter painter(&image);
    painter.drawPixmap(kArrowRect, QPixmap(kArrowImage));
    QFont font;
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(8, 13), record.name + "  " + record.durationText);
    return image;
}
