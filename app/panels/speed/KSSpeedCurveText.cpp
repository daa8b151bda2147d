/*
 * Converts between the curve string and key points in editor pixels. Reading cuts the text into
 * groups, keeps the key points and stretches them over the width; writing does the reverse and
 * works out the control points anew. Both directions share one speed scale, so speedAtY and
 * yForSpeed must stay exact inverses.
 */
#include "app/panels/speed/KSSpeedCurveText.h"

#include <QStringList>

#include <cmath>

namespace KSSpeedCurveText {

namespace {

constexpr double kTopSpeed = 10.0;
constexpr double kBottomSpeed = 0.2;

QVector<QPointF> flatCurve(int width)
{
    // Integer division: a width of 402 gives steps of 100, and the last point stands at 400.
    const int quarter = width / 4;
    QVector<QPointF> points;
    for (int i = 0; i <= 4; ++i)
        points.append(QPointF(i * quarter, kCentreY));
    return points;
}

// The (x, speed) of every key-point group: groups 0, 3, 6, ... of the text
// cut at each ")"; a number that does not read gives 0.
QVector<QPointF> readKeyGroups(const QString& curve)
{
    const QStringList parts = curve.split(QLatin1Char(')'));
    QVector<QPointF> keys;
    if (parts.size() < 2)
        return keys;
    // The piece after the last ")" is no group, hence size - 1. Six groups give seven parts, and i
    // takes 0 and 3.
    for (int i = 0; i < parts.size() - 1; i += 3) {
        const QStringList numbers = parts[i].mid(1).split(QLatin1Char(','));
        const float x = numbers.value(0).toFloat();
        const float speed = numbers.value(1).toFloat();
        keys.append(QPointF(x, speed));
    }
    return keys;
}

QString group(double x, double y)
{
    return QLatin1Char('(') + QString::number(x, 'f', 2) + QLatin1Char(',') +
           QString::number(y, 'f', 2) + QLatin1Char(')');
}

} // namespace

// For example y 30 gives 0.5 * 9 + 1 = 5.5, and y 90 gives 0.5 * 0.8 + 0.2 = 0.6.
double speedAtY(double y)
{
    if (y < kCentreY)
        return (kCentreY - y) / kCentreY * (kTopSpeed - 1.0) + 1.0;
    if (y == kCentreY)
        return 1.0;
    return (kCentreY - (y - kCentreY)) / kCentreY * (1.0 - kBottomSpeed) + kBottomSpeed;
}

// Nothing is clamped: speed 5.5 gives y 30, but speed 19 gives y -60, above the editor.
double yForSpeed(double speed)
{
    if (speed > 1.0)
        return kCentreY - (speed - 1.0) / (kTopSpeed - 1.0) * kCentreY;
    if (speed == 1.0)
        return kCentreY;
    return kCentreY - (speed - kBottomSpeed) / (1.0 - kBottomSpeed) * kCentreY + kCentreY;
}

QVector<QPointF> readKeyPoints(const QString& curve, int width)
{
    if (curve.isEmpty())
        return flatCurve(width);
    QVector<QPointF> keys = readKeyGroups(curve);
    if (keys.size() < 2)
        return flatCurve(width);
    const double first = keys.first().x();
    const double span = keys.last().x() - first;
    // Tested before the loop, which divides by the span.
    if (!std::isfinite(span) || span == 0.0)
        return flatCurve(width);
    for (QPointF& key : keys) {
        // With keys from x 2 to 6 and a width of 400, a key at 3 lands at 100.
        key = QPointF(width * (key.x() - first) / span, yForSpeed(key.y()));
        if (!std::isfinite(key.x()) || !std::isfinite(key.y()))
            return flatCurve(width);
    }
    return keys;
}

// Two keys at pixels 0 and 300 with scale 0.01 are written at x 0 and 3. Their controls stand at
// -1 and 1, and at 2 and 4, so the outer ones lie beyond the curve's ends.
QString write(const QVector<QPointF>& keyPoints, double scale)
{
    QString text;
    const int count = keyPoints.size();
    for (int i = 0; i < count; ++i) {
        const double x = keyPoints[i].x() * scale;
        const double speed = speedAtY(keyPoints[i].y());
        const double left = i > 0 ? (keyPoints[i].x() - keyPoints[i - 1].x()) * scale : 0.0;
        const double right = i + 1 < count ? (keyPoints[i + 1].x() - keyPoints[i].x()) * scale : 0.0;
        // The end points have one neighbouring gap: both controls use it.
        const double before = i == 0 ? right : left;
        const double after = i == count - 1 && i > 0 ? left : right;
        text += group(x, speed) + group(x - before / 3.0, speed) + group(x + after / 3.0, speed);
    }
    return text;
}

} // namespace KSSpeedCurveText
