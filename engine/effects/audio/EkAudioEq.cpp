/*
 * Equalises packed float audio by running each sample through 30 parallel band-pass filters and
 * summing their weighted outputs with a share of the direct signal. The coefficients are designed
 * once and shared by all instances, while the filter history sits in the context. Buffers of one
 * clip must therefore be rendered in order with the same context, or the filters lose their
 * continuity. The gains are read from the settings once per buffer.
 */
#include "engine/effects/audio/EkAudioEq.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <algorithm>
#include <cmath>

namespace {

// Band centres in Hz. The position in this table also fixes the parameter id, so reordering
// entries would reassign stored gains.
constexpr double kCentres[EkAudioEqBandCount] = {
    31,   40,   50,   63,   80,   100,  125,  160,  200,  250,  315,   400,   500,   630,   800,
    1000, 1250, 1600, 2000, 2500, 3200, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000, 25000};
constexpr double kDesignRate = 48000;
constexpr double kIdentityTolerance = 0.001;

struct SEkBandCoefficients {
    float beta = 0;
    float alpha = 0;
    float gamma = 0;
};

// One-third-octave band-pass coefficients at the design rate; a band whose
// design has no real solution contributes nothing.
SEkBandCoefficients designBand(double centre)
{
    // Angles in radians per sample of the centre and of the lower band edge, a sixth of an octave
    // below. For 1000 Hz the edge is about 891 Hz.
    const double theta0 = 2 * kEkPi * centre / kDesignRate;
    const double theta = 2 * kEkPi * (centre / std::pow(2.0, 1.0 / 6)) / kDesignRate;
    const double c0 = std::cos(theta0);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Coefficients of the quadratic b2 x² + b1 x + b0 = 0, solved below by completing the square;
    // q is the squared distance of the roots from their midpoint.
    const double b2 = 0.5 * c0 * c0 - c * c0 + 0.5 - s * s;
    const double b1 = c * c + 0.5 * c0 * c0 - c * c0 - 0.5 + s * s;
    const double b0 = 0.125 * c0 * c0 - 0.25 * c * c0 + 0.125 - 0.25 * s * s;
    const double q = -((b0 - b1 * b1 / (4 * b2)) / b2);
    // All-zero coefficients make the filter output 0 whatever its input.
    if (q < 0)
        return {};
    // b0 is a quarter of b2, so the two roots multiply to 1/4 and the betas they give multiply to
    // 1. Beta is the product of the filter's poles, so the smaller root is the one that keeps the
    // feedback decaying; the larger would make it grow.
    const double x0 = std::min(-b1 / (2 * b2) + std::sqrt(q), -b1 / (2 * b2) - std::sqrt(q));
    return {float(2 * x0), float(0.5 - x0), float(2 * (0.5 + x0) * c0)};
}

const std::array<SEkBandCoefficients, EkAudioEqBandCount>& coefficients()
{
    // Built on the first call, and the language guards that initialisation between threads. The
    // design depends on no setting, so it never needs rebuilding.
    static const auto bands = [] {
        std::array<SEkBandCoefficients, EkAudioEqBandCount> made;
        for (int b = 0; b < EkAudioEqBandCount; ++b)
            made[size_t(b)] = designBand(kCentres[b]);
        return made;
    }();
    return bands;
}

int32_t bandParam(int band)
{
    // Band 0 gives 100 and band 29 gives 3000. Index 30 gives 3100, the pre-amplifier, which is
    // why some loops run up to and including the band count.
    return 100 * (band + 1);
}

} // namespace

CEkAudioEqContext::CEkAudioEqContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor)
{
    // The history arrays and indices have no initial values of their own, so they must be set
    // before the first render.
    resetState();
}

void CEkAudioEqContext::resetState()
{
    inputs = {};
    outputs = {};
    // i is the slot being written, j the frame before it and k the one before that. The three must
    // stay distinct.
    i = 2;
    j = 1;
    k = 0;
}

void CEkAudioEqDesc::defineParameters()
{
    for (int band = 0; band <= EkAudioEqBandCount; ++band)
        defineFloatParam(bandParam(band), 0, -20, 20);
}

void CEkAudioEq::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    *formats = {EK_SAMPLE_FMT_FLT};
}

void CEkAudioEq::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

bool CEkAudioEq::isIdentity(IEkAudioSamples**, uint32_t, IEkEffectSettings* settings, int32_t,
                            uint32_t* inputIndex)
{
    *inputIndex = 0;
    // Covers the pre-amplifier too: one value of 0.001 dB or more, up or down, is enough to
    // require rendering.
    for (int band = 0; band <= EkAudioEqBandCount; ++band)
        if (std::fabs(settings->GetFloatVal(bandParam(band))) >= kIdentityTolerance)
            return false;
    return true;
}

EkResult CEkAudioEq::renderEffect(IEkAudioSamples** inputs, uint32_t, IEkEffectSettings* settings,
                                  IEkEffectContext* context, int32_t, IEkAudioSamples** output)
{
    auto* history = dynamic_cast<CEkAudioEqContext*>(context);
    if (!history)
        return EkErrInvalidArg;
    IEkAudioSamples* input = inputs[0];
    IEkAudioSamples* equalised = nullptr;
    const EkResult allocated = allocateLike(input, &equalised);
    if (EkFailed(allocated))
        return allocated;
    float weights[EkAudioEqBandCount];
    // Decibels to amplitude, then scaled by 0.95: 6 dB gives about 1.995, so a weight of about
    // 1.895.
    for (int band = 0; band < EkAudioEqBandCount; ++band)
        weights[band] = float(std::pow(10.0, settings->GetFloatVal(bandParam(band)) / 20) * 0.95);
    const float preamp =
        float(std::pow(10.0, settings->GetFloatVal(EkAudioEqParamPreamp) / 20) * 0.95);
    const auto& bands = coefficients();
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    input->GetSampleBuffers(&from);
    equalised->GetSampleBuffers(&to);
    const auto* x = reinterpret_cast<const float*>(from.planes[0]);
    auto* y = reinterpret_cast<float*>(to.planes[0]);
    const int32_t channels = input->GetChannelCount();
    const int32_t frames = input->GetActualSampleCount();
    auto& X = history->inputs;
    auto& Y = history->outputs;
    // References, so the ring position reached at the end of this buffer is where the next one
    // starts.
    int &i = history->i, &j = history->j, &k = history->k;
    for (int32_t frame = 0; frame < frames; ++frame) {
        for (int32_t c = 0; c < channels; ++c) {
            const float scaled = preamp * x[frame * channels + c];
            float sum = 0;
            for (int band = 0; band < EkAudioEqBandCount; ++band) {
                const SEkBandCoefficients& b = bands[size_t(band)];
                X[size_t(i)][size_t(band)][size_t(c)] = scaled;
                // A two-pole band-pass: input now minus input two frames ago, plus feedback from
                // the last two outputs. The unweighted result is stored, so a gain change does not
                // disturb the history.
                const float filtered = b.alpha * (scaled - X[size_t(k)][size_t(band)][size_t(c)]) +
                                       b.gamma * Y[size_t(j)][size_t(band)][size_t(c)] -
                                       b.beta * Y[size_t(k)][size_t(band)][size_t(c)];
                Y[size_t(i)][size_t(band)][size_t(c)] = filtered;
                sum += weights[band] * filtered;
            }
            // A quarter of the pre-amplified input is added directly. The clamp affects only the
            // output, not the stored history.
            y[frame * channels + c] = std::clamp(0.25f * scaled + sum, -1.0f, 1.0f);
        }
        // Advanced only after all channels of the frame, since they share the slots. From 2, 1, 0
        // the indices become 0, 2, 1, so the oldest slot is overwritten next.
        i = (i + 1) % 3;
        j = (j + 1) % 3;
        k = (k + 1) % 3;
    }
    *output = equalised;
    return EkOk;
}
