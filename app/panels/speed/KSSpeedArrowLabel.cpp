/*
 * Draws the arrow with a single pen, dashed for the shaft and then switched to solid for the head.
 */
#include "app/panels/speed/KSSpeedArrowLabel.h"

#include <QPainter>

CKSSpeedArrowLabel::CKSSpeedArrowLabel(QWidget* parent) : QLabel(parent) {}

void CKSSpeedArrowLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(160, 160, 160), 2, Qt::DashLine);
    painter.setPen(pen);
    const int w = width();
    const int middle = height() / 2;
    // Shaft and head meet two pixels inside the right edge, so the tip of the thick pen is not
    // clipped.
    painter.drawLine(QPointF(0, middle), QPointF(w - 2, middle));
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(w - 2, middle), QPointF(w - 8, middle - 5));
    painter.drawLine(QPointF(w - 2, middle), QPointF(w - 8, middle + 5));
}

#include "moc_KSSpeedArrowLabel.cpp"
