/*
 * Maps the picture between a flat plane and viewing angles, in either direction. renderPasses()
 * reads the settings, lets ranges() work out the input and output spans on both axes, and draws
 * with the forward or the inverse program. The wrap text picks the sampler for both programs, but
 * its folding factors reach only the forward one.
 */
#include "engine/effects/geometry/EkOpticalCompensation.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

void CEkOpticalCompensationDesc::defineParameters()
{
    defineFloatParam(ParamFov, 45.0, 0.0, 180.0);
    defineBooleanParam(ParamInvert, false);
    defineStringParam(ParamAxis, EkFxStringOther, CEkString("x"));
    defineStringParam(ParamWrapMode, EkFxStringOther, CEkString("mirror"));
    defineBooleanParam(ParamEnableAxisX, true);
    defineBooleanParam(ParamEnableAxisY, true);
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    defineStringParam(ParamCompensationMode, EkFxStringOther, CEkString("default"));
}

namespace {

SEkGpuProgramDesc compensationProgram(const char* fragment)
{
    SEkGpuProgramDesc desc;
    desc.fragment = fragment;
    return desc;
}

// The span -1..1 of an axis with its centre moved to `center`.
std::array<float, 2> span(float center)
{
    // The side towards which the centre moves gets shorter: 0.5 gives -1 to 0.5, and -0.5 gives
    // -0.5 to 1.
    if (center > 0.0f)
        return {-1.0f, 1.0f - center};
    return {-1.0f - center, 1.0f};
}

bool equalsIgnoringCase(const CEkString& text, const char* word)
{
    return text.compare(CEkLatin1String(word), CaseInsensitive) == 0;
}

// The forward program's folding outside the unit circle and its sampler; an
// unknown text folds nothing and reads through the mirror sampler.
struct SWrapChoice {
    float repeat, mirror, clamp;
    EEkEdgeWrap sampler;
};

SWrapChoice wrapChoiceOf(const CEkString& mode)
{
    if (equalsIgnoringCase(mode, "repeat"))
        return {1, 0, 0, EEkEdgeWrap::Repeat};
    if (equalsIgnoringCase(mode, "mirror"))
        return {0, 1, 0, EEkEdgeWrap::Mirror};
    if (equalsIgnoringCase(mode, "clamp"))
        return {0, 0, 1, EEkEdgeWrap::Clamp};
    return {0, 0, 0, EEkEdgeWrap::Mirror};
}

} // namespace

// The base is constructed before the two members, so its constructor may only keep their addresses
// and not use the programs. 64 is the larger of the two block sizes in renderPasses().
CEkOpticalCompensation::CEkOpticalCompensation()
    : CEkEdgeWrapEffect({&m_forward, &m_inverse}, 64),
      m_forward(compensationProgram("OpticalCompensation")),
      m_inverse(compensationProgram("OpticalCompensationInv"))
{
}

// The field of view fixes the half-angle of one axis, and the other follows from the frame's
// proportions. For 90 degrees across 1920 x 1080, the horizontal half-angle is 0.785 and the
// vertical atan(0.5625), about 0.512. With a centred view and no restraint, the plane then reaches
// from -1 to 1 in x and from -0.5625 to 0.5625 in y.
CEkOpticalCompensation::SRanges CEkOpticalCompensation::ranges(float fov, bool horizontalFov,
                                                               float width, float height,
                                                               float centerX, float centerY,
                                                               bool restraint, bool inverse)
{
    // At 180 degrees the half-angle's tangent is infinite and every range NaN.
    const float g = std::min(fov, 179.9f) * 0.5f * 3.1415927f / 180.0f;
    SRanges r;
    if (horizontalFov) {
        r.horizontalHalfAngle = g;
        r.verticalHalfAngle = std::atan(height * std::tan(g) / width);
    }
    else {
        r.horizontalHalfAngle = std::atan(width * std::tan(g) / height);
        r.verticalHalfAngle = g;
    }
    const float a = r.horizontalHalfAngle, b = r.verticalHalfAngle;
    const std::array<float, 2> x = span(centerX), y = span(centerY);
    // Both arrays hold low x, low y, high x, high y, the order in which they are written to the
    // uniforms.
    const std::array<float, 4> angles = {a * x[0], b * y[0], a * x[1], b * y[1]};
    std::array<float, 4> plane;
    // Restraint takes the sine of the already shortened angle; otherwise the tangent of the full
    // half-angle is scaled by the span, so the plane moves linearly with the centre.
    if (restraint)
        plane = {std::sin(a * x[0]), std::sin(b * y[0]), std::sin(a * x[1]), std::sin(b * y[1])};
    else
        plane = {std::tan(a) * x[0], std::tan(b) * y[0], std::tan(a) * x[1], std::tan(b) * y[1]};
    // The inverse direction is the same pair of ranges with the roles exchanged.
    r.input = inverse ? angles : plane;
    r.output = inverse ? plane : angles;
    return r;
}

bool CEkOpticalCompensation::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                        IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // At a field of view of 0 all ranges shrink to zero width, so there is nothing to map.
    return identityWhenZero(settings, {CEkOpticalCompensationDesc::ParamFov}, inputIndex);
}

EkResult CEkOpticalCompensation::renderPasses(IEkVideoFrame** inputs, uint32_t,
                                              IEkVideoFrame* output, IEkEffectSettings* settings,
                                              int32_t variant)
{
    using Desc = CEkOpticalCompensationDesc;
    IEkVideoFrame* input = inputs[0];
    const bool inverse = settings->GetBooleanVal(Desc::ParamInvert);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The vertical centre changes sign unless the input's texture is bottom-up, so that the
    // setting moves the picture the same way for both row orders.
    const bool topDown = !EkIsBottomUp(input->GetTexture());
    const float centerY = floatValue(settings, Desc::ParamCenterY);
    // Any axis text other than "x" makes the field of view vertical, and any mode other than
    // "restraint" selects the tangent plane.
    const SRanges r = ranges(
        floatValue(settings, Desc::ParamFov),
        equalsIgnoringCase(settings->GetStringVal(Desc::ParamAxis), "x"), float(rect.width),
        float(rect.height), floatValue(settings, Desc::ParamCenterX), topDown ? -centerY : centerY,
        equalsIgnoringCase(settings->GetStringVal(Desc::ParamCompensationMode), "restraint"),
        inverse);
    const SWrapChoice wrap = wrapChoiceOf(settings->GetStringVal(Desc::ParamWrapMode));
    const float axisX = settings->GetBooleanVal(Desc::ParamEnableAxisX) ? 1.0f : 0.0f;
    const float axisY = settings->GetBooleanVal(Desc::ParamEnableAxisY) ? 1.0f : 0.0f;
    // The inverse program's block ends before the wrap mode.
    return drawWrapped(
        inverse ? m_inverse : m_forward, variant, wrap.sampler, inverse ? 48 : 64,
        [&](CXraUniformBlockWriter& writer) {
            // The vec2 takes a 16-byte slot because a vec4 follows, so the ranges end at byte 48;
            // the vec3 of wrap factors brings the forward block to 64. The order and the sizes
            // passed above have to change together.
            writer.WriteVec2(axisX, axisY);
            writer.WriteVec4(r.input[0], r.input[1], r.input[2], r.input[3]);
            writer.WriteVec4(r.output[0], r.output[1], r.output[2], r.output[3]);
            if (!inverse)
                writer.WriteVec3(wrap.repeat, wrap.mirror, wrap.clamp);
        },
        input, output);
}
