/*
 * Grabs a picture of a clip widget, cuts it to a rounded body with a one-bit mask and paints it
 * wherever the row moves this window.
 */
#include "app/timeline/KSHoverWidget.h"

#include "app/timeline/KSClipWidget.h"

#include <QBitmap>
#include <QPainter>

CKSHoverWidget::CKSHoverWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CKSHoverWidget::showGrab(CKSClipWidget* clip, const QPoint& point)
{
    show();
    move(point);
    // While the grabbed flag is set, a call only moves the window; the flag comes from setGrabbed
    // and is not changed here.
    if (m_grabbed || !clip)
        return;
    m_pixmap = clip->grab();
    resize(m_pixmap.size());
    // Only the body shows: the handle areas and the corners stay transparent.
    QBitmap mask(m_pixmap.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRect(10, 0, width() - 20, height()), 5, 5, Qt::AbsoluteSize);
    painter.end();
    m_pixmap.setMask(mask);
    setMask(mask);
}

void CKSHoverWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

#include "moc_KSHoverWidget.cpp"
