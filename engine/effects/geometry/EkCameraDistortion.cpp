/*
 * Scales the settings of each frame into a lens centre and six coefficients, packs them into a
 * uniform block and has the inherited drawWrapped draw one pass with it. Zero intensity is caught
 * earlier by isIdentity. The parameter ids link the descriptor to renderPasses, and the 48-byte
 * block size links the constructor to the draw, so each pair has to change together.
 */
#include "engine/effects/geometry/EkCameraDistortion.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraUniformBlockWriter.h"

void CEkCameraDistortionDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineStringParam(ParamWrapMode, EkFxStringOther, CEkString("mirror"));
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    // The ids step by 100 from ParamK1X: coefficient 0 is 500 and coefficient 5 is 1000.
    // renderPasses reads them back with the same step.
    for (int32_t coefficient = 0; coefficient < 6; ++coefficient)
        defineFloatParam(ParamK1X + 100 * coefficient, 1.0, -1.0, 1.0);
}

namespace {

SEkGpuProgramDesc cameraDistortionProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "CameraDistortion";
    return desc;
}

} // namespace

// Bases are built before members, so the address of m_program is passed on before the program
// exists; base constructors may keep it but not read through it.
CEkCameraDistortion::CEkCameraDistortion()
    : CEkEdgeWrapEffect({&m_program}, 48), m_program(cameraDistortionProgram())
{
}

EEkEdgeWrap CEkCameraDistortion::wrapOf(const CEkString& mode)
{
    if (mode.compare(CEkLatin1String("clamp"), CaseInsensitive) == 0)
        return EEkEdgeWrap::Clamp;
    if (mode.compare(CEkLatin1String("repeat"), CaseInsensitive) == 0)
        return EEkEdgeWrap::Repeat;
    return EEkEdgeWrap::Mirror;
}

bool CEkCameraDistortion::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                     IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkCameraDistortionDesc::ParamIntensity}, inputIndex);
}

EkResult CEkCameraDistortion::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                           IEkEffectSettings* settings, int32_t variant)
{
    using Desc = CEkCameraDistortionDesc;
    const float intensity = floatValue(settings, Desc::ParamIntensity);
    float k[6];
    for (int32_t i = 0; i < 6; ++i)
        k[i] = floatValue(settings, Desc::ParamK1X + 100 * i) * intensity;
    // Maps -1 to 1 onto texture coordinates 0 to 1: a setting of 0 gives 0.5, the middle.
    const float centerX = (floatValue(settings, Desc::ParamCenterX) + 1.0f) * 0.5f;
    const float centerY = (floatValue(settings, Desc::ParamCenterY) + 1.0f) * 0.5f;
    const EEkEdgeWrap wrap = wrapOf(settings->GetStringVal(Desc::ParamWrapMode));
    return drawWrapped(
        m_program, variant, wrap, 48,
        [&](CXraUniformBlockWriter& writer) {
            writer.WriteVec2(centerX, centerY);
            writer.WriteVec3(k[0], k[1], k[2]);
            writer.WriteVec3(k[3], k[4], k[5]);
        },
        inputs[0], output);
}
