#include "engine/effects/geometry/EkPanoramicMapping.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkPanoramicView.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

void CEkPanoramicMappingDesc::defineParameters()
{
    defineFloatParam(ParamMinX, 0.0, 0.0, 1.0);
    defineFloatParam(ParamMinY, 0.0, 0.0, 1.0);
    defineFloatParam(ParamMaxX, 1.0, 0.0, 1.0);
    defineFloatParam(ParamMaxY, 1.0, 0.0, 1.0);
    defineFloatParam(ParamCenterPolarAngle, 90.0, 0.0, 180.0);
    defineFloatParam(ParamCenterAzimuthAngle, 180.0, -180.0, 180.0);
    defineFloatParam(ParamPolarAngleRange, 30.0, 0.0, 179.0);
    defineFloatParam(ParamOrthoAngleRange, 30.0, 0.0, 3600000.0);
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamRotation, 0.0, -3600000.0, 3600000.0);
}

namespace {

// Four vertices of the screen corner, the panorama's and the map's coordinate.
constexpr int32_t kPanoramicMappingVertexBytes = 4 * 6 * int32_t(sizeof(float));
constexpr int32_t kPanoramicMappingUniformBytes = 104;
constexpr float kRadiansPerDegree = 0.017453292f;

// What one frame writes into the uniform block.
struct SPanoramicUniforms {
    CEkMatrix4x4 view;
    float minCoord[2] = {0.0f, 0.0f};
    float maxCoord[2] = {1.0f, 1.0f};
    float scale[2] = {1.0f, 1.0f};
    float polarRange = 0.0f;
    float orthoRange = 0.0f;
    float panoramaGain = 1.0f;
    float pictureGain = 1.0f;
};

// The camera's rotation: its direction, then the roll about the view axis
// when it is more than a thousandth of a degree.
CEkMatrix4x4 viewRotation(float polarAngle, float azimuth, float roll)
{
    CEkMatrix4x4 view;
    EkPanoramicViewMatrix(&view, polarAngle * kRadiansPerDegree, azimuth * kRadiansPerDegree);
    if (std::fabs(roll) > 0.001f) {
        CEkMatrix4x4 rollRotation;
        // Whole turns are dropped first so that huge angles keep their precision.
        rollRotation.rotate(-std::fmod(roll, 360.0f), 0.0f, 0.0f, 1.0f);
        view = rollRotation * view;
    }
    return view;
}

bool allFinite(const CEkMatrix4x4& matrix)
{
    return std::all_of(matrix.constData(), matrix.constData() + 16,
                       [](float value) { return std::isfinite(value); });
}

// A scale of 0, an empty angle range or a value that is not a number would
// put infinities or NaNs into the picture's coordinates: such a picture is
// not drawn and the panorama passes through.
SPanoramicUniforms frameUniforms(IEkEffectSettings* settings)
{
    using Desc = CEkPanoramicMappingDesc;
    const auto value = [settings](int32_t id) { return float(settings->GetFloatVal(id)); };
    const int32_t ids[] = {Desc::ParamMinX,
                           Desc::ParamMinY,
                           Desc::ParamMaxX,
                           Desc::ParamMaxY,
                           Desc::ParamCenterPolarAngle,
                           Desc::ParamCenterAzimuthAngle,
                           Desc::ParamPolarAngleRange,
                           Desc::ParamOrthoAngleRange,
                           Desc::ParamScaleX,
                           Desc::ParamScaleY,
                           Desc::ParamRotation};
    const bool finite = std::all_of(std::begin(ids), std::end(ids),
                                    [&](int32_t id) { return std::isfinite(value(id)); });
    SPanoramicUniforms u;
    u.view = viewRotation(value(Desc::ParamCenterPolarAngle), value(Desc::ParamCenterAzimuthAngle),
                          value(Desc::ParamRotation));
    u.polarRange = value(Desc::ParamPolarAngleRange) * kRadiansPerDegree;
    u.orthoRange = value(Desc::ParamOrthoAngleRange) * kRadiansPerDegree;
    u.scale[0] = 1.0f / value(Desc::ParamScaleX);
    u.scale[1] = 1.0f / value(Desc::ParamScaleY);
    const bool drawable = finite && std::isfinite(u.scale[0]) && std::isfinite(u.scale[1]) &&
                          std::isfinite(u.polarRange) && std::isfinite(u.orthoRange) &&
                          u.polarRange > 0.0f && u.orthoRange > 0.0f && allFinite(u.view);
    if (!drawable) {
        // An empty rectangle: every texel is outside it.
        u = SPanoramicUniforms();
        u.minCoord[0] = u.minCoord[1] = 2.0f;
        u.maxCoord[0] = u.maxCoord[1] = -1.0f;
        return u;
    }
    u.minCoord[0] = value(Desc::ParamMinX);
    u.minCoord[1] = value(Desc::ParamMinY);
    u.maxCoord[0] = value(Desc::ParamMaxX);
    u.maxCoord[1] = value(Desc::ParamMaxY);
    return u;
}

SEkGpuProgramDesc mappingProgram()
{
    return EkGpuProgram("PanoramicMapping", "PanoramicMapping", 3);
}

} // namespace

CEkPanoramicMapping::CEkPanoramicMapping()
    : CEkGpuPatternEffect({&m_program}), m_uniformBuffer(XraBufferUniform, XraBufferUpdateDynamic),
      m_vertexBuffer(XraBufferVertex, XraBufferUpdateDynamic), m_program(mappingProgram())
{
}

EkResult CEkPanoramicMapping::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    const bool made = m_nearestSampler && m_linearSampler &&
                      m_uniformBuffer.ensureSize(kPanoramicMappingUniformBytes, true) &&
                      m_vertexBuffer.ensureSize(kPanoramicMappingVertexBytes, true);
    return made ? EkOk : EkErrGpuResource;
}

void CEkPanoramicMapping::releaseOwnObjects()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_uniformBuffer.release();
    m_vertexBuffer.release();
}

EkResult CEkPanoramicMapping::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                           IEkVideoFrame* output, IEkEffectSettings* settings,
                                           IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    if (!m_program.build(variant)) {
        ekCritical("Panoramic mapping has no program for its output!");
        return EkErrUnexpected;
    }
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkPanoramicMapping::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                           IEkEffectSettings* settings, int32_t variant)
{
    CXraTexture* panorama = inputs[0]->GetTexture();
    CXraTexture* picture = inputs[1]->GetTexture();
    if (!m_uniformBuffer.ensureSize(kPanoramicMappingUniformBytes, true) ||
        !m_vertexBuffer.ensureSize(kPanoramicMappingVertexBytes, true)) {
        ekCritical("Panoramic mapping cannot make its buffers!");
        return EkErrGpuResource;
    }
    EkWriteMultiCoordinateQuad(m_vertexBuffer.buffer(),
                               {EkIsBottomUp(panorama), EkIsBottomUp(picture)});

    SPanoramicUniforms u = frameUniforms(settings);
    // SDR content drawn into a half-float output takes the settings' gain.
    if (variant == 1) {
        const float gain = settings->GetSdrToHdrGain();
        u.panoramaGain = EkIsHalfFloatFrame(inputs[0]) ? 1.0f : gain;
        u.pictureGain = EkIsHalfFloatFrame(inputs[1]) ? 1.0f : gain;
    }
    const int32_t written =
        EkWriteUniforms(m_uniformBuffer.buffer(), 0, kPanoramicMappingUniformBytes,
                        [&](CXraUniformBlockWriter& writer) {
                            writer.WriteMat4(u.view);
                            writer.WriteVec2(u.minCoord[0], u.minCoord[1]);
                            writer.WriteVec2(u.maxCoord[0], u.maxCoord[1]);
                            writer.WriteVec2(u.scale[0], u.scale[1]);
                            writer.WriteFloat(u.polarRange);
                            writer.WriteFloat(u.orthoRange);
                            writer.WriteFloat(u.panoramaGain);
                            writer.WriteFloat(u.pictureGain);
                        });
    // The previous frame's camera must not be drawn again.
    if (!written) {
        ekCritical("Panoramic mapping cannot write its uniforms!");
        return EkErrUnexpected;
    }

    SEkImagePosition rect;
    inputs[0]->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit,
                                                                  m_uniformBuffer.buffer()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, panorama,
                                                            m_nearestSampler.Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, picture,
                                                            m_linearSampler.Get())};
    pass.vertices = m_vertexBuffer.buffer();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    const EkResult drawn = EkRunGpuEffectPass(pass);
    if (EkFailed(drawn))
        ekCritical("Panoramic mapping could not draw! result=0x%x", uint32_t(drawn));
    return drawn;
}
