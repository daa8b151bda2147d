#include "app/panels/speed/KSBezierCurveEditor.h"

#include "app/panels/speed/KSSpeedCurveText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Radius of the key-point circles; also the hit radius, the tolerance of the
// line standing on a key point, the top and bottom margin of the drag range
// and the smallest gap to a neighbour while dragging.
constexpr double kRadius = 5.0;
constexpr double kReferenceWidth = 500.0;
constexpr int kScaleNumerator = 1;
// A drag counts once it ends this far from its press on either axis.
constexpr int kDragThreshold = 5;
// Above this a resize ratio comes from a widget that had no width yet.
constexpr double kLargestResizeRatio = 1920.0;

QPainterPath segmentBetween(const QPointF& from, const QPointF& to)
{
    const double middle = (from.x() + to.x()) / 2.0;
    QPainterPath path(from);
    path.cubicTo(QPointF(middle, from.y()), QPointF(middle, to.y()), to);
    return path;
}

double gridLineY(int line)
{
    return kRadius + line * (30.0 - kRadius / 2.0);
}

} // namespace

CKSBezierCurveEditor::CKSBezierCurveEditor(QWidget* parent)
    : QWidget(parent), curvePen(Qt::white, 2, Qt::SolidLine)
{
    setFixedHeight(int(KSSpeedCurveText::kEditorHeight));
    scaleFactor = width() != 0 ? kScaleNumerator / kReferenceWidth : 1.0;
}

QString CKSBezierCurveEditor::curveString() const
{
    return KSSpeedCurveText::write(points, scaleFactor);
}

void CKSBezierCurveEditor::setCurveString(const QString& curve)
{
    points = KSSpeedCurveText::readKeyPoints(curve, width());
    // The points lie across the width they are read at, which a resize
    // still to come may not have reported yet: the curve is written back at
    // that width's scale, else its two decimals would round a narrower
    // span and move its key points.
    if (width() > 0) {
        storedWidth = width();
        scaleFactor = kScaleNumerator / storedWidth;
    }
    resetPoints = points;
    rebuildCurve();
    checkIntersection();
}

void CKSBezierCurveEditor::addKeyPoint()
{
    const auto end = std::find_if(points.begin() + std::min(1, int(points.size())), points.end(),
                                  [this](const QPointF& p) { return p.x() > lineX; });
    if (end != points.end()) {
        const QPainterPath& segment = segments[int(end - points.begin()) - 1];
        double y = end->y();
        for (int percent = 1; percent <= 100; ++percent) {
            const QPointF sample = segment.pointAtPercent(percent / 100.0);
            if (sample.x() >= lineX) {
                y = sample.y();
                break;
            }
        }
        const auto before = std::find_if(points.begin(), points.end(),
                                         [this](const QPointF& p) { return p.x() > lineX; });
        selectedIndex = int(before - points.begin());
        points.insert(selectedIndex, QPointF(lineX, y));
        highlight = true;
        emit keyPointIntersectStatus(KeyPointIntersect);
    }
    rebuildCurve();
}

void CKSBezierCurveEditor::deleteKeyPoint()
{
    if (highlight && selectedIndex >= 0 && selectedIndex < points.size()) {
        points.remove(selectedIndex);
        highlight = false;
        emit keyPointIntersectStatus(NoIntersect);
    }
    rebuildCurve();
}

void CKSBezierCurveEditor::resetCurve()
{
    emit keyPointIntersectStatus(NoIntersect);
    selectedIndex = 0;
    points = resetPoints;
    rebuildCurve();
}

void CKSBezierCurveEditor::setLinePosition(double fraction)
{
    lineX = fraction * storedWidth;
    checkIntersection();
    update();
}

void CKSBezierCurveEditor::updateSegmentsAround(int index)
{
    for (int segment : {index - 1, index})
        if (segment >= 0 && segment + 1 < points.size() && segment < segments.size())
            segments[segment] = segmentBetween(points[segment], points[segment + 1]);
}

void CKSBezierCurveEditor::rebuildCurve()
{
    layOutCurve();
    emit signalCurveSpeedChange(curveString());
}

void CKSBezierCurveEditor::layOutCurve()
{
    segments.clear();
    for (int i = 0; i + 1 < points.size(); ++i)
        segments.append(segmentBetween(points[i], points[i + 1]));
    // The last key point is not scanned: the highlight marks what
    // deleteKeyPoint may remove.
    highlight = false;
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (std::abs(points[i].x() - lineX) < kRadius) {
            selectedIndex = i;
            highlight = true;
            break;
        }
    }
    update();
}

void CKSBezierCurveEditor::checkIntersection()
{
    for (int i = 0; i < points.size(); ++i) {
        if (std::abs(lineX - points[i].x()) > kRadius)
            continue;
        selectedIndex = i;
        if (i != 0 && i != points.size() - 1) {
            highlight = true;
            emit keyPointIntersectStatus(KeyPointIntersect);
        } else {
            emit keyPointIntersectStatus(EndPointIntersect);
        }
        return;
    }
    highlight = false;
    emit keyPointIntersectStatus(NoIntersect);
}

void CKSBezierCurveEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressPosition = event->pos();
    for (int i = 0; i < points.size(); ++i) {
        if (std::hypot(points[i].x() - pressPosition.x(), points[i].y() - pressPosition.y()) <=
            kRadius) {
            selectedIndex = i;
            dragging = true;
            break;
        }
    }
    lineX = pressPosition.x();
    checkIntersection();
    emit signalCurtimeLinePos(lineX / storedWidth);
    update();
}

void CKSBezierCurveEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging && selectedIndex >= 0 && selectedIndex < points.size()) {
        dragSelectedPoint(event->pos());
    } else {
        lineX = std::clamp(double(event->pos().x()), 0.0, double(width()));
        checkIntersection();
    }
    emit signalCurtimeLinePos(lineX / storedWidth);
    update();
}

void CKSBezierCurveEditor::dragSelectedPoint(const QPoint& position)
{
    const int y = std::clamp(position.y(), int(kRadius),
                             int(KSSpeedCurveText::kEditorHeight - kRadius));
    const QPointF point = points[selectedIndex];
    int x = int(point.x());
    // End points move only vertically; interior ones stay a radius clear of
    // their neighbours, the right-hand bound winning when the two cross.
    if (point.x() != points.first().x() && point.x() != points.last().x()) {
        x = std::max(position.x(), int(points[selectedIndex - 1].x() + kRadius));
        x = std::min(x, int(points[selectedIndex + 1].x() - kRadius));
    }
    lastDragPosition = QPoint(x, y);
    lineX = x;
    points[selectedIndex] = QPointF(x, y);
    updateSegmentsAround(selectedIndex);
}

void CKSBezierCurveEditor::mouseReleaseEvent(QMouseEvent*)
{
    if (dragging) {
        // A coordinate of 0 in the last drag position counts as no move on
        // that axis.
        const bool movedAcross = lastDragPosition.x() != 0 &&
                                 std::abs(lastDragPosition.x() - pressPosition.x()) > kDragThreshold;
        const bool movedUpOrDown = lastDragPosition.y() != 0 &&
                                   std::abs(lastDragPosition.y() - pressPosition.y()) > kDragThreshold;
        if (movedAcross || movedUpOrDown)
            emit signalCurveSpeedChange(curveString());
    }
    dragging = false;
}

void CKSBezierCurveEditor::resizeEvent(QResizeEvent* event)
{
    // Measured from the width the points lie across: the first resize of a
    // shown editor has no previous width, yet its points were read at one.
    const double ratio = event->size().width() / storedWidth;
    const bool firstShown = !(event->oldSize().width() > 0);
    storedWidth = event->size().width();
    if (!(ratio > 0.0) || ratio > kLargestResizeRatio)
        return;
    lineX *= ratio;
    for (QVector<QPointF>* list : {&points, &resetPoints})
        for (QPointF& point : *list)
            point.setX(point.x() * ratio);
    scaleFactor = kScaleNumerator / storedWidth;
    // The first shown width only lays the curve out; later ones write it
    // again.
    if (firstShown)
        layOutCurve();
    else
        rebuildCurve();
}

void CKSBezierCurveEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    paintGrid(painter);
    painter.drawText(QPointF(10, gridLineY(0) + 15), tr("10x"));
    painter.drawText(QPointF(10, gridLineY(2) + 7), tr("1x"));
    painter.drawText(QPointF(10, gridLineY(4) - 3), tr("0.1x"));
    paintCurve(painter);
    painter.setPen(curvePen);
    painter.drawLine(QPointF(lineX, kRadius), QPointF(lineX, height() - kRadius));
}

void CKSBezierCurveEditor::paintGrid(QPainter& painter) const
{
    static const QColor kLineColour(86, 86, 90);
    painter.save();
    for (int line = 0; line < 5; ++line) {
        QPen pen(line == 2 ? QColor(Qt::gray) : kLineColour, 1);
        if (line == 0 || line == 4) {
            // A custom dash with no pattern draws solid.
            pen.setStyle(Qt::CustomDashLine);
            pen.setDashPattern({});
        } else {
            pen.setStyle(Qt::DashLine);
        }
        painter.setPen(pen);
        painter.drawLine(QPointF(0, gridLineY(line)), QPointF(width(), gridLineY(line)));
    }
    painter.restore();
}

void CKSBezierCurveEditor::paintCurve(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(curvePen);
    for (const QPainterPath& segment : segments)
        painter.drawPath(segment);
    for (int i = 0; i < points.size(); ++i) {
        const bool endPoint = i == 0 || i == points.size() - 1;
        painter.setBrush(endPoint ? Qt::white : Qt::black);
        painter.drawEllipse(points[i], kRadius, kRadius);
    }
    if (highlight && selectedIndex >= 0 && selectedIndex < points.size()) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(points[selectedIndex], kRadius, kRadius);
    }
    painter.restore();
}

#include "moc_KSBezierCurveEditor.cpp"
