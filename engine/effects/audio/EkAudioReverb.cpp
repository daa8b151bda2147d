/*
 * Adds reverberation to packed mono or stereo float audio, using one reverberator per channel.
 * These live in the context with the rate and channel count they were built for, so a tail
 * continues from one buffer to the next when the same context is used. Rendering splits the input
 * into channels block by block, runs the reverberators, then interleaves the wet signal with the
 * dry one.
 */
#include "engine/effects/audio/EkAudioReverb.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <algorithm>

void CEkAudioReverbContext::resetState()
{
    // Destroying the reverberators drops their tails, and the empty list makes the next render
    // build new ones.
    reverberators.clear();
    sampleRate = 0;
    channels = 0;
}

void CEkAudioReverbDesc::defineParameters()
{
    defineFloatParam(EkAudioReverbParamReverberance, 50, 0, 100);
    defineFloatParam(EkAudioReverbParamDamping, 50, 0, 100);
    defineFloatParam(EkAudioReverbParamRoomScale, 75, 0, 100);
    defineFloatParam(EkAudioReverbParamStereoDepth, 100, 0, 100);
    defineFloatParam(EkAudioReverbParamPreDelay, 10, 0, 500);
    defineFloatParam(EkAudioReverbParamWetGain, -1, -10, 10);
    defineBooleanParam(EkAudioReverbParamWetOnly, false);
}

void CEkAudioReverb::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    *formats = {EK_SAMPLE_FMT_FLT};
}

void CEkAudioReverb::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

EkResult CEkAudioReverb::renderEffect(IEkAudioSamples** inputs, uint32_t,
                                      IEkEffectSettings* settings, IEkEffectContext* context,
                                      int32_t, IEkAudioSamples** output)
{
    IEkAudioSamples* input = inputs[0];
    auto* state = dynamic_cast<CEkAudioReverbContext*>(context);
    if (!state)
        return EkErrInvalidArg;
    const int32_t rate = input->GetSampleRate();
    const int32_t channels = input->GetChannelCount();
    // Tested before allocating, so this return has no output buffer to release.
    if (rate == 0 || channels == 0)
        return EkErrUnexpected;
    IEkAudioSamples* reverberated = nullptr;
    const EkResult allocated = allocateLike(input, &reverberated);
    if (EkFailed(allocated))
        return allocated;
    // The reverberators are shaped for one sample rate and there is one per channel, so a change
    // in either discards them along with their tails.
    if (state->sampleRate != rate || state->channels != channels) {
        if (!state->reverberators.empty())
            ekDebug("Incompatible reverb context! Reinitialize");
        state->reverberators.clear();
    }
    // The shape settings are read only when building. A change to room scale or damping, for
    // instance, takes effect once the context is reset or the rate or channel count changes.
    if (state->reverberators.empty()) {
        // Mono passes a stereo depth of 0 whatever the setting, as there is no second channel to
        // spread to.
        const SEkReverbShape shape = {
            double(rate),
            settings->GetFloatVal(EkAudioReverbParamWetGain),
            settings->GetFloatVal(EkAudioReverbParamRoomScale),
            settings->GetFloatVal(EkAudioReverbParamReverberance),
            settings->GetFloatVal(EkAudioReverbParamDamping),
            channels == 1 ? 0 : settings->GetFloatVal(EkAudioReverbParamStereoDepth),
            settings->GetFloatVal(EkAudioReverbParamPreDelay)};
        // Both channels get the same shape but separate instances, so their tails do not mix
        // inside the reverberators.
        for (int32_t c = 0; c < channels; ++c)
            state->reverberators.push_back(std::make_unique<CEkReverberator>(shape));
        state->sampleRate = rate;
        state->channels = channels;
    }
    // Read on every render, unlike the shape. It scales only the direct signal; the wet gain is
    // part of the shape.
    const float dry = settings->GetBooleanVal(EkAudioReverbParamWetOnly) ? 0.0f : 1.0f;
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    input->GetSampleBuffers(&from);
    reverberated->GetSampleBuffers(&to);
    const auto* x = reinterpret_cast<const float*>(from.planes[0]);
    auto* y = reinterpret_cast<float*>(to.planes[0]);
    const size_t frames = size_t(input->GetActualSampleCount());
    const size_t stride = size_t(channels);
    // Both reverberators give two wet outputs, mixed across the channels; a
    // stereo depth of 0 leaves one output each, which stays on its channel.
    const bool crossMix = channels == 2 && state->reverberators[0]->arrayCount() == 2;
    // Holds the separated input of one block, which is needed twice: by the reverberators and
    // again as the dry part of the output.
    float planes[2][CEkReverberator::kBlock];
    for (size_t done = 0; done < frames; done += CEkReverberator::kBlock) {
        // The last piece takes what is left: two and a half blocks of frames run as two full
        // pieces and one half piece.
        const size_t piece = std::min(CEkReverberator::kBlock, frames - done);
        for (size_t c = 0; c < stride; ++c) {
            for (size_t i = 0; i < piece; ++i)
                planes[c][i] = x[(done + i) * stride + c];
            // Every channel has to be processed before any output is written, because the cross
            // mix reads both reverberators for each side.
            state->reverberators[c]->process(planes[c], piece);
        }
        for (size_t i = 0; i < piece; ++i) {
            for (size_t c = 0; c < stride; ++c) {
                // The cross mix averages the two: wet values of 0.4 and 0.2 give 0.3, and a dry
                // sample of 0.5 brings the output to 0.8. Without it, each channel reads output 0
                // of its own reverberator.
                const float wet = crossMix ? (state->reverberators[0]->output(c)[i] +
                                              state->reverberators[1]->output(c)[i]) *
                                                 0.5f
                                           : state->reverberators[c]->output(0)[i];
                y[(done + i) * stride + c] = wet + dry * planes[c][i];
            }
        }
    }
    *output = reverberated;
    return EkOk;
}
