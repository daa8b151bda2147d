/*
 * Draws the playhead and the hover line, both through one helper, and turns mouse drags into
 * playhead moves. A press records where the widget and the mouse stood, and each move computes the
 * new place from those two values and not from the previous move, so rounding does not add up. The
 * signals report the line's x and not the widget's.
 */
#include "app/timeline/KSTimelineNeedle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Both lines are drawn at this x inside their 10-pixel-wide widgets.
constexpr int kLineX = 5;
constexpr int kWidth = 10;

// A widget can have only one active painter; this one ends on return, so the needle's paintEvent
// can then open its own for the head.
void drawLine(QWidget* widget, const QLine& line, const QColor& colour)
{
    QPainter painter(widget);
    painter.save();
    painter.setPen(QPen(colour, 2.0));
    painter.drawLine(line);
    painter.restore();
}

} // namespace

CKSTimelineNeedle::CKSTimelineNeedle(QWidget* parent) : QWidget(parent)
{
    m_head = QImage(":/res/images/timeline/timelineNeedleHead.png")
                 .scaled(kWidth, 12, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_headHeight = m_head.isNull() ? 12 : m_head.height();
    setFixedWidth(kWidth);
    move(135, 32);
}

void CKSTimelineNeedle::setPanelHeight(int panelHeight)
{
    // The line stops a head's height short of both ends: a panel of 530 gives a height of 500 and,
    // with a 12-pixel head, a line from 12 to 488.
    m_height = panelHeight - 30;
    setFixedHeight(std::max(m_height, 0));
    m_line = QLine(kLineX, m_headHeight, kLineX, m_height - m_headHeight);
    update();
}

void CKSTimelineNeedle::setTickInterval(int frames, int pixels)
{
    m_tickFrames = frames;
    m_tickPixels = pixels;
}

void CKSTimelineNeedle::showEvent(QShowEvent* event)
{
    m_line = QLine(kLineX, m_headHeight, kLineX, height() - m_headHeight);
    QWidget::showEvent(event);
}

void CKSTimelineNeedle::paintEvent(QPaintEvent*)
{
    drawLine(this, m_line, QColor(20, 141, 254, 255));
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, kWidth, m_headHeight), m_head);
}

void CKSTimelineNeedle::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_pressX = x();
    // Global coordinates are needed because the widget moves with the drag, which would shift
    // local ones.
    m_pressGlobalX = event->globalPos().x();
    emit signalNeedleMouseisPressed(true);
}

void CKSTimelineNeedle::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Pixels per frame, in single precision as the ruler's grid is drawn.
    const float step = m_tickFrames > 0
                           ? std::max(float(m_tickPixels) / float(m_tickFrames), 1.0f)
                           : 1.0f;
    // Rounds to the nearest whole frame. With 10 frames over 300 pixels the step is 30, so a drag
    // of 50 pixels gives 2 frames, or 60 pixels.
    const float frames = std::floor(float(event->globalPos().x() - m_pressGlobalX) / step + 0.5f);
    // With time zero at 140 the widget stops at 135, which keeps the line itself at 140.
    const int newX = std::max(int(frames * step + float(m_pressX)), m_timeZeroX - kLineX);
    move(newX, y());
    emit needlePosChanged(newX + kLineX);
}

void CKSTimelineNeedle::mouseReleaseEvent(QMouseEvent* event)
{
    emit needleMoveStop();
    emit signalNeedleMouseisPressed(false);
    QWidget::mouseReleaseEvent(event);
}

CKSTimelinePreviewLine::CKSTimelinePreviewLine(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(kWidth);
    move(135, 30);
    hide();
    // The line lies under the cursor, so mouse events have to pass through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CKSTimelinePreviewLine::setPanelHeight(int panelHeight)
{
    m_height = panelHeight - 42;
    setFixedHeight(std::max(m_height, 0));
    m_line = QLine(kLineX, 0, kLineX, m_height);
    update();
}

void CKSTimelinePreviewLine::paintEvent(QPaintEvent*)
{
    drawLine(this, m_line, QColor(255, 128, 0, 255));
}

#include "moc_KSTimelineNeedle.cpp"
