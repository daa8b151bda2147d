/*
 * Takes one effect render from raw inputs to an output frame. SRenderCall::begin checks the input
 * count, finds the manager and asks whether an input can stand as the result. If none can,
 * CEffectRender::prepare settles the output's geometry, sends the inputs through the geometry pass
 * and then the format pass, and asks for the output format; render then draws into a new frame or
 * the caller's. Both passes run on mapInputs, which gives each output a reference of its own, so
 * the frames between the passes can be released as soon as the second one is done.
 */
#include "engine/effects/framework/EkRenderVideoEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkClearVideoFrame.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Entries are nulled as they are released, so releasing the same array twice is harmless and a
// failed pass leaves its caller an array of nulls.
void releaseFrames(IEkVideoFrame** frames, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (frames[i])
            frames[i]->Release();
        frames[i] = nullptr;
    }
}

// Up to kEkMaxEffectInputs frames; the first `count` entries hold a
// reference (or null). Only those are touched: a render that hands an input
// back never fills the list.
struct SFrameList {
    IEkVideoFrame* frames[kEkMaxEffectInputs];
    uint32_t count = 0;
    ~SFrameList() { releaseFrames(frames, count); }
};

// What one render is asked: the effect, its inputs and arguments, and the
// effect's manager (the caller's, or one asked for here and held until the
// call ends).
struct SRenderCall {
    SRenderCall(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                IEkEffectSettings* settings, IEkEffectContext* context, int32_t renderMode,
                IEkVideoEffectResourceManager* manager)
        : effect(effect), inputs(inputs), count(count), settings(settings), context(context),
          renderMode(renderMode), manager(manager)
    {
    }
    // The destructor releases a manager that was asked for here; a copy would carry managerHeld
    // along and release the same reference twice.
    SRenderCall(const SRenderCall&) = delete;
    SRenderCall& operator=(const SRenderCall&) = delete;
    ~SRenderCall()
    {
        if (managerHeld)
            manager->Release();
    }

    // The input count checked before anything is touched, then the manager;
    // `identity` is the index of the input the effect hands back (a frame,
    // not a null entry), or -1. Nothing more is made for an effect that hands
    // an input back.
    EkResult begin(int32_t* identity)
    {
        *identity = -1;
        // The limit guards the fixed arrays of kEkMaxEffectInputs entries that the passes fill
        // later: 32 inputs are accepted, 33 are refused.
        if (count > kEkMaxEffectInputs)
            return EkErrInvalidArg;
        if (!manager) {
            effect->GetResourceManager(&manager);
            managerHeld = manager != nullptr;
        }
        if (!manager) {
            SEkEffectInfo info;
            effect->GetInfo(&info);
            ekCritical("Couldn't find resource manager for effect: %s", info.name.constData());
            return EkErrInvalidArg;
        }
        // The effect's answer counts only when it names a real frame. With a count of 2, an answer
        // of index 2, or of index 1 while the second input is null, leaves -1 and the effect is
        // rendered in the normal way.
        uint32_t index = 0;
        if (effect->IsIdentity(inputs, count, settings, context, renderMode, &index) &&
            index < count && inputs[index])
            *identity = int32_t(index);
        return EkOk;
    }

    IEkVideoEffect* const effect;
    IEkVideoFrame** const inputs;
    const uint32_t count;
    IEkEffectSettings* const settings;
    IEkEffectContext* const context;
    const int32_t renderMode;
    // Not const like its neighbours, because begin fills it in when the caller passed null. Code
    // that needs the manager after begin must read it here and not from its own parameter.
    IEkVideoEffectResourceManager* manager;
    bool managerHeld = false;
};

// One render past the identity check: the effect's info and the output it
// works out.
class CEffectRender {
public:
    // Copies the manager pointer without taking a reference, so begin must have succeeded before
    // this is built, and the SRenderCall must outlive it.
    explicit CEffectRender(const SRenderCall& call)
        : m_effect(call.effect), m_inputs(call.inputs), m_count(call.count),
          m_settings(call.settings), m_context(call.context), m_renderMode(call.renderMode),
          m_manager(call.manager)
    {
        m_effect->GetInfo(&m_info);
    }

    // The output's geometry, the inputs brought to it, and the output format.
    EkResult prepare(const SEkEffectOutputSpec& spec)
    {
        // The steps build on each other: the pixel aspect ratio and proxy scale come first because
        // GetOutputRect receives both, and the passes then need the finished target. Each value
        // starts as the caller's wish and is replaced only when the matching flag is set.
        EkResult result = EkOk;
        m_target.flags = m_info.flags;
        m_target.pixelAspectRatio = spec.pixelAspectRatio;
        if (m_info.flags & EkVideoEffectOwnPixelAspectRatio) {
            result = m_effect->GetOutputPixelAspectRatio(m_inputs, m_count, m_settings,
                                                         m_renderMode, &m_target.pixelAspectRatio);
            if (EkFailed(result))
                return result;
        }
        m_target.proxyScale = spec.proxyScale;
        if (m_info.flags & EkVideoEffectFirstProxyScale) {
            // Null entries are skipped: for the inputs null, A, B the scale of A is taken. When
            // every input is null the caller's wish stays.
            const auto first = std::find_if(m_inputs, m_inputs + m_count,
                                            [](IEkVideoFrame* frame) { return frame; });
            if (first != m_inputs + m_count)
                (*first)->GetProxyScale(&m_target.proxyScale);
        }
        m_rect = {spec.width, spec.height, 0, 0};
        if (m_info.flags & EkVideoEffectOwnRect) {
            result =
                m_effect->GetOutputRect(m_inputs, m_count, m_settings, m_renderMode,
                                        &m_target.pixelAspectRatio, &m_target.proxyScale, &m_rect);
            if (EkFailed(result))
                return result;
        }
        // The target points at this object's own rect instead of copying it, so a copied
        // CEffectRender would still refer to the rect of the first one.
        m_target.rect = &m_rect;
        // Unlike the proxy scale, the rotation comes from the first slot alone: if that entry is
        // null it is 0, even when a later input is rotated.
        m_target.displayRotation =
            m_count > 0 && m_inputs[0] ? m_inputs[0]->GetDisplayRotation() : 0;

        IEkVideoFrame* prepared[kEkMaxEffectInputs] = {};
        result = EkPrepareEffectInputFrames(m_effect, m_inputs, m_count, m_target, prepared);
        if (EkFailed(result))
            return result;
        result = EkConvertEffectInputFormats(m_effect, prepared, m_count, m_converted.frames);
        // Released before the result is looked at, so that success and failure both give the
        // frames back. A frame that passed through unchanged lives on through the second reference
        // held in the converted list.
        releaseFrames(prepared, m_count);
        if (EkFailed(result))
            return result;
        // Set only once the pass has succeeded. After a failure the count stays 0, and the
        // destructor of the list reads none of its entries.
        m_converted.count = m_count;
        // Asked with the converted frames and not the original inputs, since those are the ones
        // Render will see.
        m_outputFormat =
            m_effect->GetOutputPixelFormat(m_converted.frames, m_count, m_settings, m_renderMode);
        if (m_outputFormat == -1) {
            ekCritical("Invalid output pixel format!");
            return EkErrUnexpected;
        }
        return EkOk;
    }

    EkResult allocateOutput(IEkVideoFrame** output)
    {
        IEkVideoFrameAllocator* allocator = nullptr;
        EkResult result = (m_info.flags & EkVideoEffectGpu)
                              ? EkGetRequiredGpuAllocator(m_manager, &allocator)
                              : m_manager->GetHostVideoFrameAllocator(&allocator);
        // Success without an allocator is turned into an error, because the call below
        // dereferences it.
        if (EkSucceeded(result) && !allocator)
            result = EkErrNullPointer;
        if (EkFailed(result))
            return result;
        // Relies on a successful prepare: the rect, the target and the format, which starts as -1,
        // are all filled in there.
        result =
            allocator->AllocateVideoFrame(m_outputFormat, m_rect, m_target.pixelAspectRatio,
                                          m_target.proxyScale, m_target.displayRotation, output);
        allocator->Release();
        return result;
    }

    // A failing Render leaves the graph going: a warning, and an output that
    // shows nothing rather than what its pooled memory last held.
    void render(IEkVideoFrame* output)
    {
        if (EkSucceeded(m_effect->Render(m_converted.frames, m_count, output, m_settings, m_context,
                                         m_renderMode)))
            return;
        ekWarning("Failed to render effect!");
        EkClearVideoFrame(output);
    }

private:
    IEkVideoEffect* m_effect;
    IEkVideoFrame** m_inputs;
    uint32_t m_count;
    IEkEffectSettings* m_settings;
    IEkEffectContext* m_context;
    int32_t m_renderMode;
    SEkEffectInfo m_info;
    IEkVideoEffectResourceManager* m_manager;
    SEkImagePosition m_rect;
    SEkEffectRenderTarget m_target{};
    SFrameList m_converted;
    int32_t m_outputFormat = -1;
};

// Whether the frame already has the geometry the pass wants.
bool hasTargetGeometry(IEkVideoFrame* frame, const SEkRational& ratio, const SEkRational& proxy,
                       const SEkImagePosition& rect, int32_t rotation)
{
    SEkRational frameRatio, frameProxy;
    SEkImagePosition frameRect;
    frame->GetPixelAspectRatio(&frameRatio);
    frame->GetProxyScale(&frameProxy);
    frame->GetImagePosition(&frameRect);
    // The rect is compared byte for byte, so a difference in any one of its fields is enough to
    // call for a resize.
    return frameRatio == ratio && frameProxy == proxy &&
           std::memcmp(&frameRect, &rect, sizeof(rect)) == 0 &&
           frame->GetDisplayRotation() == rotation;
}

// Brings the input to the GPU if needed, allocates a frame with the wanted geometry and lets the
// manager's resizer draw into it. Once the input is on the GPU there is no early return: later
// steps run only while the result is good, and the releases at the end cover whatever was
// obtained. On success the caller owns one reference in `resized`.
EkResult resizeOnGpu(IEkVideoEffectResourceManager* manager, IEkVideoFrame* input,
                     const SEkRational& ratio, const SEkRational& proxy,
                     const SEkImagePosition& rect, int32_t rotation, IEkVideoFrame** resized)
{
    IEkVideoFrame* onGpu = input;
    EkResult result = EkOk;
    // Both branches leave one reference of our own in onGpu, the input itself or its uploaded
    // copy, so the single Release at the end balances either.
    if (input->GetMemoryLocation() == EkMemoryLocationGpu)
        input->AddRef();
    else
        result = EkUploadVideoFrameToGpu(input, manager, &onGpu);
    if (EkFailed(result))
        return result;
    IEkVideoEffect* resizer = nullptr;
    IEkVideoFrameAllocator* allocator = nullptr;
    result = manager->GetGpuResizerEffect(&resizer);
    if (EkSucceeded(result))
        result = EkGetRequiredGpuAllocator(manager, &allocator);
    if (EkSucceeded(result)) {
        // A half-float texture stays half-float to keep its range; every other format is resized
        // into the 8-bit one.
        const int32_t format = onGpu->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F
                                   ? EK_PIXFMT_TEXTURE_RGBA16F
                                   : EK_PIXFMT_TEXTURE_RGBA8;
        result = allocator->AllocateVideoFrame(format, rect, ratio, proxy, rotation, resized);
        if (EkFailed(result))
            ekWarning("Failed to allocate GPU video frame!");
    }
    if (EkSucceeded(result)) {
        // The resizer is called directly, with neither settings nor context, so its input does not
        // go through the passes of this file again. Mode 0 is not below 0, which keeps Render's
        // frame checks on.
        result = resizer->Render(&onGpu, 1, *resized, nullptr, nullptr, 0);
        if (EkFailed(result)) {
            (*resized)->Release();
            *resized = nullptr;
        }
    }
    if (allocator)
        allocator->Release();
    if (resizer)
        resizer->Release();
    onGpu->Release();
    return result;
}

// Callers fall back on formats[0], so an empty list has to be an error here and not further on.
EkResult supportedFormats(IEkVideoEffect* effect, uint32_t index, std::vector<int32_t>* formats)
{
    effect->GetSupportedPixelFormats(index, formats);
    if (!formats->empty())
        return EkOk;
    ekCritical("Failed to query supported pixel formats");
    return EkErrUnexpected;
}

// The frame in the memory and a format the effect takes for input `index`.
EkResult convertInput(IEkVideoEffect* effect, IEkVideoEffectResourceManager* manager,
                      bool gpuEffect, uint32_t index, IEkVideoFrame* frame,
                      IEkVideoFrame** converted)
{
    // Memory decides first, format second. A GPU effect takes GPU frames as they are and has host
    // frames uploaded; its format list is not consulted. A host effect has GPU frames brought down
    // in its first format, and host frames are checked against the whole list.
    const bool onGpu = frame->GetMemoryLocation() == EkMemoryLocationGpu;
    if (onGpu && gpuEffect) {
        frame->AddRef();
        *converted = frame;
        return EkOk;
    }
    if (gpuEffect)
        return EkUploadVideoFrameToGpu(frame, manager, converted);
    std::vector<int32_t> formats;
    EkResult result = supportedFormats(effect, index, &formats);
    if (EkFailed(result))
        return result;
    if (onGpu)
        return EkConvertVideoFrame(frame, manager, formats[0], converted);
    // Any listed format will do, not just the first. If the effect lists A and B, a frame in B is
    // shared as it is, while one in C is converted to A.
    if (std::find(formats.begin(), formats.end(), frame->GetPixelFormat()) != formats.end()) {
        frame->AddRef();
        *converted = frame;
        return EkOk;
    }
    return EkConvertHostVideoFrame(frame, manager, formats[0], converted);
}

// Runs the step over every non-null input into `outputs` (nulls pass
// through); on the first failure every output made is released.
template <typename Step>
EkResult mapInputs(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                   IEkVideoFrame** outputs, Step step)
{
    // The manager comes from the effect itself, also when the caller of the render supplied one.
    // Without a manager the pass fails at the first non-null input; a list of nulls alone still
    // succeeds.
    IEkVideoEffectResourceManager* manager = nullptr;
    effect->GetResourceManager(&manager);
    EkResult result = EkOk;
    // All entries are cleared before any step runs, because the cleanup after a failure walks the
    // whole array, including entries the loop never reached. For the same reason a failing step
    // must leave its output null or holding a valid reference.
    for (uint32_t i = 0; i < count; ++i)
        outputs[i] = nullptr;
    for (uint32_t i = 0; i < count && EkSucceeded(result); ++i)
        if (inputs[i])
            result = manager ? step(manager, i, inputs[i], &outputs[i]) : EkErrNullPointer;
    if (manager)
        manager->Release();
    if (EkFailed(result))
        releaseFrames(outputs, count);
    return result;
}

} // namespace

bool EkIsExternalContextEffect(const CEkByteArray& name)
{
    for (const char* external : {"ar scene", "face unity", "sense time", "custom gpu"})
        if (name == CEkByteArray(external))
            return true;
    return false;
}

// Each input starts from its own geometry, and the flags select which parts are replaced by the
// target's. The rotation is compared whatever the flags say. With none of the three flags set,
// inputs with rotations 1 and 0 give a target of 1: the first is shared and only the second is
// resized.
EkResult EkPrepareEffectInputFrames(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                                    const SEkEffectRenderTarget& target, IEkVideoFrame** prepared)
{
    return mapInputs(effect, inputs, count, prepared,
                     [&](IEkVideoEffectResourceManager* manager, uint32_t, IEkVideoFrame* input,
                         IEkVideoFrame** output) {
                         SEkRational ratio, proxy;
                         SEkImagePosition rect;
                         input->GetPixelAspectRatio(&ratio);
                         input->GetProxyScale(&proxy);
                         input->GetImagePosition(&rect);
                         if (target.flags & EkVideoEffectOwnPixelAspectRatio)
                             ratio = target.pixelAspectRatio;
                         if (target.flags & EkVideoEffectFirstProxyScale)
                             proxy = target.proxyScale;
                         if (target.flags & EkVideoEffectOwnRect)
                             rect = *target.rect;
                         if (!hasTargetGeometry(input, ratio, proxy, rect, target.displayRotation))
                             return resizeOnGpu(manager, input, ratio, proxy, rect,
                                                target.displayRotation, output);
                         input->AddRef();
                         *output = input;
                         return EkOk;
                     });
}

EkResult EkConvertEffectInputFormats(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                                     IEkVideoFrame** converted)
{
    SEkEffectInfo info;
    effect->GetInfo(&info);
    const bool gpuEffect = info.flags & EkVideoEffectGpu;
    return mapInputs(effect, inputs, count, converted,
                     [&](IEkVideoEffectResourceManager* manager, uint32_t index,
                         IEkVideoFrame* input, IEkVideoFrame** output) {
                         return convertInput(effect, manager, gpuEffect, index, input, output);
                     });
}

// Turns a handed-back index into a new reference, so that the caller releases the result the same
// way whether it is an input or a rendered frame. An index of 0 or more is given only after
// `frame` and the input it names were found not null, which makes both uses below valid.
EkResult EkRenderVideoEffect(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                             IEkEffectSettings* settings, IEkEffectContext* context,
                             int32_t renderMode, const SEkEffectOutputSpec* spec,
                             IEkVideoFrame** frame, IEkVideoEffectResourceManager* manager)
{
    int32_t handedBack = -1;
    const EkResult result = EkRenderVideoEffectOrHandBack(
        effect, inputs, count, settings, context, renderMode, spec, frame, &handedBack, manager);
    if (handedBack >= 0) {
        *frame = inputs[handedBack];
        (*frame)->AddRef();
    }
    return result;
}

// `handedBack` must be a valid pointer, as it is written before anything is checked. On failure
// `*handedBack` is -1 and, if the pointers passed the check, `*frame` is null.
EkResult EkRenderVideoEffectOrHandBack(IEkVideoEffect* effect, IEkVideoFrame** inputs,
                                       uint32_t count, IEkEffectSettings* settings,
                                       IEkEffectContext* context, int32_t renderMode,
                                       const SEkEffectOutputSpec* spec, IEkVideoFrame** frame,
                                       int32_t* handedBack, IEkVideoEffectResourceManager* manager)
{
    *handedBack = -1;
    if (!effect || !spec || !frame)
        return EkErrNullPointer;
    *frame = nullptr;
    SRenderCall call(effect, inputs, count, settings, context, renderMode, manager);
    EkResult result = call.begin(handedBack);
    if (EkFailed(result) || *handedBack >= 0)
        return result;
    // Declared after the call object and so destroyed before it: the converted frames are released
    // while the manager is still held.
    CEffectRender render(call);
    result = render.prepare(*spec);
    IEkVideoFrame* output = nullptr;
    if (EkSucceeded(result))
        result = render.allocateOutput(&output);
    if (EkFailed(result))
        return result;
    render.render(output);
    *frame = output;
    return EkOk;
}

// The spec still decides the geometry the inputs are brought to, and it is not compared with that
// of `output`, so the caller has to pass a spec and a frame that fit each other.
EkResult EkRenderVideoEffectToFrame(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                                    IEkEffectSettings* settings, IEkEffectContext* context,
                                    int32_t renderMode, const SEkEffectOutputSpec* spec,
                                    IEkVideoFrame* output, IEkVideoEffectResourceManager* manager)
{
    if (!effect || !spec || !output)
        return EkErrNullPointer;
    SRenderCall call(effect, inputs, count, settings, context, renderMode, manager);
    int32_t identity = -1;
    EkResult result = call.begin(&identity);
    if (EkFailed(result))
        return result;
    // Uses the manager in the call object, since the parameter may still be null when begin had to
    // ask the effect.
    if (identity >= 0)
        return EkCopyGpuVideoFrame(inputs[identity], output, call.manager);
    CEffectRender render(call);
    // No frame is allocated from the output format here, but working it out still matters: an
    // answer of -1 ends the call before anything is drawn.
    result = render.prepare(*spec);
    if (EkFailed(result))
        return result;
    render.render(output);
    return EkOk;
}
