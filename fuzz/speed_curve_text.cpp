// Reads arbitrary text as the curve editor's speed curve at a few widths and
// writes it back: there are always at least two key points, the first at
// x 0, every number stays finite, and what is written reads again.
#include "app/panels/speed/KSSpeedCurveText.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cmath>
#include <cstdint>

namespace {

void exercise(const QString& curve, int width)
{
    const QVector<QPointF> points = KSSpeedCurveText::readKeyPoints(curve, width);
    EkFuzzCheck(points.size() >= 2);
    for (const QPointF& point : points)
        EkFuzzCheck(std::isfinite(point.x()) && std::isfinite(point.y()));
    EkFuzzCheck(points.first().x() == 0.0);
    const QString written = KSSpeedCurveText::write(points, 1.0 / 500);
    EkFuzzCheck(!written.isEmpty());
    EkFuzzCheck(KSSpeedCurveText::readKeyPoints(written, width).size() >= 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString curve = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    for (int width : {0, 3, 500, 1921})
        exercise(curve, width);
    return 0;
}
