/*
 * Gives the audio effect tests a ready set of engine objects and typed access to sample buffers.
 * Building an EkAudioEffectRig registers the effects if need be, then makes an allocator and a
 * resource manager over it. A test asks the rig for an effect by name, takes settings from that
 * effect, fills a buffer with samples, renders, and reads the result back with values. Objects
 * come back as EkRef, which releases its reference when it goes out of scope.
 */
#pragma once

#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Gives back one COM-style reference instead of deleting, since others may still hold the object.
// unique_ptr does not call it for null.
struct EkAudioReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
// Takes over a reference the caller already owns and adds none. Wrapping a borrowed pointer would
// release a reference that belongs to someone else.
template <typename T>
using EkRef = std::unique_ptr<T, EkAudioReleaser>;

// Start-up's registration of this library's rows, once per test process,
// unless the engine's registration of every library came first.
inline void EkRegisterAudioEffectsOnce()
{
    // A function-local static is initialised once per process even with several threads, so each
    // later rig skips the lambda.
    static const bool registered = [] {
        if (EkRegisteredAudioEffectNames().empty())
            EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
        return true;
    }();
    (void)registered;
}

// A fresh allocator, a manager over it and effects made by name.
class EkAudioEffectRig {
public:
    EkAudioEffectRig()
    {
        EkRegisterAudioEffectsOnce();
        IEkAudioSamplesAllocator* allocator = nullptr;
        EXPECT_EQ(CreateHostAudioSamplesAllocator(&allocator), EkOk);
        m_allocator.reset(allocator);
        IEkAudioEffectResourceManager* manager = nullptr;
        EXPECT_EQ(CreateAudioEffectResourceManager(allocator, &manager), EkOk);
        m_manager.reset(manager);
    }

    // These two pointers are borrowed: the rig keeps the references, so callers must neither
    // release them nor wrap them in an EkRef.
    IEkAudioSamplesAllocator* allocator() const { return m_allocator.get(); }
    IEkAudioEffectResourceManager* manager() const { return m_manager.get(); }

    EkRef<IEkAudioEffect> effect(const char* name) const
    {
        IEkAudioEffect* made = nullptr;
        EXPECT_EQ(EkCreateAudioEffect(name, m_allocator.get(), &made), EkOk) << name;
        return EkRef<IEkAudioEffect>(made);
    }

    static EkRef<IEkEffectSettings> settingsOf(IEkAudioEffect* effect)
    {
        IEkEffectSettings* settings = nullptr;
        EXPECT_EQ(effect->CreateSettings(&settings), EkOk);
        return EkRef<IEkEffectSettings>(settings);
    }

    // A buffer of format holding the values (interleaved, or plane after
    // plane for the planar formats), its count = values / channels.
    template <typename Sample>
    EkRef<IEkAudioSamples> samples(int32_t format, int32_t rate, int32_t channels,
                                   const std::vector<Sample>& values) const
    {
        // Four values in two channels make two frames. The values must fill whole frames: the
        // interleaved copy below writes them all, while the buffer is allocated for count frames.
        // Sample must also match the format, since the bytes are copied unconverted.
        const int32_t count = int32_t(values.size()) / channels;
        IEkAudioSamples* made = nullptr;
        EXPECT_EQ(m_allocator->AllocateAudioSamples(uint32_t(format), rate, count,
                                                    uint32_t(channels), &made),
                  EkOk);
        SEkAudioSampleBuffers buffers = {};
        made->GetSampleBuffers(&buffers);
        // Plane c takes the values from c * count up to (c + 1) * count; an interleaved buffer
        // lies wholly in plane 0.
        if (EkIsPlanarSampleFormat(format)) {
            for (int32_t c = 0; c < channels; ++c)
                std::memcpy(buffers.planes[c], values.data() + size_t(c) * size_t(count),
                            size_t(count) * sizeof(Sample));
        }
        else {
            std::memcpy(buffers.planes[0], values.data(), values.size() * sizeof(Sample));
        }
        // values and the tests take a buffer's length from the actual count, so it has to be set
        // once the data is in.
        made->SetActualSampleCount(count);
        return EkRef<IEkAudioSamples>(made);
    }

    // One buffer through the effect by the manager; null when nothing came out.
    EkRef<IEkAudioSamples> render(IEkAudioEffect* effect, IEkAudioSamples* input,
                                  IEkEffectSettings* settings, IEkEffectContext* context) const
    {
        IEkAudioSamples* output = nullptr;
        EXPECT_EQ(
            EkRenderAudioEffect(effect, m_manager.get(), &input, 1, settings, context, 0, &output),
            EkOk);
        return EkRef<IEkAudioSamples>(output);
    }

    // The samples of an interleaved buffer, or plane after plane.
    template <typename Sample>
    static std::vector<Sample> values(IEkAudioSamples* samples)
    {
        SEkAudioSampleBuffers buffers = {};
        samples->GetSampleBuffers(&buffers);
        const size_t count = size_t(samples->GetActualSampleCount());
        const size_t channels = size_t(samples->GetChannelCount());
        // For planar stereo of 50 frames the result has 100 entries, with the right channel
        // starting at index 50.
        std::vector<Sample> out(count * channels);
        if (EkIsPlanarSampleFormat(samples->GetSampleFormat())) {
            for (size_t c = 0; c < channels; ++c)
                std::memcpy(out.data() + c * count, buffers.planes[c], count * sizeof(Sample));
        }
        else {
            std::memcpy(out.data(), buffers.planes[0], out.size() * sizeof(Sample));
        }
        return out;
    }

private:
    // Members are destroyed in reverse order, so the manager is released before the allocator it
    // was created over.
    EkRef<IEkAudioSamplesAllocator> m_allocator;
    EkRef<IEkAudioEffectResourceManager> m_manager;
};
