/*
 * Runs an effect on inputs that may not be in a form it supports. An effect that reports itself an
 * identity is skipped and the chosen input is returned with a new reference. Otherwise the first
 * input decides a common sample format and channel count, inputs that differ are passed through
 * the resource manager's copier effect, and the prepared list goes to the effect's Render. The
 * prepared references are dropped on return, whatever the result.
 */
#include "engine/effects/audio/EkAudioCopier.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kMaxInputs = 512;

// Releases the prepared inputs however the render ends.
struct SEkPreparedInputs {
    // Each entry carries one reference, either added to the caller's own input or received from a
    // conversion.
    std::vector<IEkAudioSamples*> samples;
    ~SEkPreparedInputs()
    {
        for (IEkAudioSamples* s : samples)
            s->Release();
    }
};

bool contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

EkResult convert(IEkAudioEffectResourceManager* manager, IEkAudioSamples* input, int32_t format,
                 int32_t channels, IEkAudioSamples** output)
{
    IEkAudioEffect* copier = nullptr;
    EkResult result = manager->GetAudioCopierEffect(&copier);
    if (EkFailed(result))
        return result;
    IEkEffectSettings* settings = nullptr;
    result = copier->CreateSettings(&settings);
    // When the settings cannot be created, the failure code is kept and control still reaches the
    // release of the copier below.
    if (EkSucceeded(result)) {
        settings->SetMenuVal(EkAudioCopierParamSampleFormat, uint32_t(format));
        settings->SetIntVal(EkAudioCopierParamChannelCount, channels);
        result = copier->Render(&input, 1, settings, nullptr, 0, output);
        settings->Release();
    }
    copier->Release();
    return result;
}

} // namespace

EkResult EkRenderAudioEffect(IEkAudioEffect* effect, IEkAudioEffectResourceManager* manager,
                             IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                             IEkEffectContext* context, int32_t renderMode,
                             IEkAudioSamples** output)
{
    if (!effect || !manager || !output)
        return EkErrNullPointer;
    *output = nullptr;
    if (count > kMaxInputs)
        return EkErrInvalidArg;
    uint32_t identity = 0;
    // The test comes before any conversion, so an identity costs neither a copy nor a format
    // change, even for a format the effect does not list.
    if (effect->IsIdentity(inputs, count, settings, renderMode, &identity)) {
        *output = inputs[identity];
        (*output)->AddRef();
        return EkOk;
    }
    std::vector<int32_t> formats;
    std::vector<int32_t> channelCounts;
    effect->GetSupportedSampleFormats(&formats);
    effect->GetSupportedChannelCounts(&channelCounts);
    // An effect that renders without inputs needs no format, so empty lists are an error only when
    // there is something to prepare.
    if (count > 0 && (formats.empty() || channelCounts.empty()))
        return EkErrUnexpected;
    SEkPreparedInputs prepared;
    int32_t format = 0;
    int32_t channels = 0;
    for (uint32_t i = 0; i < count; ++i) {
        IEkAudioSamples* input = inputs ? inputs[i] : nullptr;
        if (!input)
            return EkErrInvalidArg;
        // The first input keeps its own format and channel count where the effect lists them.
        // Otherwise the first listed format and the last listed count are used: with counts {1,
        // 2}, a 6-channel input is converted to 2.
        if (i == 0) {
            format = contains(formats, input->GetSampleFormat()) ? input->GetSampleFormat()
                                                                 : formats.front();
            channels = contains(channelCounts, input->GetChannelCount()) ? input->GetChannelCount()
                                                                         : channelCounts.back();
        }
        IEkAudioSamples* ready = input;
        if (input->GetSampleFormat() == format && input->GetChannelCount() == channels) {
            input->AddRef();
        }
        else {
            const EkResult converted = convert(manager, input, format, channels, &ready);
            // Returning here lets the destructor of prepared release the inputs readied so far;
            // the failed one was never added.
            if (EkFailed(converted))
                return converted;
        }
        prepared.samples.push_back(ready);
    }
    return effect->Render(prepared.samples.data(), count, settings, context, renderMode, output);
}
