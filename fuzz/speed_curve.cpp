// Parses arbitrary text as a clip's speed curve and works with what it
// accepts: every area stays finite, the inverse of the area stays on the
// curve and reaches its end at the whole area, the tuning points stay finite,
// and the curve can be written.
#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/project/EkSpeedCurve.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cmath>
#include <cstdint>
#include <map>

namespace {

void exercise(SEkSpeedCurveData* data)
{
    const double total = EkSpeedCurveTotalArea(data);
    const double span = data->lastX - data->firstX;
    EkFuzzCheck(std::isfinite(total) && total > 0.0 && span > 0.0);
    for (double share : {0.0, 0.1, 1.0 / 3.0, 0.5, 0.9, 1.0}) {
        const double position = EkSpeedCurvePositionForArea(data, total * share);
        EkFuzzCheck(position >= 0.0 && position <= span);
        EkFuzzCheck(std::isfinite(EkSpeedCurveAreaAt(data, data->firstX + span * share)));
    }
    EkFuzzCheck(EkSpeedCurvePositionForArea(data, total) == span);
    EkFuzzCheck(EkSpeedCurvePositionForArea(data, 2.0 * total) == span);
    std::map<double, double> points;
    EkFuzzCheck(EkSpeedCurveTuningPoints(data, span / 1e6, &points));
    for (const auto& [offset, speed] : points)
        EkFuzzCheck(std::isfinite(offset) && std::isfinite(speed));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    SEkSpeedCurveData curve;
    curve.curve =
        EkSpeedCurveFromString(CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    if (!curve.curve || !EkSpeedCurveBuildSegments(curve.curve, &curve))
        return 0;
    exercise(&curve);
    const CEkString written = EkSpeedCurveToString(curve);
    EkFuzzCheck(!written.isEmpty());
    SEkSpeedCurveData again;
    again.curve = EkSpeedCurveFromString(written);
    if (again.curve && EkSpeedCurveBuildSegments(again.curve, &again))
        exercise(&again);
    return 0;
}
