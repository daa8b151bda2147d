/*
 * Adds a feedback echo to float audio, packed or planar, in mono or stereo. Rendering mixes each
 * input sample with the decayed value in a circular delay line and writes the sum to both the line
 * and the output. The line and its position live in the context, so a clip's buffers must be
 * rendered in order with the same context for echoes to carry over. A change of delay or channel
 * count rebuilds the line in silence, while the decay is read on each render.
 */
#include "engine/effects/audio/EkAudioEcho.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

void CEkAudioEchoContext::resetState()
{
    // An empty line is the sign that makes the next render build a new one; clearing alone would
    // keep the old capacity.
    line.clear();
    line.shrink_to_fit();
    position = 0;
}

void CEkAudioEchoDesc::defineParameters()
{
    defineFloatParam(EkAudioEchoParamDelay, 1, 0.001, 5);
    defineFloatParam(EkAudioEchoParamDecay, 0.5, 0, 10);
}

void CEkAudioEcho::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    *formats = {EK_SAMPLE_FMT_FLT, EK_SAMPLE_FMT_FLTP};
}

void CEkAudioEcho::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

EkResult CEkAudioEcho::renderEffect(IEkAudioSamples** inputs, uint32_t, IEkEffectSettings* settings,
                                    IEkEffectContext* context, int32_t, IEkAudioSamples** output)
{
    IEkAudioSamples* input = inputs[0];
    auto* state = dynamic_cast<CEkAudioEchoContext*>(context);
    if (!state)
        return EkErrInvalidArg;
    IEkAudioSamples* echoed = nullptr;
    const EkResult allocated = allocateLike(input, &echoed);
    if (EkFailed(allocated))
        return allocated;
    // Fractions of a frame are dropped: 44100 Hz with 0.5 s gives 22050 frames. A low enough rate
    // can give 0, which would leave no line to index.
    const int32_t delay =
        int32_t(input->GetSampleRate() * settings->GetFloatVal(EkAudioEchoParamDelay));
    if (delay <= 0) {
        echoed->Release();
        return EkErrUnexpected;
    }
    const int32_t channels = input->GetChannelCount();
    if (state->delayFrames != delay || state->channels != channels) {
        if (!state->line.empty())
            ekDebug("Incompatible echo context! Reinitialize");
        state->line.clear();
    }
    if (state->line.empty()) {
        state->delayFrames = delay;
        state->channels = channels;
        state->line.assign(size_t(delay) * size_t(channels), 0.0f);
        state->position = 0;
    }
    const float decay = float(settings->GetFloatVal(EkAudioEchoParamDecay));
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    input->GetSampleBuffers(&from);
    echoed->GetSampleBuffers(&to);
    const int32_t format = input->GetSampleFormat();
    const int32_t frames = input->GetActualSampleCount();
    for (int32_t c = 0; c < channels; ++c) {
        const SEkChannelSamples x = EkFloatChannel(from, format, channels, c);
        const SEkChannelSamples y = EkFloatChannel(to, format, channels, c);
        // Every channel starts from the same saved position, so the shared one moves on only after
        // the last channel.
        int32_t position = state->position;
        for (int32_t i = 0; i < frames; ++i) {
            float& delayed = state->line[size_t(position) * size_t(channels) + size_t(c)];
            // The slot holds the output of delay frames ago. With a decay of 0.5, a lone 1 comes
            // back as 0.5, then 0.25.
            delayed = decay * delayed + x[i];
            y[i] = delayed;
            if (++position == delay)
                position = 0;
        }
    }
    // Summed in 64 bits so that a long buffer cannot overflow. Position 900 plus 300 frames in a
    // line of 1000 gives 200.
    state->position = int32_t((int64_t(state->position) + frames) % delay);
    *output = echoed;
    return EkOk;
}
