#pragma once

#include "app/panels/KSEditTypes.h"

#include <QGraphicsItem>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QPolygonF>
#include <QSize>

class KSHandleRectItem;

// The selection rectangle around the object being edited on the preview
// picture. Its position is the object's centre in view pixels and its
// rotation the object's, clockwise on screen. A press near a corner scales,
// near the rotate handle below the frame rotates, anywhere else moves; the
// rectangle never edits the object but reports each step by signal. A
// compound caption's text items show as dashed outlines that answer a
// double click.
class CKSGraphicsRectItem : public QObject, public QGraphicsItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    enum { Type = QGraphicsItem::UserType + 1 };

    // Callers pass the centre truncated to integers, then call setGeometry.
    CKSGraphicsRectItem(QObject* object, QSize size, int x, int y);

    // Places the centre and sets the size, keeping size / scale as the size
    // at scale 1 that a scale drag starts from.
    void setGeometry(float x, float y, float width, float height, double scale);
    void setTextAreas(const QMap<int, QPolygonF>& areas);
    // The first text area, by index from 0, that holds the point (item
    // coordinates).
    bool textAreaAt(const QPointF& pos, int& index) const;

    QObject* targetObject() const { return m_targetObject; }
    QSize itemSize() const { return m_itemSize; }
    QSize unscaledSize() const { return m_unscaledSize; }
    QRectF frameRect() const { return m_frameRect; }
    QPointF rotateHandleCentre() const { return m_rotateHandleCentre; }
    KSHandleRectItem* rotateHandle() const { return m_rotateHandle; }
    bool isScaling() const { return m_scaling; }
    bool isRotating() const { return m_rotating; }
    bool isMoving() const { return m_moving; }
    QPointF lastScenePos() const { return m_lastScenePos; }
    const QMap<int, QPolygonF>& textAreas() const { return m_textAreas; }

    // The frame of a rectangle of the size plus its margins: 10 pixels left
    // and right, 20 above and below, around the centre.
    static QRectF boundingRectFor(const QSize& size);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    int type() const override { return Type; }

    // Set by the panel after construction.
    RECTTYPE rectType = RectNone;
    int trackIndex = -1;
    int clipIndex = -1;

signals:
    // Whole degrees, counter-clockwise as the model counts them.
    void signalRectRotateChange(int rotate, RECTTYPE type);
    // The pointer's new scene position during a move.
    void signalRectTranslationChange(QPointF point, RECTTYPE type);
    // The new scale factor, the same value twice.
    void signalRectScaleChange(float scaleX, float scaleY, RECTTYPE type);
    void signalTextRectClicked(int index);
    // A move, scale or rotate gesture ended.
    void signalSaveCurrentOperator();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The frame inside the bounding rectangle and the handle's place below
    // it, for the current size.
    void placeFrame();
    void scaleTo(const QPointF& pointer);
    void rotateTowards(const QPointF& pointer);

    // Guarded: a track rebuild may delete the object before the panel
    // removes the rectangle.
    QPointer<QObject> m_targetObject;
    QSize m_itemSize;
    QSize m_unscaledSize;
    bool m_scaling = false;
    bool m_rotating = false;
    bool m_moving = false;
    QPointF m_lastScenePos;
    KSHandleRectItem* m_rotateHandle;
    static constexpr int m_handleMargin = 10;
    QPointF m_rotateHandleCentre;
    QRectF m_frameRect;
    QMap<int, QPolygonF> m_textAreas;
};
