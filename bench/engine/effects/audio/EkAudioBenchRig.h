/*
 * Sets up one audio effect, chosen by name, with its settings, its context and generated stereo
 * input, so that a benchmark can time the render call alone. A caller constructs the rig, adds
 * inputs, changes settings if needed and then renders repeatedly. The same inputs and the same
 * context go into each render, and the destructor releases what the rig obtained.
 */
#pragma once

#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <cmath>
#include <vector>

// An effect with its settings and context, and stereo inputs of a tone.
struct EkAudioBenchRig {
    // name must belong to a registered effect, since effect is called straight after its creation.
    explicit EkAudioBenchRig(const char* name)
    {
        // The static initialiser runs once per process, so building several rigs registers the
        // effect rows a single time.
        static const bool registered = [] {
            EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
            return true;
        }();
        (void)registered;
        CreateHostAudioSamplesAllocator(&allocator);
        EkCreateAudioEffect(name, allocator, &effect);
        effect->CreateSettings(&settings);
        effect->CreateContext(&context);
    }
    ~EkAudioBenchRig()
    {
        for (IEkAudioSamples* input : inputs)
            input->Release();
        // The context is the only one of these pointers that may be null here.
        if (context)
            context->Release();
        settings->Release();
        effect->Release();
        allocator->Release();
    }

    // format must be 16-bit packed, packed float or planar float: anything other than S16 is
    // filled as 32-bit floats.
    void addInput(int32_t format, int32_t frames, int32_t rate)
    {
        IEkAudioSamples* samples = nullptr;
        allocator->AllocateAudioSamples(uint32_t(format), rate, frames, 2, &samples);
        SEkAudioSampleBuffers buffers = {};
        samples->GetSampleBuffers(&buffers);
        const bool planar = EkIsPlanarSampleFormat(format);
        // i counts single samples, not frames, and alternates between the two channels. In planar
        // data sample 5 lands in planes[1][2]; in packed data it is simply element 5.
        for (int32_t i = 0; i < frames * 2; ++i) {
            // The number of inputs already added shifts the phase, so the inputs differ from one
            // another. The amplitude of 0.5 keeps 16-bit values within about 16383.
            const float value = float(0.5 * std::sin(i * 0.01 + double(inputs.size())));
            if (format == EK_SAMPLE_FMT_S16)
                reinterpret_cast<int16_t*>(buffers.planes[0])[i] = int16_t(value * 32767);
            else if (planar)
                reinterpret_cast<float*>(buffers.planes[i % 2])[i / 2] = value;
            else
                reinterpret_cast<float*>(buffers.planes[0])[i] = value;
        }
        samples->SetActualSampleCount(frames);
        inputs.push_back(samples);
    }

    // One render; false on failure.
    bool render()
    {
        IEkAudioSamples* output = nullptr;
        const EkResult result =
            effect->Render(inputs.data(), uint32_t(inputs.size()), settings, context, 0, &output);
        // The output is released whatever the result, so repeated renders do not pile up buffers.
        if (output)
            output->Release();
        return result == EkOk;
    }

    IEkAudioSamplesAllocator* allocator = nullptr;
    IEkAudioEffect* effect = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;
    std::vector<IEkAudioSamples*> inputs;
};
