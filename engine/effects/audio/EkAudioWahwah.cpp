/*
 * Filters each channel with a resonant low-pass biquad whose cutoff is swept by a cosine
 * oscillator. The context holds the oscillator position, coefficients and filter history, so the
 * sweep and the filter run on without a break from one render to the next. A change of sample rate
 * or channel count, or a reset, starts them afresh.
 */
#include "engine/effects/audio/EkAudioWahwah.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <cmath>

namespace {

constexpr int64_t kCoefficientInterval = 30;

// Turns the oscillator position into a cutoff, spaced exponentially. With depth 0.7 and offset
// 0.3, f runs from 0.3 to 0.79, so omega runs from about 0.047 to 0.89, which at 48000 Hz is
// roughly 360 Hz to 6800 Hz.
void updateCoefficients(CEkAudioWahwahContext::SChannel& s, double resonance)
{
    double f = (1 + std::cos(double(s.counter) * s.step + s.phase)) / 2;
    f = f * s.depth * (1 - s.offset) + s.offset;
    const double omega = kEkPi * std::exp((f - 1) * 6);
    const double cs = std::cos(omega);
    // A higher resonance makes alpha smaller and the peak at the cutoff sharper. The parameter's
    // minimum of 0.1 keeps the divisor from being zero.
    const double alpha = std::sin(omega) / (2 * resonance);
    s.b0 = s.b2 = (1 - cs) / 2;
    s.b1 = 1 - cs;
    s.a0 = 1 + alpha;
    s.a1 = -2 * cs;
    s.a2 = 1 - alpha;
}

} // namespace

void CEkAudioWahwahContext::resetState()
{
    sampleRate = 0;
    channels = 0;
    state = {};
}

void CEkAudioWahwahDesc::defineParameters()
{
    defineFloatParam(EkAudioWahwahParamFrequency, 1.5, 0.1, 4);
    defineFloatParam(EkAudioWahwahParamPhase, 0, 0, 359);
    defineFloatParam(EkAudioWahwahParamDepth, 70, 0, 100);
    defineFloatParam(EkAudioWahwahParamResonance, 2.5, 0.1, 10);
    defineFloatParam(EkAudioWahwahParamOffset, 30, 0, 100);
}

void CEkAudioWahwah::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    *formats = {EK_SAMPLE_FMT_FLT, EK_SAMPLE_FMT_FLTP};
}

void CEkAudioWahwah::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

EkResult CEkAudioWahwah::renderEffect(IEkAudioSamples** inputs, uint32_t,
                                      IEkEffectSettings* settings, IEkEffectContext* context,
                                      int32_t, IEkAudioSamples** output)
{
    IEkAudioSamples* input = inputs[0];
    auto* wah = dynamic_cast<CEkAudioWahwahContext*>(context);
    if (!wah)
        return EkErrInvalidArg;
    const int32_t rate = input->GetSampleRate();
    const int32_t channels = input->GetChannelCount();
    if (rate == 0 || channels == 0)
        return EkErrUnexpected;
    if (wah->sampleRate != rate || wah->channels != channels) {
        if (wah->sampleRate != 0)
            ekDebug("Incompatible wahwah context! Reinitialize");
        // Depth, offset, phase and step are taken from the settings only here and then hold until
        // the next reinitialization. Resonance is read at each render instead.
        wah->state = {};
        for (size_t c = 0; c < wah->state.size(); ++c) {
            CEkAudioWahwahContext::SChannel& s = wah->state[c];
            s.depth = settings->GetFloatVal(EkAudioWahwahParamDepth) / 100;
            s.offset = settings->GetFloatVal(EkAudioWahwahParamOffset) / 100;
            // Degrees become radians, and the second channel is shifted by half a cycle, so one
            // channel's cutoff peaks while the other's is lowest.
            s.phase =
                settings->GetFloatVal(EkAudioWahwahParamPhase) * kEkPi / 180 + kEkPi * double(c);
            // Radians per sample: 1.5 Hz at 48000 Hz completes one cycle in 32000 samples.
            s.step = settings->GetFloatVal(EkAudioWahwahParamFrequency) * 2 * kEkPi / rate;
        }
        wah->sampleRate = rate;
        wah->channels = channels;
    }
    IEkAudioSamples* swept = nullptr;
    const EkResult allocated = allocateLike(input, &swept);
    if (EkFailed(allocated))
        return allocated;
    const double resonance = settings->GetFloatVal(EkAudioWahwahParamResonance);
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    input->GetSampleBuffers(&from);
    swept->GetSampleBuffers(&to);
    const int32_t format = input->GetSampleFormat();
    const int32_t frames = input->GetActualSampleCount();
    for (int32_t c = 0; c < channels; ++c) {
        const SEkChannelSamples x = EkFloatChannel(from, format, channels, c);
        const SEkChannelSamples y = EkFloatChannel(to, format, channels, c);
        CEkAudioWahwahContext::SChannel& s = wah->state[size_t(c)];
        for (int32_t i = 0; i < frames; ++i) {
            // The counter is tested before it is incremented, so the very first sample computes
            // the coefficients; until then a0 is zero and the division below would fail. Since the
            // counter lives in the context, the interval of 30 also runs across buffer boundaries.
            if (s.counter++ % kCoefficientInterval == 0)
                updateCoefficients(s, resonance);
            const double in = x[i];
            const double out =
                (s.b0 * in + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2) / s.a0;
            // The older value must be shifted before the newer one is overwritten. The history
            // keeps double precision; only the stored sample is rounded to float.
            s.x2 = s.x1;
            s.x1 = in;
            s.y2 = s.y1;
            s.y1 = out;
            y[i] = float(out);
        }
    }
    *output = swept;
    return EkOk;
}
