// The mask generator's text path: the storyboard renders the description
// into a mask frame that is drawn over a copy of the input.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkClearVideoFrame.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkMaskGenerator.h"
#include "engine/effects/geometry/EkMaskGeneratorContext.h"
#include "engine/render/api/XraContext.h"

// The output is first written once the storyboard has drawn the whole mask: settings, contexts and
// the mask frame are all obtained before that, and the input copy and the mask draw come last. A
// step that fails before the copy ends in fail(), which hands back the error it was given, so the
// caller still learns that no text was drawn.
EkResult CEkMaskGenerator::renderText(IEkVideoFrame* input, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, CEkMaskGeneratorContext* context,
                                      int32_t variant)
{
    // Every step that cannot be taken leaves the input as the output, so
    // that no frame is shown with whatever its texture held before.
    const auto fail = [&](const char* why, EkResult result) {
        EkCopyInputAfterFailure(why, info().name.constData(), input, output, resourceManager());
        return result;
    };
    SEkCountedHolder<IEkEffectSettings> values;
    values.object = textMaskSettings(settings);
    if (!values.object)
        return fail("Mask generator gets no settings of its storyboard!", EkErrUnexpected);
    if (!context)
        return fail("Mask generator renders a text mask only with its effect context!",
                    EkErrUnexpected);
    IEkEffectContext* storyboardContext = context->ensureStoryboardContext(m_storyboardEffect);
    if (!storyboardContext)
        return fail("Mask generator has no storyboard context!", EkErrUnexpected);
    // allocateMask() and drawMask() dereference the resource manager and pass on its common
    // programs with no test of their own, so this check has to stay ahead of both.
    if (!CXraContext::GetCurrentContext() || !resourceManager() ||
        !resourceManager()->GetCommonGpuPrograms())
        return fail("Mask generator has no render context or common programs!", EkErrUnexpected);
    SEkCountedHolder<IEkVideoFrame> mask;
    const EkResult allocated = allocateMask(output, &mask.object);
    if (EkFailed(allocated))
        return fail("Mask generator could not allocate its mask frame!", allocated);

    // The storyboard is given the effect's own current, start and end time; without this its
    // settings would not follow the time of the frame being rendered.
    int64_t time = 0, start = 0, end = 0;
    settings->GetTimes(&time, &start, &end);
    values.object->SetTimes(time, start, end);
    const EkResult rendered =
        m_storyboardEffect->Render(&input, 1, mask.object, values.object, storyboardContext, 0);
    if (EkFailed(rendered))
        return fail("Mask generator's storyboard could not render the text mask!", rendered);
    // The copy must precede drawMask(), whose pass keeps what the target holds; made afterwards,
    // it would cover the text.
    const EkResult copied = EkCopyGpuVideoFrame(input, output, resourceManager());
    // This failure does not go through fail(), which would only try the same copy of the input
    // again.
    if (EkFailed(copied)) {
        ekCritical("Mask generator could not copy its input! result=0x%x", uint32_t(copied));
        return copied;
    }
    return drawMask(mask.object, output, variant);
}

// Gives the mask the output's pixel format, position, aspect ratio, proxy scale and rotation. When
// clearing fails, *mask is already set although an error is returned, so the caller has to own the
// frame in either case.
EkResult CEkMaskGenerator::allocateMask(IEkVideoFrame* output, IEkVideoFrame** mask)
{
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = resourceManager()->GetGpuVideoFrameAllocator(&allocator.object);
    // A success that brings no allocator is turned into an error, so that the call further down
    // never goes through a null pointer.
    if (EkSucceeded(result) && !allocator.object)
        result = EkErrUnexpected;
    if (EkFailed(result))
        return result;
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1}, proxyScale{1, 1};
    output->GetImagePosition(&rect);
    output->GetPixelAspectRatio(&pixelAspectRatio);
    output->GetProxyScale(&proxyScale);
    result = allocator.object->AllocateVideoFrame(output->GetPixelFormat(), rect, pixelAspectRatio,
                                                  proxyScale, output->GetDisplayRotation(), mask);
    if (EkSucceeded(result) && !*mask)
        result = EkErrUnexpected;
    // A pooled frame holds an earlier picture until the storyboard draws.
    if (EkSucceeded(result))
        result = EkClearVideoFrame(*mask);
    return result;
}

// Draws the mask's texture as one quad into the output. The same variant picks the pipeline and
// the quad, so the two must be changed together.
EkResult CEkMaskGenerator::drawMask(IEkVideoFrame* mask, IEkVideoFrame* output, int32_t variant)
{
    CXraTexture* texture = mask->GetTexture();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_textMaskProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture, m_sampler.Get())};
    pass.vertices = EkStandardQuad(resourceManager()->GetCommonGpuPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The target already holds the input's picture; any load action that discards it would leave
    // the text without its background.
    pass.loadAction = XraLoadKeep;
    const EkResult drawn = EkRunGpuEffectPass(pass);
    if (EkFailed(drawn))
        ekCritical("Mask generator could not draw its text mask! result=0x%x", uint32_t(drawn));
    return drawn;
}
