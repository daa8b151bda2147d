#pragma once

#include <QLabel>
#include <QPointF>
#include <QRectF>

#include <array>

// The transparent canvas laid over the crop dialog's preview: it draws the
// crop rectangle over a dimmed surround and lets the user move it, or resize
// it by its edges and corners, inside the video's area and, when a ratio is
// chosen, at that ratio. It knows nothing of clips: everything is in its own
// widget coordinates.
class CKSCropLabel : public QLabel {
public:
    // Where a point falls on the crop rectangle.
    enum HitCode : int {
        HitTop = 0,
        HitBottom = 1,
        HitLeft = 2,
        HitRight = 3,
        HitTopLeft = 4,
        HitBottomLeft = 5,
        HitTopRight = 6,
        HitBottomRight = 7,
        HitInside = 8,
        HitOutside = 9,
    };
    // Width : height locks, as the dialog's ratio items carry them.
    enum RatioMode : int {
        RatioFree = 0,
        Ratio16x9 = 1,
        Ratio4x3 = 2,
        Ratio1x1 = 3,
        Ratio3x4 = 4,
        Ratio9x16 = 5,
    };

    explicit CKSCropLabel(QWidget* parent = nullptr);

    // Moves and resizes keep the crop rectangle inside this area; no repaint.
    void setVideoRect(const QRectF& rect) { m_videoRect = rect; }
    QRectF videoRect() const { return m_videoRect; }
    void setCropRect(const QRectF& rect);
    QRectF getCropRect() const { return m_cropRect; }
    // Resets the crop rectangle to the largest shape of the ratio that the
    // mode's rule gives, centred on the video area.
    void setRatioMode(int mode);
    int ratioMode() const { return m_ratioMode; }

    // The zone of the point (handles lie inside the rectangle, six pixels
    // deep at the corners, five along the edges); sets the resize cursor
    // over a handle.
    int hitTest(const QPointF& point);
    // One step of a move or of a resize by the active handle towards the
    // point, as a drag makes them.
    void moveStep(const QPointF& point);
    void resizeStep(const QPointF& point);
    // The four dimmed rectangles around the crop rectangle: left, right, above
    // and below it.
    std::array<QRectF, 4> surroundRects() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Holds the ratio with the top-left corner kept; an edge handle (top or
    // bottom) drives the width from the height, any other the height from
    // the width.
    void lockRatio(QRectF& rect) const;
    void paintHandles(QPainter& painter) const;

    QRectF m_cropRect;
    QRectF m_videoRect;
    int m_ratioMode = RatioFree;
    int m_activeHandle = HitOutside;
    QPointF m_lastPosition;
    bool m_pressedOutside = false;
    bool m_moving = false;
    bool m_resizing = false;
};
