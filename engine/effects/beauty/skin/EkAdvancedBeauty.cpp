/*
 * Smooths a face and corrects its eyes and teeth by running dependent effects and blending their
 * results back through region masks. plan() reads the settings into smoothing weights and table
 * stages, and renderPasses() decides from them which steps run and which frame each one reads and
 * writes. Smoothing comes first and the tables work on its result. The masks for smoothing are
 * summed with this class's own additive program. A smoothing or table step that fails copies its
 * source to its target, so later steps can still run, and the first error is the one returned.
 */
#include "engine/effects/beauty/skin/EkAdvancedBeauty.h"

#include "engine/effects/beauty/skin/EkDependentRender.h"
#include "engine/effects/beauty/skin/EkNeatEffect.h"
#include "engine/effects/beauty/skin/EkSkinObjectParam.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkLut.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/face/effects/EkHumanMaskEffect.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr const char* kNeat = "neat";
constexpr const char* kLut = "lut";
constexpr const char* kHumanMask = "human mask";

// Used by plan() when the settings give an empty path for the table.
constexpr const char* kEyesTable = ":/videoeffect/assets/brighten_eyes.xslut";
constexpr const char* kTeethTable = ":/videoeffect/assets/whiten_teeth.xslut";
// "human mask" region kinds of the two tables.
constexpr int32_t kEyesRegion = 3;
constexpr int32_t kTeethRegion = 5;

// NaN compares false and so counts as inactive, while infinity counts as active. renderPasses()
// therefore checks finite() before it asks for active steps.
bool active(float value)
{
    return std::fabs(value) > 1e-5f;
}

// Factors of one on both sides with addition give target plus source, which is what addMask()
// needs to accumulate masks.
SEkGpuProgramDesc maskSumProgram()
{
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", "CopyTexture2DCommon");
    desc.blend = EkBlendState(XraBlendOne, XraBlendOne, XraBlendAdd);
    return desc;
}

// A step that cannot draw leaves its source in its target, so that the next
// step never reads an unwritten frame.
EkResult keepSource(IEkVideoFrame* source, IEkVideoFrame* target,
                    IEkVideoEffectResourceManager* manager, EkResult why)
{
    // The copy's own result is dropped so that the caller sees the reason for the failure.
    EkCopyGpuVideoFrame(source, target, manager);
    return why;
}

} // namespace

void CEkAdvancedBeautyDesc::defineParameters()
{
    defineObjectParam(ParamFace, nullptr);
    // Only the whole-face intensity starts above zero, so default settings smooth the face and
    // leave the other corrections off.
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
    for (const int32_t id : {ParamRemoveDarkCircles, ParamRemoveNasolabialFolds, ParamBrightenEyes})
        defineFloatParam(id, 0.0, 0.0, 1.0);
    defineStringParam(ParamBrightenEyesLutFile, EkFxStringFile, CEkString());
    defineFloatParam(ParamWhitenTeeth, 0.0, 0.0, 1.0);
    defineStringParam(ParamWhitenTeethLutFile, EkFxStringFile, CEkString());
}

bool SEkAdvancedBeautyPlan::smoothing() const
{
    return std::any_of(weights.begin(), weights.end(), active);
}

bool SEkAdvancedBeautyPlan::anyTable() const
{
    return active(tables[0].strength) || active(tables[1].strength);
}

// Rejects infinities as well as NaN.
bool SEkAdvancedBeautyPlan::finite() const
{
    return std::all_of(weights.begin(), weights.end(), [](float w) { return std::isfinite(w); }) &&
           std::isfinite(tables[0].strength) && std::isfinite(tables[1].strength);
}

// One render's frames and values.
struct CEkAdvancedBeauty::SRender {
    // The output and face pointers are borrowed and are valid only during the renderPasses() call
    // that fills them.
    IEkVideoFrame* output = nullptr;
    SEkImagePosition half = {};
    CEkHumanMaskLandmarks* face = nullptr;
    SEkAdvancedBeautyPlan plan;
};

CEkAdvancedBeauty::CEkAdvancedBeauty() : CEkGpuPatternEffect({}), m_maskSumProgram(maskSumProgram())
{
}

SEkAdvancedBeautyPlan CEkAdvancedBeauty::plan(IEkEffectSettings* settings)
{
    using Desc = CEkAdvancedBeautyDesc;
    SEkAdvancedBeautyPlan plan;
    // The order must match kSmoothingRegions, because regionMask() uses one index for both the
    // weight and its region.
    const int32_t weightIds[3] = {Desc::ParamIntensity, Desc::ParamRemoveDarkCircles,
                                  Desc::ParamRemoveNasolabialFolds};
    // A parameter at its maximum of 1 gives a weight of 0.8, and 0.5 gives 0.4. The table
    // strengths below are taken unscaled.
    for (size_t i = 0; i < 3; ++i)
        plan.weights[i] = 0.8f * floatValue(settings, weightIds[i]);
    const auto table = [&](int32_t strengthId, int32_t region, int32_t pathId,
                           const char* bundled) {
        const CEkString path = settings->GetStringVal(pathId);
        return SEkAdvancedBeautyPlan::STableStage{floatValue(settings, strengthId), region,
                                                  path.isEmpty() ? CEkString(bundled) : path};
    };
    plan.tables = {
        table(Desc::ParamBrightenEyes, kEyesRegion, Desc::ParamBrightenEyesLutFile, kEyesTable),
        table(Desc::ParamWhitenTeeth, kTeethRegion, Desc::ParamWhitenTeethLutFile, kTeethTable)};
    return plan;
}

bool CEkAdvancedBeauty::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                   IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    using Desc = CEkAdvancedBeautyDesc;
    // All five strengths are listed, since any one of them alone can change the picture. A missing
    // face is not looked at here; renderPasses() handles it by copying the input.
    return identityWhenZero(settings,
                            {Desc::ParamIntensity, Desc::ParamRemoveDarkCircles,
                             Desc::ParamRemoveNasolabialFolds, Desc::ParamBrightenEyes,
                             Desc::ParamWhitenTeeth},
                            inputIndex);
}

EkResult CEkAdvancedBeauty::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    // Checked once here, since a missing dependent would otherwise make every step that uses it
    // fail during rendering.
    if (!m_nearestSampler ||
        !EkHasDependentEffects(*this, {kNeat, kLut, kHumanMask, kBlendWithMaskEffect}))
        return EkErrUnexpected;
    // The allocator is fetched only to learn whether there is one; the holder lets go of it on
    // return.
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    return resourceManager() ? resourceManager()->GetGpuVideoFrameAllocator(&allocator.object)
                             : EkErrNullPointer;
}

void CEkAdvancedBeauty::releaseOwnObjects()
{
    // The base constructor was given an empty program list, so this program is released here.
    m_maskSumProgram.release();
    m_nearestSampler.Reset();
}

EkResult CEkAdvancedBeauty::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                         IEkEffectSettings* settings, int32_t)
{
    IEkVideoFrame* input = inputs[0];
    SRender render;
    render.output = output;
    render.plan = plan(settings);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The lower bound keeps a mask from having no pixels: an output of 1 by 7 gives masks of 1 by
    // 3.
    render.half = {std::max(1, rect.width / 2), std::max(1, rect.height / 2), 0, 0};
    if (!render.plan.finite())
        return copyInputAfterFailure("Advanced beauty has a parameter that is not a number!", input,
                                     output);
    // Must stay in scope for the whole method, because render.face points to what it holds.
    const CEkSkinObjectParam<CEkHumanMaskLandmarks> face(settings,
                                                         CEkAdvancedBeautyDesc::ParamFace);
    render.face = face.get();
    // Region masks are 8-bit whatever the output, so their sum saturates at 1.
    const bool smoothing = render.plan.smoothing(), tables = render.plan.anyTable();
    // No face or nothing to do is not an error: the input is copied and the result is that of the
    // copy. A mask program that cannot be built ends the same way. Variant 0 is the one addMask()
    // draws with.
    if (!render.face || !m_maskSumProgram.build(0) || (!smoothing && !tables))
        return EkCopyGpuVideoFrame(input, output, resourceManager());

    IEkVideoFrame* source = input;
    EkResult result = EkOk;
    SEkCountedHolder<IEkVideoFrame> smoothed;
    if (smoothing) {
        // Smoothing writes straight to the output unless a table follows. The tables must read the
        // smoothed picture while they write the output, so it then goes to a frame of its own.
        IEkVideoFrame* target = output;
        if (tables) {
            const EkResult allocated =
                EkAllocateWorkFrameLike(resourceManager(), output, &smoothed.object);
            if (EkFailed(allocated))
                return keepSource(input, output, resourceManager(), allocated);
            target = smoothed.object;
        }
        result = smooth(render, source, target);
        // Correct even after a failure, because smooth() has then copied its source into the
        // target.
        source = target;
    }
    if (tables) {
        const EkResult tabled = tableChain(render, source, output);
        // An error from smoothing takes precedence over whatever the tables return.
        if (EkSucceeded(result))
            result = tabled;
    }
    return result;
}

// Smooths the whole source into a work frame, then blends that frame over the source where the
// region mask allows it.
EkResult CEkAdvancedBeauty::smooth(const SRender& render, IEkVideoFrame* source,
                                   IEkVideoFrame* target)
{
    SEkCountedHolder<IEkVideoFrame> neat, mask;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), render.output, &neat.object);
    if (EkSucceeded(result))
        result =
            EkRenderDependentEffect(*this, kNeat, {source}, neat.object, [](IEkEffectSettings* v) {
                // These values are fixed; the user's strengths act only through the weights of the
                // mask.
                v->SetFloatVal(CEkNeatEffectDesc::ParamIntensity, 1.0);
                v->SetFloatVal(CEkNeatEffectDesc::ParamDetailsIntensity, 0.3);
                v->SetFloatVal(CEkNeatEffectDesc::ParamBlurThresh, 0.4);
                v->SetFloatVal(CEkNeatEffectDesc::ParamBlurRadius, 0.6);
            });
    if (EkSucceeded(result))
        result = regionMask(render, source, &mask.object);
    if (EkSucceeded(result))
        result =
            EkRenderDependentEffect(*this, kBlendWithMaskEffect, {source, neat.object, mask.object},
                                    target, [](IEkEffectSettings*) {});
    return EkFailed(result) ? keepSource(source, target, resourceManager(), result) : EkOk;
}

// Draws one mask for each active weight and adds them all into the first. On success the caller
// owns the reference returned in mask; on failure mask is left untouched.
EkResult CEkAdvancedBeauty::regionMask(const SRender& render, IEkVideoFrame* source,
                                       IEkVideoFrame** mask)
{
    std::vector<IEkVideoFrame*> masks;
    EkResult result = EkOk;
    for (size_t i = 0; i < render.plan.weights.size() && EkSucceeded(result); ++i) {
        if (!active(render.plan.weights[i]))
            continue;
        IEkVideoFrame* drawn = nullptr;
        result = drawMask(render, source, SEkAdvancedBeautyPlan::kSmoothingRegions[i],
                          &render.plan.weights[i], &drawn);
        // drawMask() sets the pointer only on success, so the list holds nothing but drawn masks,
        // each with a reference to release.
        if (drawn)
            masks.push_back(drawn);
    }
    // With a single mask nothing is added; with three, the second and third are added to the
    // first.
    for (size_t i = 1; i < masks.size() && EkSucceeded(result); ++i)
        result = addMask(masks[0], masks[i]);
    // Runs after a failed addition too, or the further masks would leak.
    for (size_t i = 1; i < masks.size(); ++i)
        masks[i]->Release();
    // Must come before masks[0] is touched. Without an earlier error it means that no weight was
    // active, which renderPasses() rules out by calling smooth() only when one is.
    if (masks.empty())
        return EkFailed(result) ? result : EkErrUnexpected;
    if (EkFailed(result)) {
        masks[0]->Release();
        return result;
    }
    *mask = masks[0];
    return EkOk;
}

EkResult CEkAdvancedBeauty::drawMask(const SRender& render, IEkVideoFrame* source,
                                     int32_t regionKind, const float* factor, IEkVideoFrame** mask)
{
    using Mask = CEkHumanMaskEffectDesc;
    SEkCountedHolder<IEkVideoFrame> drawn;
    EkResult result = EkAllocateWorkFrame(resourceManager(), render.output, EK_PIXFMT_TEXTURE_RGBA8,
                                          render.half, &drawn.object);
    if (EkSucceeded(result))
        result = EkRenderDependentEffect(
            *this, kHumanMask, {source}, drawn.object, [&](IEkEffectSettings* v) {
                v->SetMenuVal(Mask::ParamRegionType, uint32_t(regionKind));
                v->SetArbDataVal(Mask::ParamLandmarks, render.face);
                // The table stages pass null and keep the effect's default factor, because their
                // strength already goes into the table effect.
                if (factor)
                    v->SetFloatVal(Mask::ParamMaskFactor, *factor);
            });
    // take() hands the holder's reference to the caller; on failure the holder releases the frame
    // itself.
    if (EkSucceeded(result))
        *mask = drawn.take();
    return result;
}

EkResult CEkAdvancedBeauty::addMask(IEkVideoFrame* sum, IEkVideoFrame* further)
{
    SEkImagePosition rect;
    sum->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_maskSumProgram.pipeline(0);
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(
        0, XraStageFragmentBit, further->GetTexture(), m_nearestSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), 0, further->GetTexture());
    pass.target = sum->GetTexture();
    // The target's content has to be kept, or blending would not add to the masks already summed
    // there.
    pass.loadAction = XraLoadKeep;
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkAdvancedBeauty::tableChain(const SRender& render, IEkVideoFrame* source,
                                       IEkVideoFrame* output)
{
    // Needs at least one active table, as stages[0] is read unconditionally; renderPasses() calls
    // this only when anyTable() is true.
    std::vector<const SEkAdvancedBeautyPlan::STableStage*> stages;
    for (const SEkAdvancedBeautyPlan::STableStage& stage : render.plan.tables)
        if (active(stage.strength))
            stages.push_back(&stage);
    if (stages.size() == 1)
        return tableStage(render, *stages[0], source, output);
    SEkCountedHolder<IEkVideoFrame> between;
    const EkResult allocated = EkAllocateWorkFrameLike(resourceManager(), output, &between.object);
    if (EkFailed(allocated))
        return keepSource(source, output, resourceManager(), allocated);
    // If the first stage fails, the frame between holds a copy of the source, so the second stage
    // can still do its work.
    const EkResult first = tableStage(render, *stages[0], source, between.object);
    const EkResult second = tableStage(render, *stages[1], between.object, output);
    return EkFailed(first) ? first : second;
}

// Applies the table to the whole frame at the stage's strength, then uses the region mask to let
// the result through only at the eyes or teeth.
EkResult CEkAdvancedBeauty::tableStage(const SRender& render,
                                       const SEkAdvancedBeautyPlan::STableStage& stage,
                                       IEkVideoFrame* source, IEkVideoFrame* target)
{
    SEkCountedHolder<IEkVideoFrame> graded, mask;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), render.output, &graded.object);
    if (EkSucceeded(result))
        result = EkRenderDependentEffect(
            *this, kLut, {source}, graded.object, [&](IEkEffectSettings* v) {
                v->SetStringVal(CEkLutDesc::ParamDataFilePath, stage.path);
                v->SetFloatVal(CEkLutDesc::ParamIntensity, stage.strength);
            });
    if (EkSucceeded(result))
        result = drawMask(render, source, stage.regionKind, nullptr, &mask.object);
    if (EkSucceeded(result))
        result = EkRenderDependentEffect(*this, kBlendWithMaskEffect,
                                         {source, graded.object, mask.object}, target,
                                         [](IEkEffectSettings*) {});
    return EkFailed(result) ? keepSource(source, target, resourceManager(), result) : EkOk;
}
