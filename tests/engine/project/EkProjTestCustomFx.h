/*
 * Builds a custom effect from the application's descriptor down to the engine context, so that
 * tests can count detach notices. The engine descriptor makes a new context per request, and each
 * context holds a reference on the one client and hands it out as renderer or audio callback. Code
 * that detaches the effect reaches the client that way, and the notices from all contexts of a
 * client add up in its single counter.
 */
#pragma once

#include "engine/effects/framework/EkCustomGpuVideoEffectContext.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/media/audio/EkCustomAudioEffectContext.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "tests/engine/project/effects/EkFxTestEngine.h"

#include <string>

// The application's side of a custom effect: it counts the detach notices of
// both custom kinds.
class EkTestCustomEffectClient : public CEkLightUnknown,
                                 public IEkCustomGpuVideoEffectRenderer,
                                 public IEkCustomAudioEffectCallback {
public:
    EK_DECLARE_IUNKNOWN

    void Preload() override {}
    void RenderEffect(IEkVideoFrame**, int, IUnknown*, IEkVideoFrame*, IEkEffectSettings*,
                      IEkCustomGpuVideoEffectCallback*) override
    {
    }
    void GetAcceptedSampleFormats(std::vector<int32_t>*) override {}
    int32_t Process(IEkAudioSamples**, int, int32_t, IEkAudioSamples**, IEkAudioSamplesAllocator*,
                    int64_t, int64_t, int64_t) override
    {
        return 0;
    }
    void Flush(IEkAudioSamplesAllocator*, int32_t, IEkAudioSamples**) override {}
    // This one function overrides the method of both base interfaces, so a notice lands in the
    // same counter whichever interface it comes through.
    void OnEffectDetached() override { ++detachNotices; }

    int detachNotices = 0;
};

// An engine context of a custom effect that hands out the client as both the
// renderer and the audio callback.
class EkTestCustomEffectContext : public CEkLightUnknown,
                                  public IEkEffectContext,
                                  public IEkCustomGpuVideoEffectContext,
                                  public IEkCustomAudioEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkTestCustomEffectContext(EkTestCustomEffectClient* client) : m_client(client)
    {
        // The context's own reference, given back in its destructor, keeps the client alive as
        // long as the context. The client must not be null.
        m_client->NonDelegatingAddRef();
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        // The object has several interface bases, so each cast names the one whose address belongs
        // to the id asked for.
        if (iid == EkIID_IEkEffectContext)
            return EkGetInterface(static_cast<IEkEffectContext*>(this), object);
        if (iid == EkIID_IEkCustomGpuVideoEffectContext)
            return EkGetInterface(static_cast<IEkCustomGpuVideoEffectContext*>(this), object);
        if (iid == EkIID_IEkCustomAudioEffectContext)
            return EkGetInterface(static_cast<IEkCustomAudioEffectContext*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    // Reports success with a null descriptor, so a caller has to test the pointer and not just the
    // result.
    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return EkOk;
    }
    bool IsShared() override { return false; }
    void ResetState() override {}
    void ReleaseResources() override {}
    void ClearCachedResources() override {}
    // Ignored, like SetCallback and SetUserObject: the client given at construction stays the one
    // handed out.
    void SetRenderer(IEkCustomGpuVideoEffectRenderer*) override {}
    void GetRenderer(IEkCustomGpuVideoEffectRenderer** renderer) override
    {
        // The caller receives a reference of its own and releases it. Without this call that
        // release would use up the reference the context holds.
        m_client->NonDelegatingAddRef();
        *renderer = m_client;
    }
    void SetUserObject(IUnknown*) override {}
    void SetCallback(IEkCustomAudioEffectCallback*) override {}
    void GetCallback(IEkCustomAudioEffectCallback** callback) override
    {
        // Same ownership as in GetRenderer; the assignment converts the client to its audio
        // callback base.
        m_client->NonDelegatingAddRef();
        *callback = m_client;
    }

private:
    ~EkTestCustomEffectContext() override { m_client->NonDelegatingRelease(); }

    EkTestCustomEffectClient* m_client;
};

// The engine descriptor of a custom effect ("custom gpu" or
// "custom_audio_effect"): one context per use that serves the client.
class EkTestCustomEffectEngine : public EkFxTestEngineDescriptor {
public:
    // Takes no reference on the client, so the client has to be alive whenever CreateContext is
    // called. Contexts already made hold their own.
    EkTestCustomEffectEngine(std::string name, bool video, EkTestCustomEffectClient* client)
        : m_name(std::move(name)), m_video(video), m_client(client)
    {
    }

    bool IsVideoEffect() override { return m_video; }
    EkResult GetInfo(SEkEffectInfo* info) override
    {
        info->name = CEkByteArray(m_name.c_str());
        info->flags = 0x7;
        return EkOk;
    }
    // The flag is ignored and each call makes a separate context, in line with IsShared returning
    // false.
    EkResult CreateContext(bool, IEkEffectContext** context) override
    {
        *context = new EkTestCustomEffectContext(m_client);
        return EkOk;
    }

private:
    std::string m_name;
    bool m_video;
    EkTestCustomEffectClient* m_client;
};

// The application effect over a custom engine effect.
class EkTestCustomFxDesc : public CEkAppFxDesc {
public:
    // Keeps the pointer and not a copy of the text, so the name must outlive the descriptor, as a
    // string literal does.
    EkTestCustomFxDesc(const char* name, bool video) : m_name(name), m_video(video) {}

    CEkByteArray getName() const override { return CEkByteArray(m_name); }
    bool isVideoFx() const override { return m_video; }

protected:
    // Empty on purpose of the interface: this effect adds no parameters of its own.
    void defineParams() override {}

private:
    const char* m_name;
    bool m_video;
};
