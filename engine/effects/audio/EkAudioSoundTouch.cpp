/*
 * Changes the tempo, pitch and playback rate of float audio by streaming it through a SoundTouch
 * processor kept in the clip's context. renderEffect configures the processor when the input's
 * shape differs from the recorded one, pushes the frames in, and lets receiveAll collect whatever
 * is ready. A recorded sample rate of zero marks a processor not yet configured: resetState goes
 * back to it, and flush does nothing while it holds.
 */
#include "engine/effects/audio/EkAudioSoundTouch.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <soundtouch/SoundTouch.h>

namespace {

constexpr int kSpeechSequenceMs = 40;
constexpr int kSpeechSeekWindowMs = 15;
constexpr int kSpeechOverlapMs = 8;

} // namespace

CEkAudioSoundTouchContext::CEkAudioSoundTouchContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor), processor(std::make_unique<soundtouch::SoundTouch>())
{
}

CEkAudioSoundTouchContext::~CEkAudioSoundTouchContext() = default;

void CEkAudioSoundTouchContext::resetState()
{
    // Drops buffered audio. The zero rate below then sends the next render through full
    // configuration, on this same processor.
    processor->clear();
    sampleRate = 0;
    channels = 0;
}

void CEkAudioSoundTouchDesc::defineParameters()
{
    // Tempo and rate are changes in percent: -95 gives 0.05 times the speed and 5000 gives 51
    // times. Pitch is in semitones, so 60 is five octaves up, a factor of 32.
    defineFloatParam(EkAudioSoundTouchParamTempo, 0, -95, 5000);
    defineFloatParam(EkAudioSoundTouchParamPitch, 0, -60, 60);
    defineFloatParam(EkAudioSoundTouchParamRate, 0, -95, 5000);
    defineBooleanParam(EkAudioSoundTouchParamSpeech, false);
    defineBooleanParam(EkAudioSoundTouchParamTempoEnabled, true);
}

// Only interleaved float is listed, because plane 0 is passed straight to SoundTouch as float
// frames.
void CEkAudioSoundTouch::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    *formats = {EK_SAMPLE_FMT_FLT};
}

void CEkAudioSoundTouch::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

bool CEkAudioSoundTouch::isIdentity(IEkAudioSamples**, uint32_t, IEkEffectSettings* settings,
                                    int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    return settings->GetFloatVal(EkAudioSoundTouchParamTempo) == 0 &&
           settings->GetFloatVal(EkAudioSoundTouchParamPitch) == 0 &&
           settings->GetFloatVal(EkAudioSoundTouchParamRate) == 0;
}

EkResult CEkAudioSoundTouch::receiveAll(CEkAudioSoundTouchContext* state, IEkAudioSamples** output)
{
    // Counted in frames, not single floats. With nothing ready the call still succeeds and leaves
    // the output null, as Render set it.
    const uint32_t held = state->processor->numSamples();
    if (held == 0)
        return EkOk;
    IEkAudioSamples* made = nullptr;
    const EkResult allocated = allocator()->AllocateAudioSamples(
        EK_SAMPLE_FMT_FLT, state->sampleRate, int32_t(held), uint32_t(state->channels), &made);
    if (EkFailed(allocated)) {
        ekWarning("Failed to allocate output audio samples!");
        return allocated;
    }
    SEkAudioSampleBuffers buffers = {};
    made->GetSampleBuffers(&buffers);
    const uint32_t received =
        state->processor->receiveSamples(reinterpret_cast<float*>(buffers.planes[0]), held);
    // The allocation was sized by the held count; the actual count records what was really
    // delivered.
    made->SetActualSampleCount(int32_t(received));
    *output = made;
    return EkOk;
}

EkResult CEkAudioSoundTouch::renderEffect(IEkAudioSamples** inputs, uint32_t,
                                          IEkEffectSettings* settings, IEkEffectContext* context,
                                          int32_t, IEkAudioSamples** output)
{
    IEkAudioSamples* input = inputs[0];
    // The cast gives null for a null context and for one of another type.
    auto* state = dynamic_cast<CEkAudioSoundTouchContext*>(context);
    if (!state)
        return EkErrInvalidArg;
    const int32_t rate = input->GetSampleRate();
    const int32_t channels = input->GetChannelCount();
    if (rate == 0 || channels == 0)
        return EkErrUnexpected;
    const double tempo = settings->GetBooleanVal(EkAudioSoundTouchParamTempoEnabled)
                             ? settings->GetFloatVal(EkAudioSoundTouchParamTempo)
                             : 0;
    const double playbackRate = settings->GetFloatVal(EkAudioSoundTouchParamRate);
    soundtouch::SoundTouch* processor = state->processor.get();
    // With an unchanged shape the processor keeps its buffered audio, so consecutive renders join
    // up. Rate and tempo follow the settings at each render, while pitch and the speech option are
    // read only when the processor is configured.
    if (state->sampleRate == rate && state->channels == channels) {
        processor->setRateChange(playbackRate);
        processor->setTempoChange(tempo);
    }
    else {
        // A nonzero rate means the processor was set up for another shape. Replacing it discards
        // the frames it still holds, and the raw pointer has to be fetched again because the old
        // object is gone.
        if (state->sampleRate != 0) {
            ekDebug("Incompatible change pitch context! Reinitialize");
            state->processor = std::make_unique<soundtouch::SoundTouch>();
            processor = state->processor.get();
        }
        // SoundTouch needs the sample rate and channel count before it accepts samples.
        processor->setSampleRate(uint32_t(rate));
        processor->setChannels(uint32_t(channels));
        processor->setTempoChange(tempo);
        processor->setPitchSemiTones(settings->GetFloatVal(EkAudioSoundTouchParamPitch));
        processor->setRateChange(playbackRate);
        processor->setSetting(SETTING_USE_QUICKSEEK, 1);
        processor->setSetting(SETTING_USE_AA_FILTER, 0);
        if (settings->GetBooleanVal(EkAudioSoundTouchParamSpeech)) {
            processor->setSetting(SETTING_SEQUENCE_MS, kSpeechSequenceMs);
            processor->setSetting(SETTING_SEEKWINDOW_MS, kSpeechSeekWindowMs);
            processor->setSetting(SETTING_OVERLAP_MS, kSpeechOverlapMs);
        }
        state->sampleRate = rate;
        state->channels = channels;
    }
    SEkAudioSampleBuffers buffers = {};
    input->GetSampleBuffers(&buffers);
    // The count is in frames: 1024 stereo frames are 2048 floats but are passed as 1024.
    processor->putSamples(reinterpret_cast<const float*>(buffers.planes[0]),
                          uint32_t(input->GetActualSampleCount()));
    return receiveAll(state, output);
}

void CEkAudioSoundTouch::flush(IEkEffectContext* context, IEkEffectSettings*,
                               IEkAudioSamples** output)
{
    auto* state = dynamic_cast<CEkAudioSoundTouchContext*>(context);
    if (!state || state->sampleRate == 0)
        return;
    // Pushes out input still waiting inside the processor so that receiveAll can collect it. If
    // the allocation fails, the output simply stays null.
    state->processor->flush();
    receiveAll(state, output);
}
