/*
 * Runs each captured sound buffer through the description's audio effects in order, the output of
 * one being the input of the next, and stamps the result from a count of samples given out.
 * Effects and the resources they render with are made on first need and reused for later buffers.
 * An effect that cannot be made or rendered is skipped and the sound goes on without it.
 * restartClock must be called before each new recording, or its stamps continue from the last one.
 */
#include "engine/streaming/source/EkVideoSourceRecordingAudio.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/streaming/source/EkStreamingCaptureFxDesc.h"

namespace {

// Effects that hold sound back (tempo changes, echoes) let the output clock
// trail the input; beyond this it starts again from the input's time.
constexpr int64_t kMaxEffectDelay = 10000000;

} // namespace

// Defined here because the header only forward-declares the interfaces that the members hold
// references to.
CEkVideoSourceRecordingAudio::CEkVideoSourceRecordingAudio() = default;
CEkVideoSourceRecordingAudio::~CEkVideoSourceRecordingAudio() = default;

void CEkVideoSourceRecordingAudio::restartClock()
{
    // INT64_MIN marks that no first time is known; process fills it from the next input that goes
    // to the effects.
    m_firstTimestamp = INT64_MIN;
    m_samplesWritten = 0;
}

void CEkVideoSourceRecordingAudio::clearEffects()
{
    // The allocator and the resource manager are kept for the next use.
    m_effects.clear();
}

bool CEkVideoSourceRecordingAudio::ensureResources()
{
    if (m_resources)
        return true;
    // The manager is built on the allocator. If either fails both are dropped, so m_resources
    // alone tells whether the pair is ready, and the next buffer tries again.
    if (EkFailed(CreateHostAudioSamplesAllocator(m_allocator.receive())) ||
        EkFailed(CreateAudioEffectResourceManager(m_allocator.get(), m_resources.receive()))) {
        m_allocator.reset();
        m_resources.reset();
        return false;
    }
    return true;
}

// The pointer returned is owned by m_effects and holds until clearEffects. A failure is not
// stored, so the next buffer tries to create the effect again.
IEkAudioEffect* CEkVideoSourceRecordingAudio::effectFor(const std::string& name)
{
    const auto found = m_effects.find(name);
    if (found != m_effects.end())
        return found->second.get();
    CEkUnknownRef<IEkAudioEffect> effect;
    if (EkFailed(EkCreateAudioEffect(name.c_str(), m_allocator.get(), effect.receive())) ||
        !effect) {
        ekCritical("Failed to create audio effect %s", name.c_str());
        return nullptr;
    }
    return m_effects.emplace(name, effect).first->second.get();
}

CEkUnknownRef<IEkAudioSamples>
CEkVideoSourceRecordingAudio::process(IEkAudioSamples* input, const CEkStreamingCaptureFxDesc& desc,
                                      const SEkAudioResolution& audio)
{
    CEkUnknownRef<IEkAudioSamples> current(input);
    // On this path the input goes back with its own timestamp and the clock does not move.
    if (desc.audioEffects.empty() || !ensureResources())
        return current;
    if (m_firstTimestamp == INT64_MIN)
        m_firstTimestamp = input->GetTimestamp();
    for (const CEkStreamingCaptureFxDesc::SAudioEffect& entry : desc.audioEffects) {
        IEkAudioEffect* effect = effectFor(entry.name.toUtf8().constData());
        if (!effect)
            continue;
        if (!entry.instance) {
            ekCritical("Audio effect is invalid, when Recording!");
            continue;
        }
        CEkUnknownRef<IEkEffectSettings> settings;
        SEkEffectInfo info;
        // Settings are made only for effects that ask for them; for the others a null pointer goes
        // to the render call.
        if (EkSucceeded(effect->GetInfo(&info)) && (info.flags & EkAudioEffectNeedsSettings) &&
            EkSucceeded(effect->CreateSettings(settings.receive())))
            entry.instance->setupEffectSettings(settings.get());
        CEkUnknownRef<IEkEffectContext> context;
        entry.instance->getEngineEffect(context.receive(), true);
        // A plain pointer is enough because current keeps these samples alive until it is replaced
        // after the render.
        IEkAudioSamples* source = current.get();
        CEkUnknownRef<IEkAudioSamples> output;
        if (EkFailed(EkRenderAudioEffect(effect, m_resources.get(), &source, 1, settings.get(),
                                         context.get(), 0, output.receive()))) {
            ekCritical("Audio effect render failed, when Recording!");
            continue;
        }
        current = output;
        // An effect that holds its sound back ends the chain for this buffer; nothing is stamped
        // or counted.
        if (!current || current->GetActualSampleCount() <= 0)
            return {};
    }
    stamp(current.get(), input->GetTimestamp(), audio.sampleRate);
    return current;
}

void CEkVideoSourceRecordingAudio::stamp(IEkAudioSamples* output, int64_t inputTime,
                                         int32_t sampleRate)
{
    // Computed from the running total, so rounding errors do not add up. At 48000 Hz with 96000
    // samples given out, elapsed is 2000000; with a first timestamp of 5000000 the stamp is
    // 7000000.
    const int64_t elapsed =
        sampleRate > 0 ? EkRescaleRounded(m_samplesWritten, 1000000, sampleRate) : 0;
    output->SetTimestamp(m_firstTimestamp + elapsed);
    m_samplesWritten += output->GetActualSampleCount();
    // With that stamp, an input time above 17000000 restarts the clock. This output keeps its
    // stamp; the next one gets the present input's time.
    if (m_firstTimestamp + elapsed + kMaxEffectDelay < inputTime) {
        m_firstTimestamp = inputTime;
        m_samplesWritten = 0;
        ekWarning("audio stream with effect delay more then 10 second");
    }
}
