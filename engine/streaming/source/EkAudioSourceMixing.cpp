/*
 * Builds one block of kBlockSamples for a timeline at a given time. mixTimeline binds the clips in
 * force to their tracks, has produceTrackBlock fill a block per clip, joins pairs in a running
 * transition through renderTransition and sums what is left through the mixer effect.
 * produceTrackBlock pulls chunks from nextChunk and passes them through the clip's effects and
 * gain; for a nested timeline nextChunk calls mixTimeline again. Samples beyond the block wait in
 * the track state's carry, so blocks of a track must be produced in playing order.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioCopier.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkAudioMixer.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTransitionCallback.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/source/EkStreamingAudioSource.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <algorithm>
#include <cmath>

namespace {

// Gains within this distance of unity leave a chunk untouched.
constexpr float kGainTolerance = 0.01f;

// A clip without an owner track counts as track 0. Callers still compare the index with the number
// of tracks before they use it.
uint32_t trackIndexOf(const CEkStreamingClip* clip)
{
    return clip->ownerTrack ? uint32_t(clip->ownerTrack->index) : 0;
}

bool isTimelineClip(const CEkStreamingClip* clip)
{
    return clip->kind == EkEngineClipTimeline;
}

// A clip sped up or slowed down without keeping its pitch plays its audio
// at another rate.
bool changesPitch(const CEkStreamingClip* clip)
{
    return clip->hasSpeedChange() && !clip->keepsAudioPitch() && !clip->isCurveVariableSpeed();
}

bool coversTime(const CEkStreamingTransition* transition, int64_t time)
{
    return transition && transition->covers(time);
}

// Copies count samples from source at sourceOffset into destination at
// destinationOffset; both buffers share format and channel count.
bool copySamples(IEkAudioSamples* source, int32_t sourceOffset, IEkAudioSamples* destination,
                 int32_t destinationOffset, int32_t count)
{
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    if (EkFailed(source->GetSampleBuffers(&from)) || EkFailed(destination->GetSampleBuffers(&to)))
        return false;
    // Format and channel count are taken from the source alone, so a destination laid out
    // differently would be written wrongly. produceTrackBlock converts its chunks beforehand for
    // this reason.
    EkCopyAudioSamples(from.planes, to.planes, sourceOffset, destinationOffset, count,
                       source->GetChannelCount(), source->GetSampleFormat());
    return true;
}

} // namespace

EkAudioSamplesRef CEkStreamingAudioSource::allocate(int32_t format, int32_t rate, int32_t count,
                                                    int32_t channels)
{
    EkAudioSamplesRef samples;
    if (EkFailed(m_allocator->AllocateAudioSamples(uint32_t(format), rate, count,
                                                   uint32_t(channels), samples.receive())))
        return {};
    return samples;
}

EkAudioSamplesRef CEkStreamingAudioSource::silentSamples(int32_t format, int32_t rate,
                                                         int32_t count, int32_t channels)
{
    EkAudioSamplesRef silence = allocate(format, rate, count, channels);
    SEkAudioSampleBuffers buffers = {};
    if (!silence || EkFailed(silence->GetSampleBuffers(&buffers)))
        return {};
    EkFillAudioSilence(buffers.planes, 0, count, channels, format);
    // The allocated size and the actual count are separate, and readers of the block go by the
    // actual count.
    silence->SetActualSampleCount(count);
    return silence;
}

EkAudioSamplesRef CEkStreamingAudioSource::silenceBlock()
{
    // One block of silence is shared by its users and made anew when the output format, rate or
    // channel count changes. Nobody may write into it. If making it fails, m_silence stays null
    // and the next call tries again.
    if (!m_silence || m_silence->GetSampleFormat() != m_output.sampleFormat ||
        m_silence->GetSampleRate() != m_output.sampleRate ||
        m_silence->GetChannelCount() != m_output.channelCount)
        m_silence = silentSamples(m_output.sampleFormat, m_output.sampleRate, kBlockSamples,
                                  m_output.channelCount);
    return m_silence;
}

// The factor is the pitch-changing speed gathered from enclosing timeline clips; bindClip passes
// it on to the resampler. An empty result means that no block could be made, for instance because
// of an abort before the first one.
EkAudioSamplesRef CEkStreamingAudioSource::mixTimeline(CEkStreamingTimeline* timeline, int64_t time,
                                                       double factor)
{
    std::vector<CEkStreamingClip*> clips;
    timeline->getAudioSectionClips(time, &clips);
    SEkAudioTimelineState* state = timelineState(uint32_t(timeline->engineTimelineId()));
    if (state)
        lookAhead(*state, timeline, time, clips);
    // A timeline the context never announced has no reading state: silence.
    if (clips.empty() || !state)
        return silenceBlock();
    std::vector<SEkAudioTrackState>& tracks = state->tracks;
    // Binding is done for the whole list before the first block is produced, so the readers of
    // these clips are opened and positioned ahead of the mixing work.
    for (CEkStreamingClip* clip : clips) {
        if (trackIndexOf(clip) < tracks.size())
            bindClip(tracks[trackIndexOf(clip)], clip, time, factor);
    }
    std::vector<EkAudioSamplesRef> blocks;
    for (CEkStreamingClip* clip : clips) {
        if (aborting())
            break;
        EkAudioSamplesRef block;
        if (trackIndexOf(clip) < tracks.size())
            block = produceTrackBlock(tracks[trackIndexOf(clip)], time, factor);
        // blocks[i] must belong to clips[i], since the pairing below indexes both lists alike. A
        // clip that yields nothing therefore gets silence instead of being left out.
        if (!block)
            block = silenceBlock();
        if (!block)
            break;
        blocks.push_back(block);
    }

    // The two clips of a running transition follow each other in the list,
    // on the A and B tracks; a clip whose partner is not next stands alone.
    std::vector<EkAudioSamplesRef> results;
    // The bound is blocks.size(), as an abort can leave fewer blocks than clips.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const CEkStreamingClip* clip = clips[i];
        const CEkStreamingClip* next = i + 1 < blocks.size() ? clips[i + 1] : nullptr;
        EkAudioSamplesRef from;
        EkAudioSamplesRef to;
        const CEkStreamingTransition* transition = nullptr;
        // The clip on its outgoing side is the one faded from. The list may hold the pair in
        // either order, so the second case swaps the two blocks.
        if (next && coversTime(clip->outgoingTransition, time) &&
            coversTime(next->incomingTransition, time)) {
            transition = clip->outgoingTransition;
            from = blocks[i];
            to = blocks[i + 1];
        }
        else if (next && coversTime(clip->incomingTransition, time) &&
                 coversTime(next->outgoingTransition, time)) {
            transition = clip->incomingTransition;
            from = blocks[i + 1];
            to = blocks[i];
        }
        if (!transition) {
            results.push_back(blocks[i]);
            continue;
        }
        EkAudioSamplesRef mixed = renderTransition(from, to, transition, time);
        results.push_back(mixed ? mixed : silenceBlock());
        // The partner's block went into the transition and must not be added to the mix a second
        // time.
        ++i;
    }
    // A single result needs no mixing and is returned as it is, which can be the shared silence
    // block.
    if (results.size() == 1)
        return results.front();
    if (results.empty())
        return {};
    EkAudioSamplesRef mixed = mixBlocks(results);
    for (CEkStreamingClip* clip : clips) {
        if (clip->effectiveOut <= time && trackIndexOf(clip) < tracks.size())
            resetTrackState(tracks[trackIndexOf(clip)]);
    }
    return mixed;
}

EkAudioSamplesRef CEkStreamingAudioSource::mixBlocks(const std::vector<EkAudioSamplesRef>& blocks)
{
    std::vector<float> gains;
    // Four gains per input, in the order left to left, left to right, right to right, right to
    // left. These values keep both sides at full level with no crossover.
    for (size_t i = 0; i < blocks.size(); ++i)
        gains.insert(gains.end(), {1.0f, 0.0f, 1.0f, 0.0f});
    return renderGains(blocks, gains);
}

// Expects four gains for each input, stored input by input, while the mixer wants one array per
// gain kind. With two inputs, column 2 (right to right) collects gains[2] and gains[6].
EkAudioSamplesRef CEkStreamingAudioSource::renderGains(const std::vector<EkAudioSamplesRef>& inputs,
                                                       const std::vector<float>& gains)
{
    CEkUnknownRef<IEkAudioEffect> mixer;
    CEkUnknownRef<IEkEffectSettings> settings;
    if (EkFailed(m_resources->GetAudioMixerEffect(mixer.receive())) ||
        EkFailed(mixer->CreateSettings(settings.receive())))
        return {};
    const int count = int(inputs.size());
    // The order must match the order of the four gains within an input.
    const int32_t ids[4] = {EkAudioMixerParamLeftToLeft, EkAudioMixerParamLeftToRight,
                            EkAudioMixerParamRightToRight, EkAudioMixerParamRightToLeft};
    for (int column = 0; column < 4; ++column) {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(gains[size_t(i * 4 + column)]);
        settings->SetFloatArray(ids[column], values.data(), count);
    }
    std::vector<IEkAudioSamples*> raw;
    for (const EkAudioSamplesRef& input : inputs)
        raw.push_back(input.get());
    EkAudioSamplesRef output;
    if (EkFailed(EkRenderAudioEffect(mixer.get(), m_resources, raw.data(), uint32_t(count),
                                     settings.get(), nullptr, 0, output.receive())))
        return {};
    return output;
}

EkAudioSamplesRef CEkStreamingAudioSource::copyTo(const EkAudioSamplesRef& samples, int32_t format,
                                                  int32_t channels)
{
    CEkUnknownRef<IEkAudioEffect> copier;
    CEkUnknownRef<IEkEffectSettings> settings;
    EkAudioSamplesRef output;
    IEkAudioSamples* input = samples.get();
    if (EkFailed(m_resources->GetAudioCopierEffect(copier.receive())) ||
        EkFailed(copier->CreateSettings(settings.receive())))
        return {};
    settings->SetMenuVal(EkAudioCopierParamSampleFormat, uint32_t(format));
    settings->SetIntVal(EkAudioCopierParamChannelCount, channels);
    if (EkFailed(copier->Render(&input, 1, settings.get(), nullptr, 0, output.receive())))
        return {};
    return output;
}

EkAudioSamplesRef CEkStreamingAudioSource::produceTrackBlock(SEkAudioTrackState& state,
                                                             int64_t time, double factor)
{
    const CEkStreamingClip* clip = state.clip;
    if (!clip)
        return {};
    const bool nested = isTimelineClip(clip);
    // A nested timeline has no reader of its own to resample, so its speed is handed down to the
    // clips inside. With a speed of 2 and an incoming factor of 1, they are resampled for a factor
    // of 2.
    if (nested && changesPitch(clip))
        factor *= clip->getSpeed();
    if (!nested && !state.reader)
        return {};
    const int32_t rate = m_output.sampleRate;
    EkAudioSamplesRef output;
    // A negative format means that it is not known yet, as for a nested timeline before its first
    // chunk. The block is then allocated after the chunks have arrived.
    if (state.inputFormat >= 0)
        output = allocate(state.inputFormat, rate, kBlockSamples, state.inputChannels);

    int32_t filled = 0;
    if (state.carry && output) {
        // What the previous block left over comes first. A carry longer than a block is used up
        // over several calls, with carryOffset moving forward, and no new chunk is read while it
        // fills the block.
        filled = std::min(state.carryCount, kBlockSamples);
        copySamples(state.carry.get(), state.carryOffset, output.get(), 0, filled);
        state.carryOffset += filled;
        state.carryCount -= filled;
        if (!state.carryCount)
            state.carry.reset();
        if (filled == kBlockSamples) {
            output->SetActualSampleCount(kBlockSamples);
            return output;
        }
    }

    std::vector<EkAudioSamplesRef> chunks;
    int32_t collected = 0;
    // Chunk sizes are not known beforehand, so chunks are gathered until they cover the rest of
    // the block. The last one may reach past its end.
    while (filled + collected < kBlockSamples) {
        if (aborting())
            return {};
        EkAudioSamplesRef chunk = nextChunk(state, time, factor);
        if (!chunk || !applyClipEffects(clip, time, &chunk))
            return {};
        // An effect may take samples in without giving some out yet. That is not a failure; the
        // next chunk is fed to it.
        if (!chunk)
            continue;
        chunk = applyGain(clip, time, chunk);
        // Effects can change the layout, but the block and a later carry are copied in the track's
        // input format, so the chunk is brought back to it.
        if (chunk && (chunk->GetSampleFormat() != state.inputFormat ||
                      chunk->GetChannelCount() != state.inputChannels))
            chunk = copyTo(chunk, state.inputFormat, state.inputChannels);
        if (!chunk)
            return {};
        collected += chunk->GetActualSampleCount();
        chunks.push_back(chunk);
    }

    if (!output)
        output = allocate(state.inputFormat, rate, kBlockSamples, state.inputChannels);
    if (!output)
        return {};
    for (const EkAudioSamplesRef& chunk : chunks) {
        const int32_t count = chunk->GetActualSampleCount();
        // With 200 samples still free, a chunk of 300 gives 200 to the block and leaves a carry of
        // 100 at offset 200. This happens to the last chunk at most, because gathering stops once
        // the block is covered, and an earlier carry is used up by then.
        const int32_t taken = std::min(count, kBlockSamples - filled);
        copySamples(chunk.get(), 0, output.get(), filled, taken);
        filled += taken;
        if (taken < count) {
            state.carry = chunk;
            state.carryOffset = taken;
            state.carryCount = count - taken;
        }
    }
    output->SetActualSampleCount(kBlockSamples);
    return output;
}

EkAudioSamplesRef CEkStreamingAudioSource::nextChunk(SEkAudioTrackState& state, int64_t time,
                                                     double factor)
{
    const CEkStreamingClip* clip = state.clip;
    if (!isTimelineClip(clip))
        return readResampledChunk(state);
    CEkStreamingTimeline* nested = m_engine->findEngineTimeline(uint32_t(clip->nestedTimelineId));
    if (!nested)
        return {};
    // The nested timeline counts its time from 0, so the clip's place on the outer one is
    // subtracted: outer time 5000000 with sequenceIn 2000000 asks for 3000000.
    EkAudioSamplesRef chunk = mixTimeline(nested, time - clip->sequenceIn, factor);
    if (!chunk)
        return {};
    // The first chunk fixes the track's format. Later ones are converted to it, since a nested mix
    // can return blocks of different formats from one call to the next.
    if (state.inputFormat < 0) {
        state.inputFormat = chunk->GetSampleFormat();
        state.inputChannels = chunk->GetChannelCount();
    }
    if (chunk->GetSampleFormat() == state.inputFormat &&
        chunk->GetChannelCount() == state.inputChannels)
        return chunk;
    return copyTo(chunk, state.inputFormat, state.inputChannels);
}

// Effects are cached by name, so clips and transitions naming the same effect share one instance.
// The pointer returned is owned by m_effects. A failure is not cached, so the next call tries
// again and logs again.
IEkAudioEffect* CEkStreamingAudioSource::effectFor(const std::string& name)
{
    const auto found = m_effects.find(name);
    if (found != m_effects.end())
        return found->second.get();
    CEkUnknownRef<IEkAudioEffect> effect;
    if (EkFailed(EkCreateAudioEffect(name.c_str(), m_allocator, effect.receive())) || !effect) {
        ekCritical("Failed to create audio effect %s", name.c_str());
        return nullptr;
    }
    return m_effects.emplace(name, effect).first->second.get();
}

// Runs the clip's effects as a chain, the output of one being the input of the next. False means
// failure or abort. True with an emptied chunk means that an effect held its samples back, so the
// caller must test both.
bool CEkStreamingAudioSource::applyClipEffects(const CEkStreamingClip* clip, int64_t time,
                                               EkAudioSamplesRef* chunk)
{
    if (!clip->callback)
        return true;
    std::vector<int64_t> ids;
    clip->callback->getFxIds(&ids, false);
    for (int64_t id : ids) {
        if (aborting())
            return false;
        SEkClipFxInfo info;
        if (!clip->callback->getFxInfo(id, &info, false))
            return false;
        IEkAudioEffect* effect = effectFor(info.engineEffectName.toUtf8().constData());
        if (!effect)
            return false;
        SEkEffectInfo effectInfo;
        // Stays null for an effect that does not ask for settings, and is passed on as null.
        CEkUnknownRef<IEkEffectSettings> settings;
        if (EkSucceeded(effect->GetInfo(&effectInfo)) &&
            (effectInfo.flags & EkAudioEffectNeedsSettings)) {
            if (EkFailed(effect->CreateSettings(settings.receive())))
                return false;
            // Timed from the clip's own in point, as its effects' keyframes
            // are (the speed curve's tuning among them): a cross-fade lets the
            // sound start earlier without moving them.
            settings->SetTimes(time, clip->sequenceIn, clip->sequenceOut);
            clip->callback->setupFxSettings(id, settings.get(), false);
        }
        IEkAudioSamples* input = chunk->get();
        EkAudioSamplesRef output;
        if (EkFailed(EkRenderAudioEffect(effect, m_resources, &input, 1, settings.get(),
                                         info.engineEffect, 0, output.receive())))
            return false;
        if (!output || !output->GetActualSampleCount()) {
            // The remaining effects are skipped, as there is nothing to give them.
            chunk->reset();
            return true;
        }
        *chunk = output;
    }
    return true;
}

EkAudioSamplesRef CEkStreamingAudioSource::applyGain(const CEkStreamingClip* clip, int64_t time,
                                                     const EkAudioSamplesRef& chunk)
{
    float left = 1.0f;
    float right = 1.0f;
    if (clip->callback)
        clip->callback->getAudioGains(&left, &right, time);
    // Both sides must be close to unity: 1.005 and 0.995 pass the chunk through without a copy,
    // while 1.0 and 0.5 do not.
    if (std::fabs(left - 1.0f) <= kGainTolerance && std::fabs(right - 1.0f) <= kGainTolerance)
        return chunk;
    // One channel cannot hold two gains, so it gets their mean: 0.5 and 1.0 give 0.75.
    if (chunk->GetChannelCount() == 1)
        return scaleMono(chunk, (left + right) / 2);
    return renderGains({chunk}, {left, 0.0f, right, 0.0f});
}

EkAudioSamplesRef CEkStreamingAudioSource::scaleMono(const EkAudioSamplesRef& chunk, float gain)
{
    // A mono plane is laid out alike packed and planar; other formats are
    // scaled as floats and converted back by the caller.
    const int32_t format = chunk->GetSampleFormat();
    const bool s16 = format == EK_SAMPLE_FMT_S16 || format == EK_SAMPLE_FMT_S16P;
    const bool flt = format == EK_SAMPLE_FMT_FLT || format == EK_SAMPLE_FMT_FLTP;
    // The result has the format of this input, which is float when the chunk was neither 16-bit
    // nor float.
    const EkAudioSamplesRef input = s16 || flt ? chunk : copyTo(chunk, EK_SAMPLE_FMT_FLT, 1);
    if (!input)
        return {};
    const int32_t count = input->GetActualSampleCount();
    EkAudioSamplesRef output = allocate(input->GetSampleFormat(), input->GetSampleRate(), count, 1);
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    if (!output || EkFailed(input->GetSampleBuffers(&from)) ||
        EkFailed(output->GetSampleBuffers(&to)))
        return {};
    if (s16) {
        const auto* source = reinterpret_cast<const int16_t*>(from.planes[0]);
        auto* destination = reinterpret_cast<int16_t*>(to.planes[0]);
        // Without the clamp a loud sample would wrap around: 30000 at gain 1.5 is 45000 and is
        // held at 32767. The bounds are long because lrint returns long and std::clamp needs one
        // type.
        for (int32_t i = 0; i < count; ++i)
            destination[i] = int16_t(std::clamp(std::lrint(source[i] * gain), -32768L, 32767L));
    }
    else {
        const auto* source = reinterpret_cast<const float*>(from.planes[0]);
        auto* destination = reinterpret_cast<float*>(to.planes[0]);
        for (int32_t i = 0; i < count; ++i)
            destination[i] = source[i] * gain;
    }
    output->SetActualSampleCount(count);
    return output;
}

// An empty result makes mixTimeline put silence in place of the pair. The order matters: from is
// the clip going out, to is the one coming in.
EkAudioSamplesRef
CEkStreamingAudioSource::renderTransition(const EkAudioSamplesRef& from,
                                          const EkAudioSamplesRef& to,
                                          const CEkStreamingTransition* transition, int64_t time)
{
    if (!transition->callback)
        return {};
    IEkAudioEffect* effect = effectFor(transition->effectName.constData());
    if (!effect)
        return {};
    SEkEffectInfo info;
    effect->GetInfo(&info);
    // An id of zero means the effect has no progress parameter, so the fade could not be driven.
    if (!info.progressParamId) {
        ekCritical("Invalid progress parameter id!");
        return {};
    }
    if (!(info.flags & EkAudioEffectNeedsSettings)) {
        ekCritical("Transtion effect has no effect settings!");
        return {};
    }
    CEkUnknownRef<IEkEffectSettings> settings;
    if (EkFailed(effect->CreateSettings(settings.receive())))
        return {};
    const int64_t span = transition->effectOut - transition->effectIn;
    transition->callback->setupEffectSettings(settings.get(), time, span);
    // Progress runs from 0 at effectIn to 1 at effectOut: with effectIn 1000000, effectOut 3000000
    // and time 1500000 it is 0.25. It is set after the callback, so a value the callback gave to
    // the same parameter is replaced.
    settings->SetFloatVal(info.progressParamId,
                          float(double(time - transition->effectIn) / double(span)));
    IEkAudioSamples* inputs[2] = {from.get(), to.get()};
    IEkEffectContext* context =
        (info.flags & EkAudioEffectNeedsContext) ? transition->engineEffect : nullptr;
    EkAudioSamplesRef output;
    if (EkFailed(EkRenderAudioEffect(effect, m_resources, inputs, 2, settings.get(), context, 0,
                                     output.receive())))
        return {};
    return output;
}
