/*
 * Compares the audio_wahwah effect with a plain per-sample version of the same filter. The test
 * computes the expected signal in one go, then renders the input in two blocks through one context
 * and joins the results. The context has to carry the filter history, the sweep position and the
 * settings read at the start across the block edge, or the second part drifts away from the
 * reference.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"

#include "engine/effects/audio/EkAudioWahwah.h"

#include <cmath>

namespace {

// The sweep written out from its definition: an LFO-driven band-pass whose
// coefficients are taken anew at samples 0, 30, 60, ...
std::vector<float> referenceSweep(const std::vector<float>& x, double rate, double lfo,
                                  double phase, double depth, double resonance, double offset)
{
    const double pi = std::acos(-1.0);
    const double step = lfo * 2 * pi / rate;
    // The history starts at zero, as if silence came before the first sample. The coefficients are
    // placeholders, since sample 0 always computes them.
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> y(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        if (n % 30 == 0) {
            // Maps the cosine from -1..1 to 0..1. The angle uses n + 1, so the first coefficients
            // already lie one step past the starting phase.
            double f = (1 + std::cos(double(n + 1) * step + phase * pi / 180)) / 2;
            // Squeezes the sweep into the range above the offset. With depth 70 and offset 30 it
            // runs from 0.3 to 0.7 * 0.7 + 0.3 = 0.79.
            f = f * depth / 100 * (1 - offset / 100) + offset / 100;
            // The exponent spreads the sweep evenly in pitch: 1 would give pi, half the sample
            // rate, while 0.79 gives about 0.89 and 0.3 about 0.047 radians per sample.
            const double w = pi * std::exp((f - 1) * 6);
            const double alpha = std::sin(w) / (2 * resonance);
            b0 = b2 = (1 - std::cos(w)) / 2;
            b1 = 1 - std::cos(w);
            a0 = 1 + alpha;
            a1 = -2 * std::cos(w);
            a2 = 1 - alpha;
        }
        // Dividing by a0 here saves normalizing the coefficients. The feedback keeps the double
        // value, and rounding to float touches just the stored sample.
        const double out = (b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = x[n];
        y2 = y1;
        y1 = out;
        y[n] = float(out);
    }
    return y;
}

} // namespace

TEST(EkAudioWahwah, SweepsAsDefinedAndReadsTheSweepOnlyWhenBuilt)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> wah = rig.effect("audio_wahwah");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(wah.get());
    settings->SetFloatVal(EkAudioWahwahParamFrequency, 3);
    settings->SetFloatVal(EkAudioWahwahParamPhase, 45);
    IEkEffectContext* rawContext = nullptr;
    ASSERT_EQ(wah->CreateContext(&rawContext), EkOk);
    EkRef<IEkEffectContext> context(rawContext);
    std::vector<float> x(4000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(std::sin(double(i) * 0.3) * 0.5 + std::sin(double(i) * 0.01) * 0.3);
    // Depth 70, resonance 2.5 and offset 30 are not set above, so the comparison also pins these
    // as the effect's defaults.
    const std::vector<float> expected = referenceSweep(x, 8000, 3, 45, 70, 2.5, 30);
    // Two blocks carry the sweep across; the depth set between them is not read.
    const std::vector<float> first(x.begin(), x.begin() + 1000);
    // The cut at 1000 is no multiple of 30. It falls ten samples after the update at 990, so the
    // effect must go on counting across blocks instead of starting a new stretch of 30.
    const std::vector<float> second(x.begin() + 1000, x.end());
    std::vector<float> out;
    for (const std::vector<float>* block : {&first, &second}) {
        EkRef<IEkAudioSamples> input = rig.samples(EK_SAMPLE_FMT_FLTP, 8000, 1, *block);
        IEkAudioSamples* raw = input.get();
        IEkAudioSamples* output = nullptr;
        ASSERT_EQ(wah->Render(&raw, 1, settings.get(), context.get(), 0, &output), EkOk);
        EkRef<IEkAudioSamples> held(output);
        const std::vector<float> values = EkAudioEffectRig::values<float>(output);
        out.insert(out.end(), values.begin(), values.end());
        // Takes effect on the settings before the second block, which must still follow the depth
        // of 70 in the reference.
        settings->SetFloatVal(EkAudioWahwahParamDepth, 10);
    }
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1e-5) << i;
}
