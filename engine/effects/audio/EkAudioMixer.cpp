/*
 * Mixes stereo inputs into one output, giving each input four gains that say how much of its left
 * and right goes to each side. The shared render method walks the inputs in batches and asks the
 * subclass for the gains of each one. The mixer takes them from per-input arrays in the settings,
 * the fade derives them from its progress. No state is kept between renders.
 */
#include "engine/effects/audio/EkAudioMixer.h"
#include "engine/effects/audio/EkStereoMix.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <algorithm>

namespace {

// The order is that of the gains array: left to left, left to right, right to right, right to
// left. The defaults below follow the same order, so the two must change together.
constexpr int32_t kGainArrays[4] = {EkAudioMixerParamLeftToLeft, EkAudioMixerParamLeftToRight,
                                    EkAudioMixerParamRightToRight, EkAudioMixerParamRightToLeft};
constexpr float kDefaultGains[4] = {1, 0, 1, 0};

} // namespace

void CEkAudioMixerDesc::defineParameters()
{
    // Each array is indexed by input, so one parameter serves any number of inputs.
    for (int32_t id : kGainArrays)
        defineFloatArrayParam(id);
}

void CEkAudioFadingDesc::defineParameters()
{
    defineFloatParam(EkAudioFadingParamProgress, 0, 0, 1);
}

void CEkAudioVolumeDesc::defineParameters()
{
    defineFloatParam(EkAudioVolumeParamLeft, 1, 0, 8);
    defineFloatParam(EkAudioVolumeParamRight, 1, 0, 8);
}

void CEkStereoGainEffect::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    *formats = {EK_SAMPLE_FMT_S16, EK_SAMPLE_FMT_FLT};
}

void CEkStereoGainEffect::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {2};
}

EkResult CEkStereoGainEffect::renderEffect(IEkAudioSamples** inputs, uint32_t count,
                                           IEkEffectSettings* settings, IEkEffectContext*, int32_t,
                                           IEkAudioSamples** output)
{
    IEkAudioSamples* mixed = nullptr;
    const EkResult allocated = allocateLike(inputs[0], &mixed);
    if (EkFailed(allocated))
        return allocated;
    SEkAudioSampleBuffers to = {};
    mixed->GetSampleBuffers(&to);
    // Length and format come from the first input and are applied to all, so the others must share
    // its format and hold at least as many samples.
    const uint32_t frames = uint32_t(inputs[0]->GetActualSampleCount());
    const bool isFloat = inputs[0]->GetSampleFormat() == EK_SAMPLE_FMT_FLT;
    // The inputs go to the mix a batch at a time, each batch in one pass over
    // the output, added to what the batches before left there.
    SEkStereoMixInput batch[EkMaxStereoMixInputs];
    for (uint32_t first = 0; first < count; first += EkMaxStereoMixInputs) {
        // The loop condition keeps first below count, so the unsigned subtraction cannot wrap; the
        // last batch may be smaller.
        const uint32_t size = std::min(count - first, EkMaxStereoMixInputs);
        for (uint32_t k = 0; k < size; ++k) {
            SEkAudioSampleBuffers from = {};
            inputs[first + k]->GetSampleBuffers(&from);
            batch[k].samples = from.planes[0];
            // Gains are looked up by position among all inputs, not within the batch, or later
            // batches would reuse the first inputs' gains.
            gainsOf(settings, first + k, batch[k].gains);
        }
        // The last argument is false for the first batch, so the mix starts afresh rather than on
        // the new buffer's previous contents.
        if (isFloat)
            EkMixStereoInputsFloat(frames, batch, size, reinterpret_cast<float*>(to.planes[0]),
                                   first > 0);
        else
            EkMixStereoInputsS16(frames, batch, size, reinterpret_cast<int16_t*>(to.planes[0]),
                                 first > 0);
    }
    *output = mixed;
    return EkOk;
}

void CEkAudioMixer::gainsOf(IEkEffectSettings* settings, uint32_t index, float gains[4])
{
    // Each array is checked separately, so they may differ in length. If only left-to-left has an
    // entry for this input, say 0.5, its gains are 0.5, 0, 1, 0.
    for (int k = 0; k < 4; ++k)
        gains[k] = int(index) < settings->GetFloatArraySize(kGainArrays[k])
                       ? settings->GetFloatArrayElement(kGainArrays[k], int(index))
                       : kDefaultGains[k];
}

bool CEkAudioMixer::isIdentity(IEkAudioSamples**, uint32_t count, IEkEffectSettings* settings,
                               int32_t, uint32_t* inputIndex)
{
    // Two or more inputs need summing even at default gains.
    if (count != 1)
        return false;
    float gains[4];
    gainsOf(settings, 0, gains);
    *inputIndex = 0;
    return gains[0] == 1 && gains[1] == 0 && gains[2] == 1 && gains[3] == 0;
}

void CEkAudioFading::gainsOf(IEkEffectSettings* settings, uint32_t index, float gains[4])
{
    const float progress = float(settings->GetFloatVal(EkAudioFadingParamProgress));
    // The weights add up to 1: a progress of 0.25 gives 0.75 to the first input and 0.25 to the
    // second. Left and right stay apart.
    const float weight = index == 0 ? 1 - progress : progress;
    gains[0] = gains[2] = weight;
    gains[1] = gains[3] = 0;
}

bool CEkAudioFading::isIdentity(IEkAudioSamples**, uint32_t, IEkEffectSettings* settings, int32_t,
                                uint32_t* inputIndex)
{
    *inputIndex = 0;
    // Holds only at the very start, where the second input has weight 0; a progress of 1 is
    // rendered with weights 0 and 1.
    return settings->GetFloatVal(EkAudioFadingParamProgress) == 0;
}
