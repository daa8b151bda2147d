/*
 * Places one input frame over a background and can run up to two post animations on the result.
 * renderEffect draws the background, then the foreground, then each active post slot, with every
 * step reading the frame the previous one produced. A background kept in a frame of its own is
 * joined with the result at the end. The descriptor declares the parameters and creates the
 * context that renderEffect requires, while InitRenderer makes the buffers and records what the
 * device supports.
 */
#include "engine/effects/geometry/EkGpuPositioner.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkGpuPositionerContext.h"
#include "engine/effects/geometry/EkGpuPositionerFrames.h"
#include "engine/effects/geometry/EkMaskRegionParams.h"
#include "engine/render/api/XraContext.h"

#include <algorithm>

namespace {

using Param = CEkGpuPositionerDesc::Param;

// kMeshIndices refers to vertices 0 to 11, so each of the 12 vertices has 288 / 12 = 24 bytes.
constexpr int32_t kMeshVertexBytes = 288;
constexpr int32_t kGpuPositionerUniformBytes = 96;
// The frame, its four edges and its four corners.
constexpr uint16_t kMeshIndices[42] = {0, 1,  2, 1, 2, 3, 2, 0, 8, 0,  8, 4, 1,  0,
                                       6, 0,  6, 5, 1, 3, 7, 3, 7, 11, 2, 9, 3,  9,
                                       3, 10, 0, 4, 5, 1, 6, 7, 2, 8,  9, 3, 10, 11};

} // namespace

CEkGpuPositionerDesc::CEkGpuPositionerDesc(const char* name)
    : CEkDependentEffectsDescriptor(name, {"fast blur", "gpu_resizer", "gpu_compositor",
                                           "storyboard", "storyboard3d", "shape mask"})
{
}

void CEkGpuPositionerDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    EkCreateMaskRegionInfoFor(id, ParamMaskRegionInfo, data);
}

// renderEffect accepts only this context type, so the two have to change together.
EkResult CEkGpuPositionerDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkGpuPositionerContext(this);
    return EkOk;
}

void CEkGpuPositionerDesc::defineParameters()
{
    defineMenuParam(ParamFillMode, 1, 3);
    defineFloatParam(ParamPanValue, 0.0, -1.0, 1.0);
    defineFloatParam(ParamScanValue, 0.0, -1.0, 1.0);
    // Scale is neutral at 1, unlike the offsets and the rotation, which are neutral at 0. The
    // range includes zero and negative factors.
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamRotation, 0.0, -3600000.0, 3600000.0);
    for (const int32_t id : {ParamAnchorX, ParamAnchorY, ParamTransX, ParamTransY})
        defineFloatParam(id, 0.0, -100000.0, 100000.0);
    defineBooleanParam(ParamMultiSample, false);
    defineFloatParam(ParamOpacity, 1.0, 0.0, 1.0);
    defineMenuParam(ParamWrapMode, 0, 3);
    for (const int32_t id : {ParamRegionLeft, ParamRegionTop, ParamRegionRight, ParamRegionBottom})
        defineFloatParam(id, 0.0, -1.0, 1.0);
    defineColorParam(ParamBackgroundColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineMenuParam(ParamBackgroundMode, 0, 3);
    defineFloatParam(ParamBackgroundBlurRadius, 0.0, 0.0, 64.0);
    defineBooleanParam(ParamBackgroundRotation, false);
    defineStringParam(ParamBackgroundImage, EkFxStringId, CEkString());
    defineFloatParam(ParamBackgroundImagePan, 0.0, -1.0, 1.0);
    defineStringParam(ParamResourceDir, EkFxStringFile, CEkString());
    // Two windows of two slots each: a clip animation and a post animation.
    const int32_t slots[][4] = {
        {ParamPackageId, ParamDescriptionFile, ParamDescriptionString, ParamIsStoryboard3D},
        {ParamPostPackageId, ParamPostDescriptionFile, ParamPostDescriptionString,
         ParamIsPostStoryboard3D},
        {ParamPackage2Id, ParamPackage2DescriptionFile, ParamPackage2DescriptionString,
         ParamPackage2IsStoryboard3D},
        {ParamPostPackage2Id, ParamPostPackage2DescriptionFile, ParamPostPackage2DescriptionString,
         ParamPackage2IsPostStoryboard3D},
    };
    const int32_t windows[][2] = {{ParamPackageEffectIn, ParamPackageEffectOut},
                                  {ParamPackage2EffectIn, ParamPackage2EffectOut}};
    // Window 0 takes rows 0 and 1 of the slot table, window 1 takes rows 2 and 3. The columns are
    // read by position (id, file, string, flag), so a new row must keep that order or its
    // parameters get the wrong type.
    for (int window = 0; window < 2; ++window) {
        for (int slot = 2 * window; slot < 2 * window + 2; ++slot) {
            defineStringParam(slots[slot][0], EkFxStringId, CEkString());
            defineStringParam(slots[slot][1], EkFxStringFile, CEkString());
            defineStringParam(slots[slot][2], EkFxStringFile, CEkString());
            defineBooleanParam(slots[slot][3], false);
        }
        for (const int32_t id : windows[window])
            defineFloatParam(id, 0.0, 0.0, 2147483647.0);
    }
    defineObjectParam(ParamMaskRegionInfo, nullptr);
    defineFloatParam(ParamMaskFeatherWidth, 0.0, 0.0, 1000.0);
    defineBooleanParam(ParamMaskInverseRegion, false);
    defineStringParam(ParamMaskCoordinateSystem, EkFxStringOther, CEkString("ndc"));
}

CEkGpuPositioner::CEkGpuPositioner()
{
    // The table makes 14 triangles: 2 for the frame, 8 for the edges and 4 for the corners, 14 * 3
    // = 42 indices. InitRenderer sizes and fills the index buffer from this member.
    std::copy(std::begin(kMeshIndices), std::end(kMeshIndices), m_indices);
}

EkResult CEkGpuPositioner::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms();
    if (!context || !programs)
        return EkErrUnexpected;
    m_meshVertices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateRare, kMeshVertexBytes));
    m_meshIndices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferIndex, XraBufferUpdateRare, int32_t(sizeof(m_indices))));
    m_uniforms = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(
        XraBufferUniform, XraBufferUpdateDynamic, kGpuPositionerUniformBytes));
    if (!m_meshVertices || !m_meshIndices || !m_uniforms)
        return EkErrGpuResource;
    // The indices are the same for every frame, so they are uploaded once here, whereas the vertex
    // buffer is only created.
    m_meshIndices->UploadData(0, m_indices, int32_t(sizeof(m_indices)));
    // The commit is made only when the context is idle; in any other state the upload is left to
    // the work already under way.
    if (context->GetState() == EXraContextState::Idle)
        context->CommitBufferUploads();
    const CEkCommonGpuPrograms::SDrawEntry& plain = programs->drawTexture2D(0);
    // These buffers come from the common plain-draw entry and are shared with it, so
    // releaseRenderer gives up a reference to them and nothing more.
    m_plainVertices = plain.vertices;
    m_plainUniforms = plain.uniforms;
    m_samplers[NearestClamp] = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_samplers[LinearClamp] = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_npotSupported = context->IsFeatureSupported(XraFeatureNpotMipmaps);
    m_multisampleSupported = context->IsFeatureSupported(XraFeatureMultisampling);
    m_resolveFromLarger = context->IsFeatureSupported(XraFeatureResolveToAnySize);
    // Without multisampling the two members below are not set, so code that reads them has to
    // check m_multisampleSupported first.
    if (!m_multisampleSupported)
        return EkOk;
    m_multisampleToTexture = context->IsFeatureSupported(XraFeatureMultisampledRenderToTexture);
    // The device limit is capped at 8: a limit of 16 gives 8 and a limit of 4 gives 4.
    m_sampleCount = std::min(context->GetLimit(XraLimitMaxSamples), 8);
    return EkOk;
}

// The feature flags and m_indices are kept: InitRenderer asks for the flags again and needs the
// indices for its upload.
void CEkGpuPositioner::releaseRenderer()
{
    m_programs.clear();
    m_plainPrograms.clear();
    m_meshVertices.Reset();
    m_meshIndices.Reset();
    m_uniforms.Reset();
    m_plainVertices.Reset();
    m_plainUniforms.Reset();
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_multisampleBuffer.Reset();
}

EkResult CEkGpuPositioner::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings* settings, IEkEffectContext* context,
                                        int32_t)
{
    // The cast gives null for a null context as well as for one of another type, so both are
    // refused here.
    auto* positionerContext = dynamic_cast<CEkGpuPositionerContext*>(context);
    if (!positionerContext)
        return EkErrUnexpected;
    IEkVideoFrame* input = inputs[0];
    // Slots 2 and 4 are the post animations, held at index 0 and 1; the loop below gets back to
    // the index with slot / 2 - 1. Only the yes or no is needed here, hence the null arguments.
    const bool postSlots[2] = {isSlotActive(settings, 2, nullptr, nullptr, nullptr),
                               isSlotActive(settings, 4, nullptr, nullptr, nullptr)};
    const bool post = postSlots[0] || postSlots[1];
    // Keeps the intermediate frames until this method returns, because background and result may
    // point to them.
    CFrames frames;

    // Without a post animation the background goes straight into the output.
    IEkVideoFrame* background = nullptr;
    bool backgroundDrawn = false;
    if (EkFailed(drawBackground(input, output, settings, positionerContext, post, frames,
                                &background, &backgroundDrawn))) {
        ekCritical("Draw background failed!");
        // A failed background does not end the render. Both values are reset, so drawForeground is
        // told that nothing was drawn and the composite at the end is skipped.
        background = nullptr;
        backgroundDrawn = false;
    }
    IEkVideoFrame* result = nullptr;
    EkResult status = drawForeground(input, output, settings, positionerContext, post,
                                     backgroundDrawn, frames, &result);
    if (EkFailed(status)) {
        ekCritical("Draw foreground failed!");
        return status;
    }
    const uint32_t wrap = settings->GetMenuVal(Param::ParamWrapMode);
    for (const int32_t slot : {2, 4}) {
        if (!postSlots[slot / 2 - 1])
            continue;
        IEkVideoFrame* target = output;
        // A slot may write the output only if nothing follows it. With both slots active and no
        // separate background, slot 2 goes to a temporary frame and slot 4 to the output; with a
        // separate background, both go to temporaries.
        if (background || (slot == 2 && postSlots[1])) {
            // The temporary takes the pixel format of the picture so far, which need not be the
            // output's.
            status = allocateFrame(output, result->GetPixelFormat(), &target);
            if (EkFailed(status)) {
                ekCritical("alloc video frame error!");
                return status;
            }
            // Handed over at once, so that an early return below does not lose the frame.
            frames.keep(target);
        }
        // Clamping is requested only from the slot that writes the output itself; one that draws
        // into a temporary gets false.
        status = renderSlot(result, target, settings, positionerContext,
                            target == output && wrap == CEkGpuPositionerDesc::WrapClamp, slot);
        if (EkFailed(status)) {
            ekCritical("Render storyborad failed!");
            return status;
        }
        // The next slot, or the composite, reads what this one drew.
        result = target;
    }
    // Null when the background went straight into the output or could not be drawn; the last step
    // has then written the output already.
    if (background) {
        status = composite(background, result, output);
        if (EkFailed(status)) {
            ekCritical("RenderCompositor failed!");
            return status;
        }
    }
    return EkOk;
}
