/*
 * Reads the surface layers' points and fill mode from their effect parameters. A corner and a
 * point kind select three parameter names from a table built on first use, and the three values at
 * the given time become one vector. Checking for finite values here lets the layers refuse a bad
 * surface before any mesh is requested.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DSurfaceParams.h"

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"

#include <array>
#include <string>

namespace {

struct SPointNames {
    CEkString axes[3];
};

// Built once: the parameter names of every corner and point.
const SPointNames& pointNames(EkSurfaceCorner corner, EkSurfacePoint point)
{
    // A static local is initialised once, even when threads arrive together. The name lists must
    // follow the order of the two enums, since the enum values index the table directly.
    static const auto table = [] {
        static const char* const corners[4] = {"upperLeft", "lowerLeft", "lowerRight",
                                               "upperRight"};
        static const char* const points[3] = {"", "BwdTg", "FwdTg"};
        static const char* const axes[3] = {"X", "Y", "Z"};
        std::array<std::array<SPointNames, 3>, 4> names;
        for (int c = 0; c < 4; ++c)
            for (int p = 0; p < 3; ++p)
                for (int a = 0; a < 3; ++a)
                    names[c][p].axes[a] =
                        CEkString((std::string(corners[c]) + points[p] + axes[a]).c_str());
        return names;
    }();
    return table[size_t(corner)][size_t(point)];
}

} // namespace

// `value` is written even when the result is false. The check comes after narrowing to float, so a
// double such as 1e39, finite in itself, becomes infinite and is refused.
bool EkReadSurfacePoint(SEkStoryboardEffectInfo& params, EkSurfaceCorner corner,
                        EkSurfacePoint point, double time, const CEkExpressionVarCtx* vars,
                        CEkVector3D& value)
{
    const SPointNames& names = pointNames(corner, point);
    value = CEkVector3D(float(params.getFloatParam(names.axes[0], time, vars)),
                        float(params.getFloatParam(names.axes[1], time, vars)),
                        float(params.getFloatParam(names.axes[2], time, vars)));
    return EkIsFinite(value);
}

int32_t EkStoryboard3DFillMode(SEkStoryboardEffectInfo& params, double time,
                               const CEkExpressionVarCtx* vars)
{
    static const CEkString kFillMode("fillMode");
    return params.getStringParam(kFillMode, time, vars) == CEkLatin1String("crop")
               ? CEkStoryboard3DLayerInfo::Crop
               : CEkStoryboard3DLayerInfo::Stretch;
}
