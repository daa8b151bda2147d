/*
 * Draws one square handle centred on its own origin, so a parent's setPos places the handle's
 * middle.
 */
#include "app/player/overlay/KSHandleRectItem.h"

#include <QPainter>

namespace {

QPointF centredImagePos(const QRectF& rect, const QImage& image)
{
    return rect.center() - QPointF(image.width() / 2.0, image.height() / 2.0);
}

} // namespace

KSHandleRectItem::KSHandleRectItem(QGraphicsItem* parent, int kind, int size)
    : QGraphicsRectItem(-size / 2.0, -size / 2.0, size, size, parent),
      m_anchorImage(":/res/images/common/handle_anchor.png"),
      m_rotateImage(QImage(":/res/images/common/handle_rotate.png")
                        .scaledToWidth(20, Qt::SmoothTransformation)),
      m_handleSize(size),
      m_handleKind(kind)
{
    // The rectangle's centre is (0, 0), so an image 20 pixels wide and high starts at (-10, -10).
    // Both images are already loaded here, as members initialise first.
    m_anchorImagePos = centredImagePos(rect(), m_anchorImage);
    m_rotateImagePos = centredImagePos(rect(), m_rotateImage);
    setAcceptHoverEvents(true);
    // The parent's rotation still carries the handle's origin around, but the picture itself is
    // neither turned nor scaled.
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
}

void KSHandleRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(m_fillColor, Qt::SolidPattern));
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (m_handleKind == HANDLE_ANCHOR)
        painter->drawImage(m_anchorImagePos, m_anchorImage);
    else if (m_handleKind == HANDLE_ROTATE)
        painter->drawImage(m_rotateImagePos, m_rotateImage);
    else
        painter->drawRect(rect());
}
