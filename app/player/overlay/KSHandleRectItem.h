#pragma once

#include <QGraphicsRectItem>
#include <QImage>

// A small square handle of the overlay rectangle. It keeps its size and
// stays upright while its parent turns; the anchor and rotate kinds show
// their images, any other kind a plain blue square.
class KSHandleRectItem : public QGraphicsRectItem {
public:
    enum HandleKind : int { HANDLE_ANCHOR = 9, HANDLE_ROTATE = 10 };

    KSHandleRectItem(QGraphicsItem* parent, int kind, int size);

    int handleKind() const { return m_handleKind; }
    int handleSize() const { return m_handleSize; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

private:
    QColor m_fillColor{"#007AFF"};
    QImage m_anchorImage;
    QImage m_rotateImage;
    QPointF m_anchorImagePos;
    QPointF m_rotateImagePos;
    int m_handleSize;
    int m_handleKind;
};
