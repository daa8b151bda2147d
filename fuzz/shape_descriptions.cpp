// Reads arbitrary text as the "shape" effect's path description (before the
// first line break) and gradient description (after it): nothing crashes,
// every point and stop stays a finite number, and the fill is a gradient.
#include "engine/core/text/EkString.h"
#include "engine/face/effects/EkShapeDescriptions.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathFill.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\n');
    const std::string pathText = text.substr(0, split);
    const std::string gradientText = split == std::string::npos ? text : text.substr(split + 1);

    CEkGraphicsPath* path = new CEkGraphicsPath();
    EkParseShapePath(CEkString::fromUtf8(pathText.data(), int(pathText.size())), path);
    for (const CEkVector2D& point : path->points())
        EkFuzzCheck(std::isfinite(point.x()) && std::isfinite(point.y()));
    path->release();

    SEkPathFill fill;
    EkParseShapeGradient(CEkString::fromUtf8(gradientText.data(), int(gradientText.size())), &fill);
    EkFuzzCheck(fill.kind == EkPathFillLinearGradient);
    EkFuzzCheck(std::isfinite(fill.gradientStartX) && std::isfinite(fill.gradientStartY) &&
                std::isfinite(fill.gradientEndX) && std::isfinite(fill.gradientEndY));
    for (const SEkGradientStop& stop : fill.stops)
        EkFuzzCheck(std::isfinite(stop.red) && std::isfinite(stop.green) &&
                    std::isfinite(stop.blue) && std::isfinite(stop.alpha) &&
                    std::isfinite(stop.position));
    return 0;
}
