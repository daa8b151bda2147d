/*
 * Puts common argument checks and renderer start-up in front of an effect's own work: the public
 * calls check, then pass on to lowercase virtual methods that effect classes override.
 * bindDescriptor has to come first, because later checks read the flags, input counts and format
 * lists it stores. Render, WarmUp and PreloadResources go through bringUpRenderer, so the renderer
 * starts on first use and again after ReleaseRenderer. The descriptor, the resource manager and
 * the dependent effects are held as counted references until destruction.
 */
#include "engine/effects/framework/EkBaseVideoEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/image/EkVideoFrameRect.h"

namespace {

// Both terms must be above 0, so a zero denominator is refused, and so is -1/-2 although its
// quotient is positive.
bool isPositive(const SEkRational& value)
{
    return value.num > 0 && value.den > 0;
}

} // namespace

CEkBaseVideoEffect::~CEkBaseVideoEffect()
{
    // releaseRenderer is not called from here: the derived part is already destroyed, and the
    // virtual call would reach only the empty base version.
    for (auto& [name, effect] : m_dependents)
        effect->Release();
    EkAssignCounted<IEkVideoEffectResourceManager>(&m_resourceManager, nullptr);
    EkAssignCounted<IEkEffectDescriptor>(&m_descriptor, nullptr);
}

EkResult CEkBaseVideoEffect::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkVideoEffect)
        return EkGetInterface(static_cast<IEkVideoEffect*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

// Kept apart from the constructor because getSupportedPixelFormats is pure virtual there and must
// reach the derived class. A null descriptor leaves the info at its defaults.
void CEkBaseVideoEffect::bindDescriptor(IEkEffectDescriptor* descriptor,
                                        IEkVideoEffectResourceManager* manager, bool threadCheck)
{
    EkAssignCounted(&m_descriptor, descriptor);
    m_threadCheck = threadCheck;
    m_info = SEkEffectInfo();
    if (m_descriptor)
        m_descriptor->GetInfo(&m_info);
    EkAssignCounted(&m_resourceManager, manager);
    if (m_info.maxInputCount <= 0)
        return;
    // One list per possible input, filled once; later queries copy from this table rather than ask
    // the effect again.
    m_supportedFormats.assign(size_t(m_info.maxInputCount), {});
    for (int32_t i = 0; i < m_info.maxInputCount; ++i)
        getSupportedPixelFormats(uint32_t(i), &m_supportedFormats[size_t(i)]);
}

EkResult CEkBaseVideoEffect::GetDescriptor(IEkEffectDescriptor** descriptor)
{
    return EkHandOutCounted(m_descriptor, descriptor);
}

EkResult CEkBaseVideoEffect::GetInfo(SEkEffectInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    *info = m_info;
    return EkOk;
}

EkResult CEkBaseVideoEffect::GetResourceManager(IEkVideoEffectResourceManager** manager)
{
    return EkHandOutCounted(m_resourceManager, manager);
}

EkResult CEkBaseVideoEffect::CreateSettings(IEkEffectSettings** settings)
{
    if (!settings)
        return EkErrNullPointer;
    // Without a bound descriptor there is nothing that could make settings.
    if (!m_descriptor)
        return EkErrUnexpected;
    return m_descriptor->CreateSettings(settings);
}

// *context is cleared first, as the descriptor's factory may fail without writing it. An effect
// that lacks the context flag gets the same EkErrNotImplemented as one whose descriptor keeps no
// context, so callers have one answer to handle.
EkResult CEkBaseVideoEffect::CreateContext(bool shared, IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = nullptr;
    if (!hasFlag(EkVideoEffectNeedsContext) || !m_descriptor)
        return EkErrNotImplemented;
    return m_descriptor->CreateContext(shared, context);
}

// Queries.

bool CEkBaseVideoEffect::IsIdentity(IEkVideoFrame** inputs, uint32_t count,
                                    IEkEffectSettings* settings, IEkEffectContext* context,
                                    int32_t renderMode, uint32_t* inputIndex)
{
    // A failed check answers false, which means "not an identity", so a caller goes on to Render
    // and gets the actual error there. *inputIndex is not written in that case.
    if (!inputIndex || EkFailed(validateInputFrames(inputs, count)) ||
        settingsMissing(settings, true))
        return false;
    return isIdentity(inputs, count, settings, context, renderMode, inputIndex);
}

void CEkBaseVideoEffect::GetSupportedPixelFormats(uint32_t inputIndex,
                                                  std::vector<int32_t>* formats)
{
    if (!formats)
        return;
    // Cleared before the index test, so an index out of range yields an empty list and not the
    // caller's old content.
    formats->clear();
    if (inputIndex >= uint32_t(m_info.maxInputCount)) {
        ekCritical("Input frame index out of bound");
        return;
    }
    // A negative maxInputCount becomes a huge unsigned number in the test above, so the table's
    // own size is checked too.
    if (inputIndex < m_supportedFormats.size())
        *formats = m_supportedFormats[inputIndex];
}

EkResult CEkBaseVideoEffect::GetOutputPixelAspectRatio(IEkVideoFrame** inputs, uint32_t count,
                                                       IEkEffectSettings* settings,
                                                       int32_t renderMode, SEkRational* ratio)
{
    if (!ratio)
        return EkErrNullPointer;
    const EkResult result = validateInputFrames(inputs, count);
    if (EkFailed(result))
        return result;
    if (settingsMissing(settings, true))
        return EkErrNullPointer;
    return getOutputPixelAspectRatio(inputs, count, settings, renderMode, ratio);
}

// Maps every input rectangle into the output's pixel aspect ratio and proxy scale before asking
// the effect, so getOutputRect can compare or merge rectangles that share one coordinate space.
EkResult CEkBaseVideoEffect::GetOutputRect(IEkVideoFrame** inputs, uint32_t count,
                                           IEkEffectSettings* settings, int32_t renderMode,
                                           const SEkRational* outputPixelAspectRatio,
                                           const SEkRational* outputProxyScale,
                                           SEkImagePosition* rect)
{
    if (!outputPixelAspectRatio || !outputProxyScale || !rect)
        return EkErrNullPointer;
    if (!isPositive(*outputPixelAspectRatio) || !isPositive(*outputProxyScale))
        return EkErrInvalidArg;
    const EkResult result = validateInputFrames(inputs, count);
    if (EkFailed(result))
        return result;
    if (settingsMissing(settings, false))
        return EkErrNullPointer;
    std::vector<SEkImagePosition> inputRects;
    inputRects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Null inputs leave no gap: for {null, A}, A's rectangle is element 0. Positions in
        // inputRects therefore need not equal input indices.
        if (!inputs[i])
            continue;
        SEkImagePosition inputRect;
        SEkRational ratio, scale;
        inputs[i]->GetImagePosition(&inputRect);
        inputs[i]->GetPixelAspectRatio(&ratio);
        inputs[i]->GetProxyScale(&scale);
        inputRects.push_back(EkMapFrameRectToRender(inputRect, ratio, scale,
                                                    *outputPixelAspectRatio, *outputProxyScale));
    }
    return getOutputRect(inputRects, *outputPixelAspectRatio, *outputProxyScale, settings,
                         renderMode, rect);
}

// There is no EkResult to return, so -1 stands for every failure: bad inputs, an unsupported
// format, missing settings, or a base answer that found no frame.
int32_t CEkBaseVideoEffect::GetOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                                 IEkEffectSettings* settings, int32_t renderMode)
{
    if (EkFailed(validateInputFrames(inputs, count)))
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        // Formats are checked per input index, as an effect may accept different formats on
        // different inputs.
        if (inputs[i] && !isFormatSupported(i, inputs[i]->GetPixelFormat())) {
            logInputFailure(i, "th input frame's pixel format is not supported!");
            return -1;
        }
    }
    if (settingsMissing(settings, true))
        return -1;
    return getOutputPixelFormat(inputs, count, settings, renderMode);
}

// The base answers of the primary operations.

bool CEkBaseVideoEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*,
                                    IEkEffectContext*, int32_t, uint32_t*)
{
    return false;
}

EkResult CEkBaseVideoEffect::getOutputPixelAspectRatio(IEkVideoFrame** inputs, uint32_t count,
                                                       IEkEffectSettings*, int32_t,
                                                       SEkRational* ratio)
{
    // The first input that is present decides; the others are not compared with it.
    for (uint32_t i = 0; i < count; ++i) {
        if (inputs[i])
            return inputs[i]->GetPixelAspectRatio(ratio);
    }
    return EkErrInvalidArg;
}

EkResult CEkBaseVideoEffect::getOutputRect(const std::vector<SEkImagePosition>& inputRects,
                                           const SEkRational&, const SEkRational&,
                                           IEkEffectSettings*, int32_t, SEkImagePosition* rect)
{
    // Empty when there are no inputs or all of them are null. Otherwise the first present input
    // sets the size, so an effect that covers several inputs has to override this.
    if (inputRects.empty())
        return EkErrInvalidArg;
    *rect = inputRects.front();
    return EkOk;
}

int32_t CEkBaseVideoEffect::getOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                                 IEkEffectSettings*, int32_t)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (inputs[i])
            return inputs[i]->GetPixelFormat();
    }
    return -1;
}

// Renderer and preparation.

EkResult CEkBaseVideoEffect::bringUpRenderer()
{
    if (m_rendererInitialized)
        return EkOk;
    const EkResult result = InitRenderer();
    if (EkFailed(result)) {
        ekCritical("InitRenderer() failed for video effect %s", m_info.name.constData());
        return result;
    }
    // Set only after success, so a failed start is tried again on the next call that needs the
    // renderer.
    m_rendererInitialized = true;
    return EkOk;
}

void CEkBaseVideoEffect::ReleaseRenderer()
{
    // Repeated calls are harmless: releaseRenderer runs once for each successful InitRenderer.
    if (!m_rendererInitialized)
        return;
    releaseRenderer();
    m_rendererInitialized = false;
}

EkResult CEkBaseVideoEffect::Render(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, IEkEffectContext* context,
                                    int32_t renderMode)
{
    // A negative renderMode skips the frame and settings checks, so a renderEffect that handles
    // such modes must be ready for unchecked arguments.
    if (renderMode >= 0) {
        const EkResult result = validateRenderFrames(inputs, count, output, settings, context);
        if (EkFailed(result))
            return result;
    }
    // Comes after the checks, so a call with bad frames does not start the renderer.
    const EkResult result = bringUpRenderer();
    if (EkFailed(result))
        return result;
    return renderEffect(inputs, count, output, settings, context, renderMode);
}

// warmUp and buildPipelines may rely on a running renderer. If it does not start, the dependents
// are not warmed up either.
void CEkBaseVideoEffect::WarmUp()
{
    if (EkFailed(bringUpRenderer()))
        return;
    warmUp();
    buildPipelines();
    // Each dependent goes on to warm up its own dependents, so the effects must not form a cycle;
    // nothing else ends the recursion.
    for (auto& [name, effect] : m_dependents)
        effect->WarmUp();
}

void CEkBaseVideoEffect::PreloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                          const SEkEffectOutputSpec* outputSpec, bool option)
{
    // An effect without the context flag has nowhere to keep preloaded resources, so this is no
    // error and is not logged.
    if (!hasFlag(EkVideoEffectNeedsContext) || !context)
        return;
    if (!settings && hasFlag(EkVideoEffectNeedsSettings)) {
        // The message's spelling is what log readers search for.
        ekCritical("You must provice effect settings object! video effect=%s",
                   m_info.name.constData());
        return;
    }
    if (EkFailed(bringUpRenderer()))
        return;
    // settings can still be null here when the flags do not require them.
    preloadResources(context, settings, outputSpec, option);
}

int32_t CEkBaseVideoEffect::AnalyzeSettings(IEkEffectContext* context, IEkEffectSettings* settings,
                                            bool estimateOnly)
{
    // The renderer is not started for this, so an override cannot count on InitRenderer having
    // run.
    return analyzeSettings(context, settings, estimateOnly);
}

// Dependent effects.

void CEkBaseVideoEffect::AddDependentEffect(const CEkByteArray& name, IEkVideoEffect* effect)
{
    // The first effect under a name stays. The test precedes AddRef, since a reference taken for a
    // refused duplicate would never be released.
    if (!effect || m_dependents.count(name))
        return;
    effect->AddRef();
    m_dependents.emplace(name, effect);
}

void CEkBaseVideoEffect::GetDependentEffect(const CEkByteArray& name, IEkVideoEffect** effect)
{
    if (!effect)
        return;
    const auto found = m_dependents.find(name);
    // An unknown name passes null on in place of an effect.
    EkHandOutCounted(found != m_dependents.end() ? found->second : nullptr, effect);
}
