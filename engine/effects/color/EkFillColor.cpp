/*
 * Recolours a frame in a single pass whose only parameters are three numbers: a luma scale and two
 * chroma values computed on the CPU. Without the luma option the scale is 1. With it, the input is
 * first reduced on the GPU to one pixel and read back, and the fill colour's luma is divided by
 * that mean. A failed measurement falls back to a factor of 1 and the draw goes on, whereas a
 * failed draw ends in the base's copy fallback.
 */
#include "engine/effects/color/EkFillColor.h"

#include "engine/core/geometry/EkColor.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkHalvingChain.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cmath>

void CEkFillColorDesc::defineParameters()
{
    // The default alpha of 0 makes a newly added effect an identity.
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineBooleanParam(ParamFillLuma, false);
}

namespace {

// vec3 filledYUV.
constexpr int32_t kFillColorUniformBytes = 12;

float fillLuma(float red, float green, float blue)
{
    // The Rec. 709 luma weights, which add up to 1, so white has luma 1.
    return 0.2126f * red + 0.7152f * green + 0.0722f * blue;
}

} // namespace

std::array<float, 3> CEkFillColor::filledYuv(const SEkColor& color, float lumaScale)
{
    // The coefficients of each chroma row add up to 0, so any grey fill gives no chroma and drains
    // the colour from the picture. Pure red with scale 1 gives 1, -0.09991 and 0.615.
    return {lumaScale, -0.09991f * color.red - 0.33609f * color.green + 0.436f * color.blue,
            0.615f * color.red - 0.55861f * color.green - 0.05639f * color.blue};
}

float CEkFillColor::meanLumaFactor(float meanLuma)
{
    return meanLuma < 1.0f / 255.0f ? 1.0f : 1.0f / meanLuma;
}

CEkFillColor::CEkFillColor()
    : CEkGpuPatternEffect({&m_program}),
      m_program(EkGpuProgram("DrawIdentityTexture2DCommon", "FillColor"))
{
}

bool CEkFillColor::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                              IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    SEkColor color;
    settings->GetColorVal(CEkFillColorDesc::ParamColor, &color);
    // Alpha acts only as a switch: its size does not enter the values computed for the pass.
    if (std::fabs(color.alpha) > 1e-5f)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkFillColor::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kFillColorUniformBytes);
    return m_nearestSampler && m_linearSampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkFillColor::releaseOwnObjects()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_uniforms.Reset();
}

EkResult CEkFillColor::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!commonPrograms())
        return copyInputAfterFailure("Fill color has no common programs!", input, output);
    SEkColor color;
    settings->GetColorVal(CEkFillColorDesc::ParamColor, &color);
    // The measurement runs only with the option on, as it costs extra passes and a read-back. A
    // fill luma of 0.3 over a picture with mean 0.6 gives 0.3 / 0.6 = 0.5, halving each pixel's
    // luma.
    const float lumaScale =
        settings->GetBooleanVal(CEkFillColorDesc::ParamFillLuma)
            ? fillLuma(color.red, color.green, color.blue) * measuredLumaFactor(input, output)
            : 1.0f;
    std::array<float, 3> yuv = filledYuv(color, lumaScale);
    const float hdrGain = settings->GetSdrToHdrGain();
    // The gain multiplies luma scale and chroma alike, so their proportion, and with it the hue,
    // is kept. Gains of 1 or less are ignored.
    if (variant == 1 && hdrGain > 1.0f)
        for (float& value : yuv)
            value *= hdrGain;
    EkWriteUniforms(
        m_uniforms.Get(), 0, kFillColorUniformBytes,
        [&](CXraUniformBlockWriter& writer) { writer.WriteVec3(yuv[0], yuv[1], yuv[2]); });
    const EkResult drawn = EkRunGpuEffectPass(
        EkFullFramePass(commonPrograms(), variant, m_program.pipeline(variant), m_uniforms.Get(),
                        XraStageFragmentBit, input, m_nearestSampler.Get(), output));
    if (EkFailed(drawn))
        return copyInputAfterFailure("Fill color could not draw!", input, output);
    return EkOk;
}

float CEkFillColor::measuredLumaFactor(IEkVideoFrame* input, IEkVideoFrame* output)
{
    // The mean is kept in 8 bits: a half-float frame would be tone-mapped on
    // its way into the host frame. The steps keep the input's format.
    SEkImagePosition onePixel;
    onePixel.width = onePixel.height = 1;
    SEkCountedHolder<IEkVideoFrame> mean, host;
    // `output` only lends its pixel aspect ratio and proxy scale here; nothing is drawn into it.
    if (EkFailed(EkAllocateWorkFrame(resourceManager(), output, EK_PIXFMT_TEXTURE_RGBA8, onePixel,
                                     &mean.object)))
        return 1.0f;
    // Any input format other than half-float is stepped down in 8 bits.
    const int32_t stepFormat = input->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F
                                   ? EK_PIXFMT_TEXTURE_RGBA16F
                                   : EK_PIXFMT_TEXTURE_RGBA8;
    const SEkHalvingChain chain{resourceManager(), commonPrograms(), m_nearestSampler.Get(),
                                m_linearSampler.Get(), stepFormat};
    SEkImagePlanes planes;
    // The order matters, and the short-circuit stops at the first failure: the mean must be drawn
    // before it is converted to a host frame, and that frame must exist before its planes are
    // asked for.
    if (EkFailed(EkRunHalvingChain(chain, input, mean.object)) ||
        EkFailed(
            EkConvertVideoFrame(mean.object, resourceManager(), EK_PIXFMT_RGBA, &host.object)) ||
        !host.object || EkFailed(host.object->GetHostPlanes(&planes)) || !planes.planes[0])
        return 1.0f;
    // The pointer refers to memory of the host frame, which `host` keeps alive until the method
    // returns. Bytes 0 to 2 are red, green and blue; alpha is not used.
    const uint8_t* pixel = planes.planes[0];
    return meanLumaFactor(fillLuma(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f));
}
