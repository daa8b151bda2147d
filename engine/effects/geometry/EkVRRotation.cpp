/*
 * Supplies the angles, matrix and sampler for turning a panorama, while the base class does the
 * drawing. For the uniforms, writeUniforms reads the two angles from the settings and passes them
 * through rotation, which depends on nothing but its arguments.
 */
#include "engine/effects/geometry/EkVRRotation.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraUniformBlockWriter.h"

#include <cmath>

void CEkVRRotationDesc::defineParameters()
{
    // The limits allow 10,000 full turns either way, so an animated angle can run on without
    // wrapping at 360.
    defineFloatParam(ParamAngleX, 0.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamAngleY, 0.0, -3600000.0, 3600000.0);
}

CEkVRRotation::CEkVRRotation() : CEkFullScreenGeometryEffect("VRRotation", 48, false) {}

// The order matters, since rotations about different axes don't commute. When both angles are
// within the threshold, the matrix stays the identity.
std::array<float, 9> CEkVRRotation::rotation(float angleX, float angleY)
{
    CEkMatrix4x4 matrix;
    if (std::fabs(angleY) > 1e-5f)
        matrix.rotate(-angleY, 1.0f, 0.0f, 0.0f);
    if (std::fabs(angleX) > 1e-5f)
        matrix.rotate(-angleX, 0.0f, 1.0f, 0.0f);
    // For a pure rotation the inverse transpose is the rotation itself, so this just yields its
    // 3x3 part.
    const CEkMatrix3x3 normal = matrix.normalMatrix();
    std::array<float, 9> columns{};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            columns[size_t(column * 3 + row)] = normal.m[column][row];
    return columns;
}

CXraRef<CXraSampler> CEkVRRotation::makeSampler()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return {};
    // Across the seam the panorama continues on its other side; only a device
    // that repeats any texture size can sample it so.
    const int32_t across = context->IsFeatureSupported(XraFeatureNpotMipmaps)
                               ? XraAddressRepeat
                               : XraAddressClampToEdge;
    return CXraRef<CXraSampler>::Adopt(context->GetSampler(
        0, XraFilterLinear, XraFilterLinear, XraMipmapNone, across, XraAddressClampToEdge,
        XraAddressClampToEdge, 0));
}

void CEkVRRotation::writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                                  IEkVideoFrame*, int32_t, int32_t)
{
    const std::array<float, 9> matrix = rotation(floatValue(settings, CEkVRRotationDesc::ParamAngleX),
                                                 floatValue(settings, CEkVRRotationDesc::ParamAngleY));
    writer.WriteMat3(matrix.data());
}
