/*
 * Defines the avatar's parameters and draws each frame by handing a scene to an embedded
 * storyboard effect, which InitRenderer must have fetched first. On preloading, the context reads
 * the file parameters and builds the scene text, and the storyboard then loads it. On rendering,
 * the frame's values are gathered into one info struct, a frame to draw over is chosen and
 * renderAvatar passes both to the storyboard. Both paths build their settings in sceneSettings and
 * use the context's preload context, so what was preloaded serves the drawing.
 */
#include "engine/effects/beauty/avatar/EkCustomAvatar.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarAlignmentInfo.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarFrameInfo.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"

#include <limits>

void CEkCustomAvatarDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    // Every id other than the alignment one yields null, so the caller's pointer is written in
    // either case.
    if (data)
        *data = id == ParamAlignmentInfo ? new CEkCustomAvatarAlignmentInfo() : nullptr;
}

EkResult CEkCustomAvatarDesc::createEffectContext(IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = new CEkCustomAvatarContext(this);
    return EkOk;
}

// The ids here must agree with partParam and materialParam of the context, which compute the same
// numbers on their own.
void CEkCustomAvatarDesc::defineParameters()
{
    // Model files: face, body, hair, hat, glasses, eyeshadow, eyeliner,
    // eyebrow, blusher, lip, mustache, background.
    defineStringParam(ParamModelFile, EkFxStringFile, CEkString());
    defineStringParam(ParamModelFile + 50, EkFxStringFile, CEkString());
    // The loops fill neighbouring id ranges: models 200 to 1100, materials 1200 to 2100, colours
    // 2200 to 3000, shape floats 3100 to 3300 and option types 3400 to 3600. One more turn of a
    // loop would run into the next range.
    for (int32_t slot = 0; slot < 10; ++slot)
        defineStringParam(200 + 100 * slot, EkFxStringFile, CEkString());
    for (int32_t slot = 0; slot < 10; ++slot)
        defineStringParam(ParamMaterialFile + 100 * slot, EkFxStringFile, CEkString());
    // Alpha 0 is the unset state: EkCollectAvatarMaterialColors skips such a group, so by default
    // nothing is recoloured.
    for (int32_t group = 0; group < 9; ++group)
        defineColorParam(ParamMaterialColor + 100 * group, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    for (int32_t shape = 0; shape < 3; ++shape)
        defineFloatParam(ParamNoseBridgeHeight + 100 * shape, 0.0, -1.0, 1.0);
    for (int32_t type = 0; type < 3; ++type)
        defineIntParam(ParamEyeType + 100 * type, 0, 0, 1000000);
    defineIntParam(ParamFaceIndex, -1, -1, 10000);
    defineFloatParam(ParamFieldOfView, 20.4079, 1.0, 175.0);
    defineObjectParam(ParamExpressionWeights, nullptr);
    defineBooleanParam(ParamFaceTracking, false);
    defineBooleanParam(ParamBodyFixed, false);
    defineBooleanParam(ParamTransparent, false);
    defineIntParam(ParamOrientation, 0, 0, 3);
    defineFloatArrayParam(ParamFacePose);
}

namespace {

using Desc = CEkCustomAvatarDesc;
using Storyboard = CEkStoryboard3DDesc;

constexpr const char* kStoryboard = "storyboard3d";

// Settings of the storyboard with the scene of the context, or null.
IEkEffectSettings* sceneSettings(IEkVideoEffect* storyboard, CEkCustomAvatarContext* context)
{
    IEkEffectSettings* settings = nullptr;
    // On success the caller owns the returned settings and must release them. The context must
    // have been updated before, since its scene text and material info are read here.
    if (!storyboard || EkFailed(storyboard->CreateSettings(&settings)) || !settings)
        return nullptr;
    settings->SetStringVal(Storyboard::ParamDescriptionString,
                           CEkString::fromUtf8(context->sceneDescription().constData()));
    settings->SetArbDataVal(Storyboard::ParamMaterialInfo, context->materialInfo());
    settings->SetBooleanVal(Storyboard::ParamAbsoluteResourcePath, true);
    settings->SetBooleanVal(Storyboard::ParamClearCacheOnLoad, false);
    return settings;
}

} // namespace

CEkCustomAvatar::CEkCustomAvatar()
    : m_parts(std::make_shared<EkCustomAvatarPartRegistry>()),
      m_materials(std::make_shared<EkCustomAvatarMaterialRegistry>())
{
}

CEkCustomAvatar::~CEkCustomAvatar()
{
    if (m_storyboard)
        m_storyboard->Release();
}

bool CEkCustomAvatar::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                 IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // The face model alone decides: without it the first input passes through unchanged, even when
    // a body or hair file is set.
    if (!settings->GetStringVal(Desc::ParamModelFile).isEmpty())
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkCustomAvatar::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    // A repeated initialization gives the earlier reference back before the pointer is
    // overwritten; otherwise it would leak.
    if (m_storyboard)
        m_storyboard->Release();
    m_storyboard = nullptr;
    GetDependentEffect(CEkByteArray(kStoryboard), &m_storyboard);
    // Success is judged by the pointer, which was set to null just before the request.
    return m_storyboard ? EkOk : EkErrUnexpected;
}

void CEkCustomAvatar::releaseRenderer()
{
    if (m_storyboard)
        m_storyboard->Release();
    // The null keeps the destructor and a later InitRenderer from releasing the same reference
    // again.
    m_storyboard = nullptr;
}

void CEkCustomAvatar::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                       const SEkEffectOutputSpec* outputSpec, bool option)
{
    CEkCustomAvatarContext* avatar = dynamic_cast<CEkCustomAvatarContext*>(context);
    if (!avatar || !settings || !m_storyboard)
        return;
    // The package comes first because the context merges its light and camera into the scene text.
    // The settings come last because they copy that finished text out of the context.
    m_package.load();
    avatar->updateFromSettings(this, settings);
    if (IEkEffectSettings* values = sceneSettings(m_storyboard, avatar)) {
        m_storyboard->PreloadResources(avatar->preloadContext(), values, outputSpec, option);
        values->Release();
    }
}

EkResult CEkCustomAvatar::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                       IEkEffectSettings* settings, IEkEffectContext* context,
                                       int32_t)
{
    // Loaded here too, as preloadResources may not have run or may have returned before its own
    // load.
    m_package.load();
    auto* avatar = dynamic_cast<CEkCustomAvatarContext*>(context);
    // A context of another effect holds nothing to draw.
    if (!avatar) {
        EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
        return EkOk;
    }
    SEkCustomAvatarFrameInfo info;
    // Fills the info that both following steps read, so it has to run before them.
    collectFrameInfo(output, settings, avatar, &info);
    if (IEkVideoFrame* source = prepareSourceFrame(inputs[0], output, info)) {
        renderAvatar(source, output, info);
        // Balances the one reference prepareSourceFrame returns, whether that is the input itself
        // or a work frame.
        source->Release();
    }
    return EkOk;
}

IEkVideoFrame* CEkCustomAvatar::prepareSourceFrame(IEkVideoFrame* input, IEkVideoFrame* output,
                                                   const SEkCustomAvatarFrameInfo& info)
{
    // The last slot, 11, is the background model. One that contains objects takes precedence over
    // the background colour.
    const SEkCustomAvatarPart* background =
        info.context->part(CEkCustomAvatarContext::kPartSlots - 1);
    const bool backgroundModel = background && !background->description.objects.empty();
    SEkColor clear{0.0f, 0.0f, 0.0f, 0.0f};
    // A background alpha of 0.005 counts as no colour here. Without a usable colour the input
    // itself is drawn over, unless transparency is asked for; then a work frame cleared to zero is
    // used.
    if (backgroundModel || !(info.background[3] > 0.01f)) {
        if (!info.transparent) {
            // The added reference lets the caller release the input in the same way as an
            // allocated frame.
            input->AddRef();
            return input;
        }
    }
    else if (!info.transparent) {
        // The colour is premultiplied already; once is enough.
        clear = {info.background[0], info.background[1], info.background[2], info.background[3]};
    }
    // A half-float input keeps its precision in the work frame; every other format gets 8 bits per
    // channel.
    const int32_t format = input->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    IEkVideoFrame* frame = nullptr;
    CXraContext* render = CXraContext::GetCurrentContext();
    // The context is tested first, so no frame is allocated that could not be cleared.
    if (!render ||
        EkFailed(EkAllocateWorkFrame(resourceManager(), output, format, info.rect, &frame)) ||
        !frame)
        return nullptr;
    render->ClearTexture(frame->GetTexture(), clear, 0, 0, 0, 0, 0, 0);
    return frame;
}

void CEkCustomAvatar::renderAvatar(IEkVideoFrame* source, IEkVideoFrame* output,
                                   const SEkCustomAvatarFrameInfo& info)
{
    CEkCustomAvatarContext* context = info.context;
    // With tracking on and the body not fixed, the avatar follows a face, so a negative index
    // leaves nowhere to put it. Index 0 is a valid face. The copy shows the prepared source, which
    // may be a cleared frame instead of the input.
    if ((info.faceTracking && !info.bodyFixed && info.faceIndex < 0) ||
        context->sceneDescription().isEmpty()) {
        EkCopyGpuVideoFrame(source, output, resourceManager());
        return;
    }
    IEkEffectSettings* settings = sceneSettings(m_storyboard, context);
    if (!settings)
        return;
    settings->SetPosition3DVal(Storyboard::ParamCameraUp, info.up[0], info.up[1], info.up[2]);
    settings->SetBooleanVal(Storyboard::ParamDrawBackgroundImage, true);
    // A fixed body switches the face matrix mode off even while tracking is on.
    settings->SetBooleanVal(Storyboard::ParamFaceMatrixMode, info.faceTracking && !info.bodyFixed);
    settings->SetIntVal(Storyboard::ParamPhysicsInstance, info.faceIndex);
    settings->SetFloatVal(Storyboard::ParamFaceFovY, info.fieldOfView);
    settings->SetArbDataVal(Storyboard::ParamBoneOpInfo, info.boneOperations);
    settings->SetArbDataVal(Storyboard::ParamTextureInfo, info.materialColors);
    settings->SetTimes(info.effectTime, 0, std::numeric_limits<int64_t>::min());
    // The matrices and expression weights are set only with a face. A fixed body with index -1 is
    // still drawn, just without them. Both arrays must hold 16 floats, a 4x4 matrix.
    if (info.faceIndex >= 0) {
        settings->SetFloatArray(Storyboard::ParamFaceAdjustMatrix, info.alignment.constData(), 16);
        settings->SetFloatArray(Storyboard::ParamFacePoseMatrix, info.facePose.constData(), 16);
        settings->SetArbDataVal(Storyboard::ParamMorphingInfo, info.expressionWeights);
    }
    IEkVideoFrame* inputs[1] = {source};
    const EkResult result =
        m_storyboard->Render(inputs, 1, output, settings, context->preloadContext(), 0);
    // Released before the result is looked at, so success and failure both give the settings back.
    settings->Release();
    // A frame is always produced.
    if (EkFailed(result)) {
        ekCritical() << "Custom avatar could not draw its scene!";
        EkCopyGpuVideoFrame(source, output, resourceManager());
    }
}
