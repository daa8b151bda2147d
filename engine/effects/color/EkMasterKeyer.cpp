/*
 * Keys out a colour by drawing the input through one of four key programs and, with a shrink,
 * running two more passes over the result. renderEffect builds the programs and uniform buffers,
 * then calls renderPasses, which fills the key block, draws to the output and hands that output to
 * shrink. Both methods work out the same premultiply flag and must agree, because renderPasses
 * draws with the programs renderEffect built. The static helpers turn settings into uniform values
 * and touch no state.
 */
#include "engine/effects/color/EkMasterKeyer.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void CEkMasterKeyerDesc::defineParameters()
{
    defineColorParam(ParamKeyColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineFloatParam(ParamSoftenessAmendment, 0.0, -1.0, 1.0);
    defineBooleanParam(ParamSpillRemoval, false);
    defineFloatParam(ParamSpillRemovalIntensity, 0.25, 0.0, 1.0);
    defineFloatParam(ParamShrinkIntensity, 0.0, 0.0, 1.0);
    defineBooleanParam(ParamDisablePremultiply, false);
    defineMenuParam(ParamKeyerMode, 0, 3);
    defineFloatParam(ParamAperture, 90.0, 0.0, 360.0);
    defineFloatParam(ParamSatWidth, 0.2, 0.0, 2.0);
    defineFloatParam(ParamValWidth, 0.2, 0.0, 2.0);
    defineFloatParam(ParamHueRollOff, 0.0, 0.0, 1.0);
    defineFloatParam(ParamSatRollOff, 0.0, 0.0, 1.0);
    defineFloatParam(ParamValRollOff, 0.0, 0.0, 1.0);
    defineFloatParam(ParamRGBSoftness, 0.0, 0.0, 1.0);
}

namespace {

// Offset of the shrink block's pixel step: after three 16-byte weights and a vec4.
constexpr int32_t kPixelStepOffset = 64;

// The table entry that premultiplies writes (rgb x a, a).
SEkGpuProgramDesc keyerProgram(const char* fragment, int32_t premultiplying)
{
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", fragment);
    if (premultiplying == 1) {
        // Only the colour source factor becomes the source alpha. Scaling alpha as well would
        // square it, storing 0.5 as 0.25.
        desc.blend = EkBlendState(XraBlendOne, XraBlendZero, XraBlendAdd);
        desc.blend.srcColorFactor = XraBlendSrcAlpha;
    }
    return desc;
}

// The weights add up to 1, so a grey key's luma equals its channels and its chroma comes out at
// about zero.
float keyLuma(const SEkColor& c)
{
    return 0.2126f * c.red + 0.7152f * c.green + 0.0722f * c.blue;
}

} // namespace

SEkKeyChroma CEkMasterKeyer::keyChroma(const SEkColor& key, float softness, float apertureDegrees,
                                       float spillIntensity)
{
    SEkKeyChroma k;
    const float y = keyLuma(key);
    const float u = 0.46993f * (key.blue - y);
    const float v = 0.78105f * 0.70894307f * (key.red - y);
    // Pure green has y = 0.7152, u about -0.336 and v about -0.396, so its length is about 0.519.
    // The floor gives grey and black keys a usable length; for black atan2(0, 0) is 0 and the
    // rotation becomes the identity.
    k.chromaLength = std::max(std::sqrt(u * u + v * v), 0.01f);
    k.luma = y;
    const float theta = std::atan2(v, u);
    const float c = std::cos(theta), s = std::sin(theta);
    // Read by columns, the first matrix maps (u, v) to (c u + s v, c v - s u), which for the key
    // itself is (length, 0). The second is its transpose, and that undoes a rotation.
    const float rotation[4] = {c, -s, s, c};
    const float inverse[4] = {c, s, -s, c};
    std::copy(std::begin(rotation), std::end(rotation), k.rotation);
    std::copy(std::begin(inverse), std::end(inverse), k.inverseRotation);
    // Both branches meet at the chroma length for softness 0. With length 0.519, softness 0.5
    // gives 0.308 + 0.519, about 0.828, softness -0.5 gives 0.260, and -1 stops at the floor of
    // 0.01.
    k.softBorderWidth = softness >= 0.0f ? softness * 0.436f * 1.41421f + k.chromaLength
                                         : std::max((softness + 1.0f) * k.chromaLength, 0.01f);
    k.aperture = apertureDegrees * kEkPiF / 180.0f;
    // Intensity 0 brings both spill values to zero. With length 0.519 and intensity 0.25 the
    // factor is 1 - 0.849 = 0.151 and the threshold is -0.109.
    k.spillRemovalFactor = 1.0f - std::pow(k.chromaLength, spillIntensity);
    k.spillRemovalThreshold = -0.436f * spillIntensity;
    return k;
}

SEkKeyHsv CEkMasterKeyer::keyHsv(const SEkColor& key)
{
    SEkKeyHsv hsv;
    // atan2 yields signed angles, so green is 120 degrees and blue is -120, not 240.
    hsv.hue = std::atan2(0.866f * (key.green - key.blue),
                         0.5f * (2.0f * key.red - key.green - key.blue)) *
              180.0f / kEkPiF;
    const float y = keyLuma(key);
    const float u = 0.46993f * (key.blue - y);
    const float v = 0.78105f * (key.red - y);
    // This is a scaled chroma length, not the usual (max - min) / max: pure green gives 0.652 /
    // 0.754, about 0.865. Its v leaves out the extra scale used in keyChroma.
    hsv.saturation = std::sqrt(u * u + v * v) / 0.75387f;
    hsv.value = std::max({key.red, key.green, key.blue});
    return hsv;
}

std::array<float, 3> CEkMasterKeyer::shrinkKernel(float sigma)
{
    std::array<float, 3> weights;
    // Sigma 1 gives 0.135, 0.607 and 1. Sigma must not be 0, which renderPasses ensures by
    // shrinking from 0.01 up; at 0.01 the side weights underflow to 0 and the centre alone counts.
    for (int32_t i = 0; i < 3; ++i)
        weights[size_t(i)] = std::exp(-float((2 - i) * (2 - i)) / (2.0f * sigma * sigma));
    return weights;
}

CEkMasterKeyer::STable CEkMasterKeyer::table(const char* fragment, int32_t uniformBytes)
{
    return STable{uniformBytes,
                  {},
                  {CEkGpuEffectProgram(keyerProgram(fragment, 0)),
                   CEkGpuEffectProgram(keyerProgram(fragment, 1))}};
}

// The tables are indexed by ETable, so their order here must follow it. The sizes match what the
// writers fill: 52 is a 32-byte matrix and five floats, 92 adds a second matrix and two floats, 40
// and 24 are ten and six floats, and 72 is the 64 bytes before the pixel step plus its two floats.
CEkMasterKeyer::CEkMasterKeyer()
    : CEkGpuPatternEffect({&m_tables[TableMaster].programs[0], &m_tables[TableMaster].programs[1],
                           &m_tables[TableHsv].programs[0], &m_tables[TableHsv].programs[1],
                           &m_tables[TableRgb].programs[0], &m_tables[TableRgb].programs[1],
                           &m_tables[TableSpill].programs[0], &m_tables[TableSpill].programs[1],
                           &m_tables[TableShrink].programs[0], &m_tables[TableShrink].programs[1]}),
      m_tables{table("MasterKeyer", 52), table("HSVKeyer", 40), table("RGBKeyer", 24),
               table("MasterKeyerWithSpillRemoval", 92), table("MasterKeyerShrink", 72)}
{
}

bool CEkMasterKeyer::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // A key of alpha 0 (the new instance's (0, 0, 0, 0) among them) names no colour to key.
    SEkColor key;
    settings->GetColorVal(CEkMasterKeyerDesc::ParamKeyColor, &key);
    // Alpha serves just as this switch, since the key formulas read red, green and blue alone.
    if (std::fabs(key.alpha) <= 1e-5f) {
        *inputIndex = 0;
        return true;
    }
    return identityWhenZero(settings, {CEkMasterKeyerDesc::ParamAperture}, inputIndex);
}

EkResult CEkMasterKeyer::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // The uniform buffers are left to renderEffect, which also remakes them after
    // releaseOwnObjects. The sampler is made here alone, so this method must run again after such
    // a release.
    m_sampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    return m_sampler ? EkOk : EkErrGpuResource;
}

// Prepares variant 0 of the programs that premultiplied output uses, with or without a shrink,
// except for the straight key programs. Those are built in renderEffect when a shrink or straight
// output asks for them.
void CEkMasterKeyer::buildPipelines()
{
    for (int32_t t = 0; t < TableCount; ++t)
        m_tables[t].programs[1].build(0);
    m_tables[TableShrink].programs[0].build(0);
}

void CEkMasterKeyer::releaseOwnObjects()
{
    m_sampler.Reset();
    for (STable& entry : m_tables)
        entry.uniforms.Reset();
}

EkResult CEkMasterKeyer::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    const bool shrinking = floatValue(settings, CEkMasterKeyerDesc::ParamShrinkIntensity) >= 0.01f;
    const bool straight = settings->GetBooleanVal(CEkMasterKeyerDesc::ParamDisablePremultiply);
    // With a shrink the key pass writes straight colour, because the last shrink pass
    // premultiplies. Doing it in both would scale the colour by alpha twice.
    const int32_t premultiplying = !shrinking && !straight ? 1 : 0;
    bool built = true;
    // The four key tables are built whatever the keyer mode is, as the mode is read later, in
    // writeKeyUniforms. After one failure the remaining builds are skipped.
    for (int32_t t = 0; t < TableShrink; ++t)
        built = built && m_tables[t].programs[premultiplying].build(variant);
    // The horizontal shrink pass uses program 0 in either case; program 1 serves the vertical pass
    // when the output is to be premultiplied.
    built = built && m_tables[TableShrink].programs[0].build(variant) &&
            (straight || m_tables[TableShrink].programs[1].build(variant));
    // Each table's buffer comes with its first build.
    for (STable& entry : m_tables)
        if (built && !entry.uniforms)
            built = bool(entry.uniforms = makeUniformBuffer(entry.uniformBytes));
    if (!built)
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkMasterKeyer::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, int32_t variant)
{
    const float sigma = floatValue(settings, CEkMasterKeyerDesc::ParamShrinkIntensity);
    const bool shrinking = sigma >= 0.01f;
    const bool straight = settings->GetBooleanVal(CEkMasterKeyerDesc::ParamDisablePremultiply);
    const int32_t premultiplying = !shrinking && !straight ? 1 : 0;
    const ETable key = writeKeyUniforms(settings, float(premultiplying));
    // The keyed picture goes to the output even when a shrink follows, and shrink reads it back
    // from there.
    drawPass(key, premultiplying, variant, inputs[0], output);
    if (shrinking)
        shrink(output, sigma, straight ? 0 : 1, variant);
    return EkOk;
}

CEkMasterKeyer::ETable CEkMasterKeyer::writeKeyUniforms(IEkEffectSettings* settings,
                                                        float isPremultiply)
{
    SEkColor color;
    settings->GetColorVal(CEkMasterKeyerDesc::ParamKeyColor, &color);
    const float aperture = floatValue(settings, CEkMasterKeyerDesc::ParamAperture);
    const uint32_t mode = settings->GetMenuVal(CEkMasterKeyerDesc::ParamKeyerMode);
    // Mode 1 is HSV, mode 2 is RGB, and other values fall through to the master keyer. The
    // aperture's unit differs by block: degrees for HSV, a fraction of a full turn for RGB, where
    // 90 becomes 0.25, and radians for master.
    if (mode == 1) {
        const SEkKeyHsv hsv = keyHsv(color);
        EkWriteUniforms(m_tables[TableHsv].uniforms.Get(), 0, m_tables[TableHsv].uniformBytes,
                        [&](CXraUniformBlockWriter& writer) {
                            for (const float value :
                                 {hsv.hue, hsv.saturation, hsv.value, isPremultiply, aperture})
                                writer.WriteFloat(value);
                            for (const int32_t id : {CEkMasterKeyerDesc::ParamSatWidth,
                                                     CEkMasterKeyerDesc::ParamValWidth,
                                                     CEkMasterKeyerDesc::ParamHueRollOff,
                                                     CEkMasterKeyerDesc::ParamSatRollOff,
                                                     CEkMasterKeyerDesc::ParamValRollOff})
                                writer.WriteFloat(floatValue(settings, id));
                        });
        return TableHsv;
    }
    if (mode == 2) {
        EkWriteUniforms(m_tables[TableRgb].uniforms.Get(), 0, m_tables[TableRgb].uniformBytes,
                        [&](CXraUniformBlockWriter& writer) {
                            for (const float value :
                                 {color.red, color.green, color.blue, isPremultiply,
                                  aperture / 360.0f,
                                  floatValue(settings, CEkMasterKeyerDesc::ParamRGBSoftness)})
                                writer.WriteFloat(value);
                        });
        return TableRgb;
    }
    const bool spill = settings->GetBooleanVal(CEkMasterKeyerDesc::ParamSpillRemoval);
    const SEkKeyChroma k =
        keyChroma(color, floatValue(settings, CEkMasterKeyerDesc::ParamSoftenessAmendment),
                  aperture, floatValue(settings, CEkMasterKeyerDesc::ParamSpillRemovalIntensity));
    // One writer serves both master blocks. The spill block has the inverse matrix between the
    // rotation and the five shared floats, and two more floats at the end, so the order of the
    // writes matters.
    const ETable table = spill ? TableSpill : TableMaster;
    EkWriteUniforms(m_tables[table].uniforms.Get(), 0, m_tables[table].uniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteMat2(k.rotation);
                        if (spill)
                            writer.WriteMat2(k.inverseRotation);
                        for (const float value :
                             {k.chromaLength, k.luma, k.softBorderWidth, isPremultiply, k.aperture})
                            writer.WriteFloat(value);
                        if (spill) {
                            writer.WriteFloat(k.spillRemovalFactor);
                            writer.WriteFloat(k.spillRemovalThreshold);
                        }
                    });
    return table;
}

void CEkMasterKeyer::drawPass(ETable table, int32_t premultiplying, int32_t variant,
                              IEkVideoFrame* source, IEkVideoFrame* target)
{
    if (!commonPrograms())
        return;
    EkRunGpuEffectPass(EkFullFramePass(
        commonPrograms(), variant, m_tables[table].programs[premultiplying].pipeline(variant),
        m_tables[table].uniforms.Get(), XraStageFragmentBit, source, m_sampler.Get(), target));
}

void CEkMasterKeyer::shrink(IEkVideoFrame* output, float sigma, int32_t premultiplying,
                            int32_t variant)
{
    // A pass cannot sample the frame it draws to, so the horizontal result goes to a work frame
    // and the vertical pass brings it back to the output.
    SEkCountedHolder<IEkVideoFrame> work;
    if (EkFailed(EkAllocateWorkFrameLike(resourceManager(), output, &work.object)))
        return;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const std::array<float, 3> kernel = shrinkKernel(sigma);
    // The outer and inner taps lie on both sides of the centre, hence the factor 2. Sigma 1 gives
    // 0.271 + 1.213 + 1 = 2.484.
    const float sum = 2.0f * kernel[0] + 2.0f * kernel[1] + kernel[2];
    CXraBuffer* uniforms = m_tables[TableShrink].uniforms.Get();
    EkWriteUniforms(uniforms, 0, m_tables[TableShrink].uniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteFloatArray(kernel.data(), 3);
                        writer.WriteVec4(sum, sum, sum, sum);
                        writer.WriteVec2(1.0f / float(rect.width), 0.0f);
                    });
    // Program 0 keeps the intermediate colour straight, leaving any premultiplying to the vertical
    // pass.
    drawPass(TableShrink, 0, variant, output, work.object);
    // Only the step changes for the vertical pass.
    EkWriteUniforms(uniforms, kPixelStepOffset, 8, [&](CXraUniformBlockWriter& writer) {
        writer.WriteVec2(0.0f, 1.0f / float(rect.height));
    });
    drawPass(TableShrink, premultiplying, variant, work.object, output);
}
