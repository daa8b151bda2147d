/*
 * Implements the common front of the audio effects: public calls are checked here and then passed
 * to the virtual hooks of the derived effect. bindDescriptor has to come first, because the input
 * limits, the flags and the format list that the checks use are filled in there. Render validates,
 * brings the renderer up if needed and then calls renderEffect, so hooks can rely on non-null
 * inputs that agree with each other.
 */
#include "engine/effects/audio/EkBaseAudioEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <algorithm>

CEkBaseAudioEffect::~CEkBaseAudioEffect()
{
    // Assigning null gives up the references that bindDescriptor took.
    EkAssignCounted<IEkAudioSamplesAllocator>(&m_allocator, nullptr);
    EkAssignCounted<IEkEffectDescriptor>(&m_descriptor, nullptr);
}

EkResult CEkBaseAudioEffect::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (!object)
        return EkErrNullPointer;
    if (iid == EkIID_IEkAudioEffect)
        return EkGetInterface(static_cast<IEkAudioEffect*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

// Kept apart from construction because the two list queries are virtual, and a call from the base
// constructor would not reach the derived effect.
void CEkBaseAudioEffect::bindDescriptor(IEkEffectDescriptor* descriptor,
                                        IEkAudioSamplesAllocator* allocator)
{
    EkAssignCounted(&m_descriptor, descriptor);
    EkAssignCounted(&m_allocator, allocator);
    // Resetting first leaves default info when there is no descriptor.
    m_info = SEkEffectInfo();
    if (m_descriptor)
        m_descriptor->GetInfo(&m_info);
    // An effect may append to the list rather than assign it, as CEkCustomAudioEffect does with
    // formats, so binding again without clearing would add duplicates.
    m_sampleFormats.clear();
    m_channelCounts.clear();
    getSupportedSampleFormats(&m_sampleFormats);
    getSupportedChannelCounts(&m_channelCounts);
}

EkResult CEkBaseAudioEffect::GetDescriptor(IEkEffectDescriptor** descriptor)
{
    // The caller gets a reference of its own and has to release it.
    return EkHandOutCounted(m_descriptor, descriptor);
}

EkResult CEkBaseAudioEffect::GetInfo(SEkEffectInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    *info = m_info;
    return EkOk;
}

EkResult CEkBaseAudioEffect::CreateSettings(IEkEffectSettings** settings)
{
    if (!settings)
        return EkErrNullPointer;
    if (!m_descriptor)
        return EkErrUnexpected;
    return m_descriptor->CreateSettings(settings);
}

EkResult CEkBaseAudioEffect::CreateContext(IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = nullptr;
    // Callers can tell an effect that takes no context by this result; the output has already been
    // set to null.
    if (!hasFlag(EkAudioEffectNeedsContext) || !m_descriptor)
        return EkErrNotImplemented;
    return m_descriptor->CreateContext(false, context);
}

void CEkBaseAudioEffect::GetSupportedSampleFormats(std::vector<int32_t>* formats)
{
    if (formats)
        *formats = m_sampleFormats;
}

void CEkBaseAudioEffect::GetSupportedChannelCounts(std::vector<int32_t>* counts)
{
    if (counts)
        *counts = m_channelCounts;
}

// The text continues right after the number: index 1 with "th input samples is null!" logs "The
// 1th input samples is null!" followed by the effect's name.
void CEkBaseAudioEffect::logInputFailure(uint32_t index, const char* what) const
{
    ekCritical("The %u%s audio effect=%s", index, what, m_info.name.constData());
}

// Both limits are inclusive. Because of the casts, a maximum of -1 becomes 4294967295 and admits
// any count from the minimum upwards.
bool CEkBaseAudioEffect::isInputCountValid(uint32_t count) const
{
    // Compared unsigned, as the counts are.
    if (count >= uint32_t(m_info.minInputCount) && count <= uint32_t(m_info.maxInputCount))
        return true;
    ekCritical("Invalid input samples number!");
    return false;
}

// Answers false whenever the arguments cannot be judged, so a false result does not prove that the
// effect would change the audio. Sample formats are not compared here, as they are in Render. The
// input index means something only when the result is true.
bool CEkBaseAudioEffect::IsIdentity(IEkAudioSamples** inputs, uint32_t count,
                                    IEkEffectSettings* settings, int32_t renderMode,
                                    uint32_t* inputIndex)
{
    if (!inputIndex || !isInputCountValid(count) || (count > 0 && !inputs))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!inputs[i]) {
            logInputFailure(i, "th input samples is null!");
            return false;
        }
    }
    if (hasFlag(EkAudioEffectNeedsSettings) && !settings) {
        ekCritical("Effect settings object is missing! audio effect=%s", m_info.name.constData());
        return false;
    }
    return isIdentity(inputs, count, settings, renderMode, inputIndex);
}

// Checks run from the count to the array, then each input, then settings and context, and the
// first failure decides the error code. The count has to be checked before the loop relies on it.
EkResult CEkBaseAudioEffect::validateInputSamples(IEkAudioSamples** inputs, uint32_t count,
                                                  IEkEffectSettings* settings,
                                                  IEkEffectContext* context)
{
    if (!isInputCountValid(count))
        return EkErrInvalidArg;
    if (count > 0 && !inputs)
        return EkErrNullPointer;
    for (uint32_t i = 0; i < count; ++i) {
        IEkAudioSamples* input = inputs[i];
        if (!input) {
            logInputFailure(i, "th input samples is null!");
            return EkErrInvalidArg;
        }
        // This list is the copy taken at binding, so a later change in what the effect supports is
        // not noticed until it is bound again.
        const int32_t format = input->GetSampleFormat();
        if (std::find(m_sampleFormats.begin(), m_sampleFormats.end(), format) ==
            m_sampleFormats.end()) {
            logInputFailure(i, "th input samples' audio sample format is not supported!");
            return EkErrInvalidArg;
        }
        // The first input is the reference for all the others and has nothing to be compared with.
        if (i == 0)
            continue;
        IEkAudioSamples* first = inputs[0];
        // Only the first difference is reported: a second input that differs in both sample rate
        // and sample count is logged for its sample rate.
        const char* mismatch = format != first->GetSampleFormat()
                                   ? "th input samples' format is not matching!"
                               : input->GetSampleRate() != first->GetSampleRate()
                                   ? "th input samples' sample rate is not matching!"
                               : input->GetActualSampleCount() != first->GetActualSampleCount()
                                   ? "th input samples' sample count is not matching!"
                               : input->GetChannelCount() != first->GetChannelCount()
                                   ? "th input samples' channel count is not matching!"
                                   : nullptr;
        if (mismatch) {
            logInputFailure(i, mismatch);
            return EkErrInvalidArg;
        }
    }
    // Settings and context are required only from effects whose flags ask for them; others may be
    // rendered with null.
    if (hasFlag(EkAudioEffectNeedsSettings) && !settings) {
        ekCritical("Effect settings object is missing! audio effect=%s", m_info.name.constData());
        return EkErrNullPointer;
    }
    if (hasFlag(EkAudioEffectNeedsContext) && !context) {
        ekCritical("Effect context object is missing! audio effect=%s", m_info.name.constData());
        return EkErrNullPointer;
    }
    return EkOk;
}

EkResult CEkBaseAudioEffect::Render(IEkAudioSamples** inputs, uint32_t count,
                                    IEkEffectSettings* settings, IEkEffectContext* context,
                                    int32_t renderMode, IEkAudioSamples** output)
{
    if (!output)
        return EkErrNullPointer;
    *output = nullptr;
    // The output is already null at this point, so a caller that sees an error has nothing to
    // release. Validating before initialization means a rejected call never starts the renderer.
    const EkResult valid = validateInputSamples(inputs, count, settings, context);
    if (EkFailed(valid))
        return valid;
    if (!m_rendererInitialised) {
        const EkResult initialised = InitRenderer();
        if (EkFailed(initialised)) {
            ekCritical("InitRenderer() failed for audio effect %s", m_info.name.constData());
            return initialised;
        }
        // Set only after success, so a failed InitRenderer is tried again at the next render,
        // while a successful one is not repeated for this object.
        m_rendererInitialised = true;
    }
    return renderEffect(inputs, count, settings, context, renderMode, output);
}

void CEkBaseAudioEffect::Flush(IEkEffectContext* context, IEkEffectSettings* settings,
                               IEkAudioSamples** output)
{
    if (!output)
        return;
    *output = nullptr;
    // Effects without a context hold no audio between renders on a clip's behalf, so for them the
    // output stays null.
    if (hasFlag(EkAudioEffectNeedsContext) && context)
        flush(context, settings, output);
}

EkResult CEkBaseAudioEffect::allocateLike(IEkAudioSamples* input, IEkAudioSamples** output)
{
    // The input's actual count serves as the requested size and is then set as the actual count
    // too, since the two are separate values on a buffer. On failure the output must not be used.
    const EkResult allocated = m_allocator->AllocateAudioSamples(
        uint32_t(input->GetSampleFormat()), input->GetSampleRate(), input->GetActualSampleCount(),
        uint32_t(input->GetChannelCount()), output);
    if (EkFailed(allocated)) {
        ekWarning("Failed to allocate output audio samples!");
        return allocated;
    }
    (*output)->SetActualSampleCount(input->GetActualSampleCount());
    return EkOk;
}
