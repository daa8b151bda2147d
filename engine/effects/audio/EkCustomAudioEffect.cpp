/*
 * Runs a caller-supplied callback as an audio effect. The callback sits in the context, from which
 * callbackOf fetches it at each render and flush; convertFor first brings the input into a format
 * the callback accepts, using a cached copier effect. Each helper returns a counted reference that
 * the calling method releases.
 */
#include "engine/effects/audio/EkCustomAudioEffect.h"
#include "engine/effects/audio/EkAudioCopier.h"

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <algorithm>

namespace {

// The callback of a context that has one, with a reference.
IEkCustomAudioEffectCallback* callbackOf(IEkEffectContext* context)
{
    if (!context)
        return nullptr;
    void* object = nullptr;
    if (EkFailed(context->QueryInterface(EkIID_IEkCustomAudioEffectContext, &object)) || !object)
        return nullptr;
    auto* custom = static_cast<IEkCustomAudioEffectContext*>(object);
    IEkCustomAudioEffectCallback* callback = nullptr;
    custom->GetCallback(&callback);
    // Drops the reference that QueryInterface gave; the callback carries its own from GetCallback.
    custom->Release();
    return callback;
}

} // namespace

EkResult CEkCustomAudioEffectContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkCustomAudioEffectContext)
        return EkGetInterface(static_cast<IEkCustomAudioEffectContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

CEkCustomAudioEffectContext::~CEkCustomAudioEffectContext()
{
    if (m_callback)
        m_callback->Release();
}

void CEkCustomAudioEffectContext::SetCallback(IEkCustomAudioEffectCallback* callback)
{
    // Takes a reference to the new callback and gives up the one on the old, which is why the
    // destructor releases whatever is left.
    EkAssignCounted(&m_callback, callback);
}

void CEkCustomAudioEffectContext::GetCallback(IEkCustomAudioEffectCallback** callback)
{
    EkHandOutCounted(m_callback, callback);
}

CEkCustomAudioEffect::~CEkCustomAudioEffect()
{
    if (m_copier)
        m_copier->Release();
}

void CEkCustomAudioEffect::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    // Relies on the format constants being consecutive from the first to the last named here.
    for (int32_t format = EK_SAMPLE_FMT_U8; format <= EK_SAMPLE_FMT_DBLP; ++format)
        formats->push_back(format);
}

void CEkCustomAudioEffect::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

// Returns a reference the caller must release, whether to the input or to a converted copy. If
// conversion is not possible it falls back to the input unchanged, so the callback may still see a
// format it did not list.
IEkAudioSamples* CEkCustomAudioEffect::convertFor(IEkCustomAudioEffectCallback* callback,
                                                  IEkAudioSamples* input)
{
    std::vector<int32_t> accepted;
    callback->GetAcceptedSampleFormats(&accepted);
    input->AddRef();
    // An empty list means that any format is accepted.
    if (accepted.empty() ||
        std::find(accepted.begin(), accepted.end(), input->GetSampleFormat()) != accepted.end())
        return input;
    // Created on first need and kept for later renders; after a failure the pointer is null and
    // the next call tries again.
    if (!m_copier && EkFailed(EkCreateAudioEffect("audio_copier", allocator(), &m_copier)))
        m_copier = nullptr;
    IEkEffectSettings* settings = nullptr;
    if (!m_copier || EkFailed(m_copier->CreateSettings(&settings)))
        return input;
    // The first accepted format is the target, so the order of the callback's list matters.
    settings->SetMenuVal(EkAudioCopierParamSampleFormat, uint32_t(accepted.front()));
    IEkAudioSamples* converted = nullptr;
    // The result code is not needed, because Render sets the output to null before anything can
    // fail.
    m_copier->Render(&input, 1, settings, nullptr, 0, &converted);
    settings->Release();
    if (!converted)
        return input;
    converted->SetTimestamp(input->GetTimestamp());
    // Gives back the reference added at the top, now that the converted copy is returned in its
    // place.
    input->Release();
    return converted;
}

EkResult CEkCustomAudioEffect::renderEffect(IEkAudioSamples** inputs, uint32_t,
                                            IEkEffectSettings* settings, IEkEffectContext* context,
                                            int32_t renderMode, IEkAudioSamples** output)
{
    IEkCustomAudioEffectCallback* callback = callbackOf(context);
    if (!callback)
        return EkErrUnexpected;
    IEkAudioSamples* input = convertFor(callback, inputs[0]);
    int64_t time = 0, inPoint = 0, outPoint = 0;
    settings->GetTimes(&time, &inPoint, &outPoint);
    const EkResult processed =
        callback->Process(&input, 1, renderMode, output, allocator(), time, inPoint, outPoint);
    // A failing callback turns the effect into a pass-through: any partial output is released, the
    // original input rather than the converted one is handed out with a new reference, and the
    // render still reports success.
    if (EkFailed(processed) && output) {
        if (*output)
            (*output)->Release();
        *output = inputs[0];
        inputs[0]->AddRef();
    }
    input->Release();
    callback->Release();
    return EkOk;
}

void CEkCustomAudioEffect::flush(IEkEffectContext* context, IEkEffectSettings*,
                                 IEkAudioSamples** output)
{
    IEkCustomAudioEffectCallback* callback = callbackOf(context);
    if (!callback)
        return;
    callback->Flush(allocator(), 0, output);
    callback->Release();
}
