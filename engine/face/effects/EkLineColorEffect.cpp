/*
 * Recolours the input in a single GPU pass, with either a plain colour or a gradient as the fill.
 * For a gradient, the dependent "shape" effect first paints a rectangle into a temporary frame,
 * which the pass then reads beside the input; for a plain colour the input itself takes the
 * gradient's place. The uniform buffer and samplers are made in InitRenderer, reused by each draw
 * and dropped in releaseRenderer. Failures while rendering go through one fallback built on the
 * input frame.
 */
#include "engine/face/effects/EkLineColorEffect.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/face/effects/EkFiniteColorParam.h"
#include "engine/face/effects/EkShape.h"
#include "engine/face/effects/EkWrappingEffectContext.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkVideoFrameRect.h"

namespace {

// mat3 (three 16-byte columns), vec3 colour and three flags.
constexpr int32_t kLineColorUniformBytes = 72;

} // namespace

EkResult CEkLineColorEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkLineColorContext(this);
    return EkOk;
}

void CEkLineColorEffectDesc::defineParameters()
{
    defineMenuParam(ParamFillMode, 0, 2);
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineStringParam(ParamGradientDesc, EkFxStringId, CEkString());
    defineBooleanParam(ParamTransparentBackground, false);
    defineMenuParam(ParamPostprocessType, 0, 2);
}

// The flip matrix is prepared once here and is not a GPU object, so it outlives releaseRenderer.
// drawLines uses it when the input and gradient textures are stored different ways up.
CEkLineColorEffect::CEkLineColorEffect()
    : m_program(EkGpuProgram("DrawIdentityTexture2DCommon", "LineColor"))
{
    m_flipTransform.translate(0.0f, 1.0f);
    m_flipTransform.scale(1.0f, -1.0f);
}

void CEkLineColorEffect::buildPipelines()
{
    // Only variant 0 is prepared ahead; renderEffect asks again for the variant its output needs.
    m_program.build(0);
}

EkResult CEkLineColorEffect::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    // The base class must be ready before any resource is created here, so its error is passed on
    // at once.
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    // Dynamic because drawLines rewrites the whole block before each draw.
    m_uniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kLineColorUniformBytes));
    // Slot 0 serves the input and slot 1 the gradient. Nearest filtering reads single texels,
    // without blending neighbouring ones.
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressMirroredRepeat);
    return m_uniforms && m_samplers[0] && m_samplers[1] ? EkOk : EkErrGpuResource;
}

void CEkLineColorEffect::releaseRenderer()
{
    m_program.release();
    m_uniforms.Reset();
    for (CXraRef<CXraSampler>& sampler : m_samplers)
        sampler.Reset();
}

// Returns the result of the fallback rather than an error code of its own, so callers cannot tell
// from a success that the lines were drawn.
EkResult CEkLineColorEffect::fail(const char* why, IEkVideoFrame* input, IEkVideoFrame* output)
{
    return EkCopyInputAfterFailure(why, info().name.constData(), input, output, resourceManager());
}

EkResult CEkLineColorEffect::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                          IEkEffectSettings* settings, IEkEffectContext* context,
                                          int32_t)
{
    IEkVideoFrame* input = inputs[0];
    const int32_t variant = EkGpuEffectVariant(output);
    // Has to precede drawLines, which fetches the pipeline of this same variant.
    if (!m_program.build(variant))
        return fail("Failed to build the program!", input, output);
    if (settings->GetMenuVal(CEkLineColorEffectDesc::ParamFillMode) != 1)
        // The fill is the colour alone: the gradient slot reads the input,
        // which the shader weighs by 0, rather than a frame of the pool.
        return drawLines(input, input, output, settings, variant);

    SEkCountedHolder<IEkVideoEffect> shape;
    GetDependentEffect(CEkByteArray("shape"), &shape.object);
    if (!shape.object)
        return fail("Line color has no shape effect for its gradient!", input, output);
    auto* wrapping = dynamic_cast<CEkWrappingEffectContext*>(context);
    // Must run before drawGradient, which reads the wrapped context. A context of another type, or
    // null, makes the cast null, and the shape is then rendered with a null context.
    if (wrapping)
        wrapping->ensureWrappedContext(shape.object);
    // Follows the output's precision: variant 1 gets a half-float gradient, others 8 bits per
    // channel.
    const int32_t format = variant == 1 ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkCountedHolder<IEkVideoFrame> gradient;
    // The gradient frame is given the output's image position, so the gradient is laid out for the
    // area being drawn.
    if (EkFailed(EkAllocateWorkFrame(resourceManager(), output, format, rect, &gradient.object)))
        return fail("Line color could not allocate its gradient frame!", input, output);
    if (EkFailed(drawGradient(shape.object, input, gradient.object, settings, wrapping)))
        return fail("Line color could not draw its gradient!", input, output);
    return drawLines(input, gradient.object, output, settings, variant);
}

// Runs the shape effect with settings made for this one call. An error goes back to renderEffect,
// which turns it into the fallback.
EkResult CEkLineColorEffect::drawGradient(IEkVideoEffect* shape, IEkVideoFrame* input,
                                          IEkVideoFrame* gradient, IEkEffectSettings* settings,
                                          CEkWrappingEffectContext* context)
{
    SEkCountedHolder<IEkEffectSettings> values;
    if (EkFailed(shape->CreateSettings(&values.object)) || !values.object)
        return EkErrUnexpected;
    // A rectangle over the whole frame, wherever the frame sits on the canvas.
    const SEkRect bounds = EkVideoFrameScaledBounds(gradient);
    // Centre and size come from the frame's edges, with top above bottom in value. Left 0.2, right
    // 0.6, top 0.9 and bottom 0.3 give centre (0.4, 0.6), width 0.4 and height 0.6.
    values.object->SetFloatVal(CEkShapeDesc::ParamCenterX, (bounds.left + bounds.right) * 0.5);
    values.object->SetFloatVal(CEkShapeDesc::ParamCenterY, (bounds.top + bounds.bottom) * 0.5);
    values.object->SetFloatVal(CEkShapeDesc::ParamWidth, bounds.right - bounds.left);
    values.object->SetFloatVal(CEkShapeDesc::ParamHeight, bounds.top - bounds.bottom);
    values.object->SetMenuVal(CEkShapeDesc::ParamFillMode, 1);
    values.object->SetStringVal(CEkShapeDesc::ParamGradientDesc,
                                settings->GetStringVal(CEkLineColorEffectDesc::ParamGradientDesc));
    IEkEffectContext* shapeContext = context ? context->wrappedContext() : nullptr;
    return shape->Render(&input, 1, gradient, values.object, shapeContext, 0);
}

EkResult CEkLineColorEffect::drawLines(IEkVideoFrame* input, IEkVideoFrame* gradient,
                                       IEkVideoFrame* output, IEkEffectSettings* settings,
                                       int32_t variant)
{
    CXraTexture* inputTexture = input->GetTexture();
    CXraTexture* gradientTexture = gradient->GetTexture();
    // Only the difference between the two orientations matters: if both textures are bottom-up, or
    // neither is, the identity matrix is enough.
    const bool sameWayUp = EkIsBottomUp(inputTexture) == EkIsBottomUp(gradientTexture);
    const SEkColor color = EkFiniteColorParam(settings, CEkLineColorEffectDesc::ParamColor);
    const auto flag = [&](bool on) { return on ? 1.0f : 0.0f; };
    // The order and sizes of these writes must match the shader's block: 48 bytes of matrix, 12 of
    // colour and three 4-byte flags make 72. The colour's alpha is not sent.
    EkWriteUniforms(
        m_uniforms.Get(), 0, kLineColorUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteTransform(sameWayUp ? CEkTransform() : m_flipTransform);
            writer.WriteVec3(color.red, color.green, color.blue);
            writer.WriteFloat(
                flag(settings->GetBooleanVal(CEkLineColorEffectDesc::ParamTransparentBackground)));
            // The frame pointers serve as the mode switch: passing the input as the gradient gives
            // 0, the plain colour. A caller with a real gradient must pass a separate frame.
            writer.WriteFloat(flag(gradient != input));
            writer.WriteFloat(
                flag(settings->GetMenuVal(CEkLineColorEffectDesc::ParamPostprocessType) == 1));
        });
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    // The quad shows G upright; the input is read through the matrix.
    SEkGpuEffectPass pass =
        EkFullFramePass(programs, variant, m_program.pipeline(variant), m_uniforms.Get(),
                        XraStageFragmentBit, gradient, m_samplers[1].Get(), output);
    // Keeps the first binding made by EkFullFramePass and replaces the rest, putting the input at
    // slot 1 and the gradient at slot 2. The new list is complete before the assignment, so
    // reading the old element here is well defined.
    pass.bindings = {pass.bindings[0],
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, inputTexture,
                                                            m_samplers[0].Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, gradientTexture,
                                                            m_samplers[1].Get())};
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return fail("Line color could not draw!", input, output);
    return EkOk;
}
