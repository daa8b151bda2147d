#pragma once

#include "app/panels/KSEditTypes.h"

#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QVector>
#include <QWidget>

// The widget in which the user draws a clip's variable speed: key points
// joined by cubic segments with flat tangents, dragged up and down (interior
// ones sideways too), a vertical current line scrubbed across, and key points
// added or removed where the line stands. It knows nothing of clips or time:
// positions are fractions of its width, the curve a curve string.
class CKSBezierCurveEditor : public QWidget {
    Q_OBJECT
public:
    explicit CKSBezierCurveEditor(QWidget* parent = nullptr);

    // Loads a curve (the flat 1x curve for an empty one), remembers it for
    // resetCurve and emits the curve string.
    void setCurveString(const QString& curve);
    // Inserts a key point on the curve at the current line.
    void addKeyPoint();
    // Removes the highlighted key point, if any; emits the curve string.
    void deleteKeyPoint();
    // Goes back to the curve last loaded.
    void resetCurve();
    // Moves the current line to a fraction of the width; emits no position.
    void setLinePosition(double fraction);

    // What the editor holds, for its host and tests.
    const QVector<QPointF>& keyPoints() const { return points; }
    QString curveString() const;
    double linePosition() const { return lineX; }

signals:
    void keyPointIntersectStatus(IntersectStatus status);
    void signalCurveSpeedChange(QString curve);
    void signalCurtimeLinePos(double dcurtime);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateSegmentsAround(int index);
    // Rebuilds the segments and the highlight, then emits the curve string.
    void rebuildCurve();
    void layOutCurve();
    void checkIntersection();
    void dragSelectedPoint(const QPoint& position);
    void paintGrid(QPainter& painter) const;
    void paintCurve(QPainter& painter) const;

    QVector<QPointF> points;
    QVector<QPointF> resetPoints;
    QVector<QPainterPath> segments;
    double lineX = 0.0;
    bool dragging = false;
    int selectedIndex = 0;
    bool highlight = false;
    QPoint pressPosition;
    QPoint lastDragPosition;
    double storedWidth = 500.0;
    double scaleFactor = 1.0;
    QPen curvePen;
};
