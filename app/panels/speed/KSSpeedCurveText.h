#pragma once

#include <QPointF>
#include <QString>
#include <QVector>

// The text form of a bezier speed curve and the vertical scale of the curve
// editor. A curve string holds, per key point, three groups "(x,y)": the key
// point, its incoming and its outgoing control point, all at the key point's
// speed. Only the key points carry meaning; x is measured against the first
// and last key point, so any time scale reads the same.

namespace KSSpeedCurveText {

// The editor's fixed height and the speed on its centre line.
constexpr double kEditorHeight = 120.0;
constexpr double kCentreY = 60.0;

// Speed at a height of the editor: 10x at the top, 1x on the centre line,
// 0.2x at the bottom, linear in each half; and back.
double speedAtY(double y);
double yForSpeed(double speed);

// The key points of a curve string in editor pixels across width: x spread
// from 0 to width between the first and last key point, y from the speed.
// An empty string, and one that yields fewer than two readable key points,
// equal first and last x or a number that is not finite, gives the flat 1x
// curve of five key points at multiples of the integer part of width / 4.
QVector<QPointF> readKeyPoints(const QString& curve, int width);

// The curve string of key points in pixels; scale turns pixel x into string
// x. Every number has two decimals; the controls sit at a third of the gaps.
QString write(const QVector<QPointF>& keyPoints, double scale);

} // namespace KSSpeedCurveText
