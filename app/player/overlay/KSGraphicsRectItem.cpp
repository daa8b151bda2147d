/*
 * Draws the selection rectangle and turns mouse input on it into move, scale and rotate signals. A
 * press sets one of three gesture flags by where it lands, each mouse move reports a step for that
 * gesture, and the release asks for a save and clears the flags. Coordinates are centred on the
 * item's origin, so a corner drag grows both sides at once. The frame and the handle's place
 * derive from the item size, which is why code that changes the size calls placeFrame afterwards.
 */
#include "app/player/overlay/KSGraphicsRectItem.h"

#include "app/player/overlay/KSHandleRectItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Half of this side is 10 pixels, the same as m_handleMargin, the radius within which
// mousePressEvent accepts a press on the handle.
constexpr int kRotateHandleSide = 20;
// Below this factor a scale drag has come too near the centre to mean
// anything.
constexpr float kSmallestScale = 0.01f;

// The direction of the point from the origin in degrees, in [0, 360).
float angleOf(float x, float y)
{
    // atan2 answers in -180 to 180, so a full turn is added before fmod: straight up on screen,
    // (0, -1), gives -90 and becomes 270. With y pointing down, angles grow clockwise.
    const float degrees = float(std::atan2(y, x) * 180.0 / M_PI);
    return std::fmod(degrees + 360.0f, 360.0f);
}

} // namespace

CKSGraphicsRectItem::CKSGraphicsRectItem(QObject* object, QSize size, int x, int y)
    : m_targetObject(object),
      m_itemSize(size),
      m_unscaledSize(size),
      m_rotateHandle(new KSHandleRectItem(this, KSHandleRectItem::HANDLE_ROTATE, kRotateHandleSide))
{
    // The handle was made with this item as its graphics parent, so it moves with the item and is
    // deleted by it.
    setPos(x, y);
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable |
             QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    placeFrame();
}

void CKSGraphicsRectItem::setGeometry(float x, float y, float width, float height, double scale)
{
    // Has to come before the size changes, because boundingRect is computed from m_itemSize and
    // the scene must still see the old area. A 300 x 150 size at scale 1.5 leaves 200 x 100 as the
    // unscaled size.
    prepareGeometryChange();
    setPos(x, y);
    m_itemSize = QSize(int(width), int(height));
    // A scale of zero would leave no size to scale from: the rectangle then
    // counts as unscaled.
    m_unscaledSize = scale > 0.0 ? QSize(int(width / scale), int(height / scale)) : m_itemSize;
    placeFrame();
    update();
}

void CKSGraphicsRectItem::setTextAreas(const QMap<int, QPolygonF>& areas)
{
    m_textAreas = areas;
    update();
}

bool CKSGraphicsRectItem::textAreaAt(const QPointF& pos, int& index) const
{
    // Keys have to run from 0 without gaps: a missing key yields an empty polygon that holds no
    // point, and keys at or above the count are not tried. Where areas overlap the lowest index
    // wins; on a miss index is left as it was.
    for (int i = 0; i < m_textAreas.size(); ++i) {
        if (m_textAreas.value(i).containsPoint(pos, Qt::OddEvenFill)) {
            index = i;
            return true;
        }
    }
    return false;
}

QRectF CKSGraphicsRectItem::boundingRectFor(const QSize& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const int m = m_handleMargin;
    return QRectF(-w / 2 - m, -h / 2 - 2 * m, w + 2 * m, h + 4 * m);
}

QRectF CKSGraphicsRectItem::boundingRect() const
{
    return boundingRectFor(m_itemSize);
}

void CKSGraphicsRectItem::placeFrame()
{
    const qreal m = m_handleMargin;
    // For a 200 x 100 item the bounding rectangle runs from (-110, -70) to (110, 70), the frame
    // from (-98, -48) to (100, 49), and the handle's centre lies at (0, 60).
    m_frameRect = boundingRect().adjusted(1.2 * m, 2.2 * m, -m, -2.1 * m);
    m_rotateHandleCentre = QPointF(0, m_itemSize.height() / 2.0 + m);
    m_rotateHandle->setPos(m_rotateHandleCentre);
}

void CKSGraphicsRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                QWidget*)
{
    // The handle is a child that paints itself, so it has to be hidden and shown along with the
    // selection.
    if (!(option->state & QStyle::State_Selected)) {
        m_rotateHandle->hide();
        return;
    }
    m_rotateHandle->show();
    painter->setRenderHint(QPainter::Antialiasing, true);
    placeFrame();
    painter->setPen(QPen(Qt::white, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_frameRect);
    painter->setPen(QPen(Qt::white, 7));
    for (const QPointF& corner : {m_frameRect.topLeft(), m_frameRect.bottomLeft(),
                                  m_frameRect.bottomRight(), m_frameRect.topRight()})
        painter->drawPoint(corner);
    if (!m_textAreas.isEmpty()) {
        painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
        for (const QPolygonF& area : m_textAreas)
            painter->drawPolygon(area);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void CKSGraphicsRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The base class selects the item on a left press, and mouseMoveEvent ignores items that are
    // not selected.
    QGraphicsItem::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->pos();
        for (const QPointF& corner : {m_frameRect.topLeft(), m_frameRect.bottomLeft(),
                                      m_frameRect.bottomRight(), m_frameRect.topRight()}) {
            // Corners take a press within 5 pixels and are tested before the rotate handle, which
            // takes one within 10.
            if (QLineF(p, corner).length() < m_handleMargin / 2) {
                m_scaling = true;
                return;
            }
        }
        if (QLineF(p, m_rotateHandleCentre).length() < m_handleMargin) {
            m_rotating = true;
            return;
        }
    }
    m_moving = true;
    m_lastScenePos = event->scenePos();
    QGraphicsItem::mousePressEvent(event);
}

void CKSGraphicsRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!isSelected())
        return;
    if (m_moving) {
        // Sent while m_lastScenePos still holds the previous step, so a directly connected slot
        // can subtract it to get the distance moved.
        emit signalRectTranslationChange(event->scenePos(), rectType);
        m_lastScenePos = event->scenePos();
        QGraphicsItem::mouseMoveEvent(event);
    }
    else if (m_scaling) {
        scaleTo(event->pos());
    }
    else if (m_rotating) {
        // Mapped here rather than taken from the event: the scene may still
        // hold the turn before this gesture's previous step.
        rotateTowards(mapFromScene(event->scenePos()));
    }
    else {
        QGraphicsItem::mouseMoveEvent(event);
    }
}

void CKSGraphicsRectItem::scaleTo(const QPointF& pointer)
{
    prepareGeometryChange();
    // A degenerate rectangle (a file that could not be read) has no size to
    // scale from.
    if (m_unscaledSize.isEmpty())
        return;
    const float w0 = float(m_unscaledSize.width());
    const float h0 = float(m_unscaledSize.height());
    // Only the pointer's horizontal distance from the centre counts; the height follows from the
    // aspect ratio. With an unscaled 200 x 100 and the pointer at x = -150, a is 300, b is 150 and
    // the reported scale is 1.5.
    const float a = 2.0f * std::fabs(float(pointer.x()));
    const float b = a / (w0 / h0);
    const float sx = a / w0;
    const float sy = b / h0;
    if (sx <= kSmallestScale || sy <= kSmallestScale)
        return;
    m_itemSize = QSize(int(a), int(b));
    placeFrame();
    emit signalRectScaleChange(sy, sy, rectType);
}

void CKSGraphicsRectItem::rotateTowards(const QPointF& pointer)
{
    const float pointerAngle = angleOf(float(pointer.x()), float(pointer.y()));
    const float handleAngle = angleOf(0.0f, float(m_itemSize.height()) / 2.0f);
    // The pointer is in item coordinates, which already include the current rotation, so the angle
    // between pointer and handle is a correction added to it. The handle lies at 90 degrees; a
    // pointer at 180 on an unrotated item gives r = 90, reported as 270 counter-clockwise.
    float r = pointerAngle - handleAngle + float(rotation());
    if (r > 360.0f) {
        while (r >= 360.0f)
            r -= 360.0f;
    }
    else if (r < 0.0f) {
        while (r <= 0.0f)
            r += 360.0f;
    }
    setRotation(r);
    emit signalRectRotateChange(int(360.0f - r), rectType);
}

void CKSGraphicsRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The flags are cleared only after the signal, so a directly connected slot can still ask
    // which gesture ended. A press and release without movement also emits it.
    for (bool gesture : {m_moving, m_scaling, m_rotating}) {
        if (gesture)
            emit signalSaveCurrentOperator();
    }
    m_moving = m_scaling = m_rotating = false;
    QGraphicsItem::mouseReleaseEvent(event);
}

void CKSGraphicsRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    int index = 0;
    if (event->button() == Qt::LeftButton && textAreaAt(event->pos(), index))
        emit signalTextRectClicked(index);
    // The base class forwards a double click to mousePressEvent, so this also starts a gesture
    // that the next release ends.
    QGraphicsItem::mouseDoubleClickEvent(event);
}

#include "moc_KSGraphicsRectItem.cpp"
